// SkinController: skins won, tried and worn; SkinView applies the worn body skin.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "game/core/enums.h"

namespace game {

class SkinView : public engine::Component {
 public:
  // Applies GameData.player_skin_id to the character.
  void Init() {}
};

class SkinModel {
 public:
  static SkinModel& Instantce();
  int use_try_skin_count = 0;  // skins tried this level
  int watch_ad_get_skin = 0;   // skins won by a video this level
  float next_get_try_skin_time = 0;  // seconds until an enemy may drop a skin trial again
  // A level starts: the per-level counts go back to 0.
  void StartLevel() { use_try_skin_count = watch_ad_get_skin = 0; }
};

class SkinController {
 public:
  static SkinController& Instantce();
  // Finds the view at "game/SkinView".
  void onSetUp();

  // Wears a skin: the character applies the look and records the id in GameData. (The
  // table's ownership and trial rules join here with the skins.)
  void PlayerSkinChange(SkinType skinType, const std::string& skin_id);

  engine::WeakRef<SkinView> view;  // null once the scene is gone
};

}  // namespace game

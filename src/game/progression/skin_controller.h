// Skins: which the player owns, holds on trial or lacks, and wearing them.
//
//   SkinModel       per-level counts (trials worn, skins won by a video) and the pause
//                   between two trial drops of enemies
//   SkinController  wearing a skin under the table's rules, a trial skin for an enemy drop
//   SkinView        wears the stored body skin at start-up and counts trials down in real
//                   seconds, also while a window pauses the game
//
// A skin's table time says what the player has: 0 not held, -1 owned for good, above 0 a
// trial with that many seconds left. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "game/core/enums.h"

namespace game {

struct SkinData;

// The slot's skin worn when its own is not held or a trial ends.
inline constexpr const char* kDefaultPlayerSkin = "1000";
inline constexpr const char* kDefaultWeaponSkin = "2001";
inline constexpr const char* kDefaultMiniPickSkin = "3001";
const char* DefaultSkinOf(SkinType type);  // nullptr for the types nobody wears
// Whether the player may wear the skin: owned, on trial, or the slot's default (which the
// table lists as not held, yet is what a skin not held falls back to).
bool IsSkinHeld(const SkinData& skin);
// The worn id of a slot in GameData, or nullptr for the types nobody wears.
const std::string* WornSkinOf(SkinType type);

class SkinModel {
 public:
  static SkinModel& Instantce();
  int use_try_skin_count = 0;  // trial skins put on this level
  int watch_ad_get_skin = 0;   // skins won by a video this level
  // While above 0 no enemy drops a trial skin (seconds).
  float next_get_try_skin_time = 0;
  // A level starts: the per-level counts go back to 0.
  void StartLevel() { use_try_skin_count = watch_ad_get_skin = 0; }
};

class SkinView : public engine::Component {
 public:
  // Wears GameData.player_skin_id as a body skin and takes the table's skin ids.
  void Init();
  void Update() override;

  std::vector<std::string> skin_key_list;
};

class SkinController {
 public:
  static SkinController& Instantce();
  // Finds the view at "game/SkinView" and sets it up.
  void onSetUp();

  // Wears a skin: a skin the player lacks gives the slot's default; putting on a trial
  // counts it for the level's analytics. The character applies the look and records the id
  // in GameData (an id the table lacks is passed on unchanged).
  void PlayerSkinChange(SkinType skinType, const std::string& skin_id);

  // A random body skin the player does not hold (never the default look), in table order
  // before the draw; nullptr when there is none.
  const SkinData* getUnGetSkin() const;

  // The skin's table record, or nullptr.
  static SkinData* Find(const std::string& skin_id);
  // Ids owned for good, in table order.
  static std::vector<std::string> OwnedSkins();

  // "<level>_<count>" keys for which a per-level skin event is sent: levels 2 to 6, the first
  // and second time.
  static bool IsCounted(int level, int count);

  engine::WeakRef<SkinView> view;  // null once the scene is gone
};

}  // namespace game

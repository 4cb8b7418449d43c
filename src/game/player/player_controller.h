// PlayerController: the meeting point of the character with the rest of the game (the
// character object, its helpers, the model indexes of the equipment, the weapon-in-hand
// notice, the ore flying to a lock, the upgrade hint arrows); PlayerView holds the floating
// tips and the upgrade arrows.
//
// A session singleton (Instantce()). Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "game/core/enums.h"

namespace game {

class PlayerCharacterController;

class PlayerView : public engine::Component {
 public:
  // One arrow per upgrade station, each with a child "text" (set by the scene).
  std::vector<engine::WeakRef<engine::GameObject>> upgrade_arrow_list;
  // The floating tips: the template each tip is made from and the node they rise in (a
  // full-width strip through the middle of the tip canvas; set by BuildTipLayer).
  std::string tip_fly = "tip_fly";
  engine::WeakRef<engine::GameObject> tip_box;

  // Takes a tip from the node pool, rises it 300 units from `pos_y` in 0.25 s, holds it
  // a second and gives it back.
  void ShowTipFly(const std::string& str, float pos_y);
};

class PlayerController {
 public:
  static PlayerController& Instantce();
  // Finds the view at "game/PlayerView".
  void onSetUp();

  // Weapon in hand (true) or the pick (false); the live character listens.
  engine::Event<bool> WeaponModelActiveAction;
  // One ore unit of `oreName` flying from the character to `target`; `callBack` runs when it
  // arrives (the miner listens; the cost panel raises it).
  engine::Event<const std::string&, engine::Transform*, std::function<void()>> OreFlyLockAction;

  // The character scene object (and the helper miners), handed over by the map before this
  // controller's set-up.
  void BindObject(engine::GameObject* player, const std::vector<engine::GameObject*>& helper_list);
  void BindObject(engine::GameObject* player) { BindObject(player, {}); }
  engine::GameObject* player() const { return player_.Get(); }
  // The character's controller on the bound object, or null.
  PlayerCharacterController* character() const;
  std::vector<engine::WeakRef<engine::GameObject>> Helper_list;

  // Model variant indexes. Weapon and pick models follow the skins in use, not the level:
  // GameData.weapon_skin_id - 2001 and minipick_skin_id - 3001 (-1 for an id that is not a
  // number, logged). Helpers follow their level.
  int getWeaponIndex(int lv) const;
  int getMiniPickIndex(int lv) const;
  int getHelperIndex(int lv) const;

  // Apply a level that was just raised at its station: analytics, the new table row on the
  // character (or the helpers), task progress. A level past the table uses its last row.
  // The first helper level hires the helpers: shown 2 units along x from the character.
  void UpdateHelper();
  void UpdateWeapon();
  void UpdateMiniPick();
  // Game levels on which the upgrade_* analytics events are sent.
  std::vector<int> custom_list{2, 3, 4, 5, 6};
  // Equipment levels up to this send their own level event ("WeaponLevel_N" ...).
  static constexpr int kLevelEventCap = 20;

  // Pass-throughs to the character (nothing without one).
  void PlayerRecoverHp();
  void visualsRotate(const engine::Vec3& center_pos, std::function<void()> over_call);

  // Shows one upgrade arrow chosen at random (its "text" hidden), or hides them all; nothing
  // while the guide is at step 3, 6 or 8.
  void SetUpGradeArrowGuideActive(bool active);

  // A floating text tip rising from height `pos_y` of the tip layer.
  void ShowTipFly(const std::string& str, float pos_y);
  // Grants the timed boost of a special pickaxe (or the magnet pickup) on the miner.
  void ReceiveSpecialPickaxe(SpecialEffectType currentSpecialType);

  engine::WeakRef<PlayerView> view;  // null once the scene is gone
  PlayerView* playerView() const { return view.Get(); }

 private:
  // Where a hired helper appears: this far along world x from the character.
  static constexpr float kHireOffset = 2.f;
  bool InCustomList(int level) const;
  engine::WeakRef<engine::GameObject> player_;
};

}  // namespace game

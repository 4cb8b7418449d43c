// The tutorial's step records and the scene objects they show: a hint per step, hand
// pointers over what to touch or walk to, the dark mask with a hole over the joystick, the
// arrow over a highlighted barrel and the arrow on the character (built onto the miner).
//
//   GuideTarget      what a step points at, found in the level as it is built
//   GuideStepData    one step's record
//   GuideHand        a hand pointer that follows its target on screen
//   kGuideStepOrder  the steps in the order a new player meets them
//   BuildGuideView   makes the objects and the records (the game scene calls it once)
//
// Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "game/progression/guide_layout.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {

class GuideView;

// What a step points at. Stations, the door and the portal are found in the level being
// played; a barrel by its name "barel" + the record's barel_index.
enum class GuideTarget { None, PickStation, WeaponStation, HelperStation, Door, Portal, Barrel };


struct GuideStepData {
  std::vector<engine::WeakRef<engine::GameObject>> show_obj_list;  // activated when the step starts
  std::vector<engine::WeakRef<engine::GameObject>> hide_obj_list;  // then these deactivated
  int level = 1;                        // the level the step belongs to
  bool camera_is_move = false;          // the step flies the camera ...
  GuideTarget camera_target = GuideTarget::None;  // ... to frame this
  engine::Vec3 camera_move_pos{0};      // where it flew last (set when the step is applied)
  GuideTarget arrow_target = GuideTarget::None;   // the character's arrow points here
  engine::WeakRef<engine::GameObject> arrow_obj;  // the arrow over a highlighted barrel
  int barel_index = 0;                  // not 0: barrel "barel<n>" is highlighted and armed
};

// The steps in the order a new player meets them. hideGuideByLevel applies the records in
// this order, so the last step of a level leaves its objects as that level's end needs.
inline constexpr int kGuideStepOrder[] = {1, 2, 3, 4, 41, 42, 46, 47, 48, 49, 44, 45, 81, 8, 9, 5, 6, 7};

// A hand pointer over a world target (or still, when its target is None): it bobs towards
// what it points at.
class GuideHand : public engine::Component {
 public:
  GuideTarget target = GuideTarget::None;
  int barel_index = 0;
  engine::Vec3 lift{0, 2.2f, 0};  // points at this much above the target
  void LateUpdate() override;

 private:
  float phase_ = 0;
};

// Makes the guide's canvas, hints, hands, mask and arrows under `view` and fills its
// records. Call once, after the map's scene (the character) exists.
void BuildGuideView(engine::World& world, GuideView& view);

}  // namespace game

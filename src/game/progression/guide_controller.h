// The tutorial guide of the first levels.
//
//   GuideModel       the step shown (not stored: every start begins again from onSetUp)
//   GuideController  takes step requests from the game's events and flies the camera
//   GuideView        applies a step's record (guide_steps.h): hints, hand pointers, masks,
//                    the character's arrow, the barrel arrow, the camera flight
//
// Steps move only forward, through the events of the step table in guide_steps.cpp. A
// request for the step already shown does nothing, so no flight is started twice.
//
// Camera flights (CameraMove) take the game camera off its rig, fly it to a world point,
// hold it there and bring it back under the rig. The tasks' go-to button, the portal and
// the boss presentations and the developer panel use them too. A new flight cancels the
// running one, its return and its over action included; the replaced flight's arrival
// action still runs at once (the portal's opening and the boss's wake are arrivals, and
// neither may be lost when both fall in one frame).
//
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/camera.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/tween.h"
#include "game/progression/guide_steps.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class GuideView : public engine::Component {
 public:
  static constexpr float kFlySeconds = 1.f;       // to the flight's point
  static constexpr float kReturnSeconds = 0.75f;  // back under the rig
  static constexpr float kHomeSeconds = 1.5f;     // steps 4 and 7 bring the camera home
  static constexpr float kGuideStay = 0.8f;       // a step's own flight holds this long
  // The barrel arrow stands this far above its barrel: low enough that the camera, high
  // behind the character, shows it over the barrel and not behind the HUD.
  static constexpr engine::Vec3 kBarrelArrowOffset{0, 1.6f, 0};

  engine::WeakRef<engine::GameObject> guideViewObj;  // the camera's parent during a flight
  std::map<std::string, GuideStepData> guideStepDatas;  // by step number in decimal
  engine::WeakRef<engine::Camera> game_camera;
  engine::WeakRef<engine::GameObject> player;  // the camera's home parent (the rig)
  engine::Vec3 home_local{0};                  // the camera's place on the rig
  engine::SequenceRef sequence;                // the running flight, or none

  // Takes the game camera and its rig from the map's view (once they exist).
  void SetUp();
  // Applies the record of `step` (GuideController has checked the request).
  void ShowGuideByStep(int step);
  void CameraMove(int step, const engine::Vec3& move_pos, std::function<void()> arrive_action,
                  std::function<void()> over_action, float stay_time);
  void hideGuideByLevel(int level);
  // Where the camera stands to frame `focus` as it frames the character.
  engine::Vec3 CameraPosFor(const engine::Vec3& focus) const;
  // The camera is away from its rig (a flight, or step 6 waiting at the weapon).
  bool flying() const { return away_; }
  // The world position of a step's target in the current level, if it has one.
  bool TargetPosition(GuideTarget target, int barel_index, engine::Vec3& out) const;

 private:
  void CameraHome(float seconds);
  void RunPendingArrival();
  void SetShown(const GuideStepData& data);
  std::function<void()> pending_arrive_;  // the running flight's arrival, until it runs
  bool away_ = false;
};

class GuideModel {
 public:
  static GuideModel& Instantce();
  int guide_step = -1;  // the tutorial step shown; -1 before the first
};

class GuideController {
 public:
  static GuideController& Instantce();
  // Finds the view at "game/GuideView". Level 1 shows the guide from step 1; levels 2 and 3
  // take step requests too. Safe to call again (the developer reset).
  void onSetUp();
  // Moves the tutorial to `step`. Ignored while the guide is off and for the step already
  // shown.
  void ShowGuideByStep(int step);
  // The wallet changed: at step 2, a first credit above 0 with more than 3 "Ore01" held
  // moves the tutorial to step 3.
  static void OnWalletChanged(bool firstPositive);
  // Flies the camera to the world point `move_pos` in 1 s, runs `arrive_action`, holds
  // `stay_time` seconds, then brings it back to the rig in 0.75 s and runs `over_action`.
  // `step` is the guide step that asks (-1 outside the guide); the flight of step 5 ends
  // at the weapon station and asks for step 6 instead of coming back. Without a camera the
  // actions run at once.
  void CameraMove(int step, const engine::Vec3& move_pos, std::function<void()> arrive_action,
                  std::function<void()> over_action, float stay_time);
  // Where the camera stands to frame `focus` as it frames the character.
  engine::Vec3 CameraPosFor(const engine::Vec3& focus) const;
  // Puts the scene in the state after every step up to `level` (the developer jump).
  void hideGuideByLevel(int level);
  int current_step = -1;  // the step last applied (mirrors GuideModel::guide_step)
  bool is_show_guide = false;

  engine::WeakRef<GuideView> view;  // null once the scene is gone
};

}  // namespace game

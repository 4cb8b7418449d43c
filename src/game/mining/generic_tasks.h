// GenericTasks: frame-stepped timed tasks of the mining code — an action after a delay, a
// move onto a (possibly moving) target, a move along a Bezier curve. Each runs as a task of
// an owner component: one step per frame, in game time unless it says real time, and it
// ends (without its callback) when the owner's object is deactivated or destroyed.
//
// The forms returning engine::Task are started by the caller (owner.StartTask(...)); the
// forms taking `mono` start themselves on that owner and return the task's id (0 when the
// owner is gone), which stops it through mono->StopTask(id).
#pragma once

#include <functional>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/task.h"

namespace engine {
class Transform;
}

namespace game {

class GenericTasks {
 public:
  using Action = std::function<void()>;

  static engine::Task DoAfterTime(float time, Action effect);
  static engine::TaskId DoAfterTime(float time, Action effect, engine::WeakRef<engine::Component> mono);
  static engine::Task DoAfterRealTime(float time, Action effect);

  // Moves obj from where it is towards target + offset over `time` seconds, re-reading the
  // target every step; the last step snaps onto the target itself (without the offset).
  static engine::Task MoveTo(engine::Transform& obj, float time, engine::Transform& target,
                             const engine::Vec3& offset, Action callback);
  static engine::TaskId MoveTo(engine::Transform& obj, float time, engine::Transform& target, Action callback,
                               engine::WeakRef<engine::Component> mono);
  static engine::TaskId MoveTo(engine::Transform& obj, float time, engine::Transform& target,
                               const engine::Vec3& offset, Action callback, engine::WeakRef<engine::Component> mono);
  // As MoveTo, also turning from the start rotation towards the target's by the unclamped
  // fraction elapsed / time; the end snaps the position only.
  static engine::Task MoveAndRotateTo(engine::Transform& obj, float time, engine::Transform& target,
                                      const engine::Vec3& offset, Action callback);
  static engine::TaskId MoveAndRotateTo(engine::Transform& obj, float time, engine::Transform& target,
                                        Action callback, engine::WeakRef<engine::Component> mono);

  // Moves obj along the Bezier curve of its position followed by `points` (de Casteljau);
  // nothing at all, not even the callback, when points is empty or time <= 0.
  static engine::TaskId Interpolate(engine::Transform& obj, float time, Action callback, engine::WeakRef<engine::Component> mono,
                                    std::vector<engine::Vec3> points);
  // Points given as scene nodes: their positions are read once, when the task starts.
  static engine::TaskId Interpolate(engine::Transform& obj, float time, Action callback, engine::WeakRef<engine::Component> mono,
                                    const std::vector<engine::Transform*>& points);

  // The wait steps: end once `seconds` of game (or real) time have passed since the first step.
  static engine::Task WaitForGameSeconds(float seconds);
  static engine::Task WaitForRealSeconds(float seconds);

  // De Casteljau evaluation of the curve through `points` at t (points is used as scratch).
  static engine::Vec3 Casteljau(std::vector<engine::Vec3>& points, float t);
};

}  // namespace game

/*
 * Spreads moves and delays over frames with coroutines that read the current session's clock at
 * each step. The public forms come down to a straight-line move, a curve move and two waits; those
 * that take an owner hand the task to StartOn. Progress is elapsed time over duration rather than
 * a sum of frame steps, so uneven frames cause no drift. The moved object is held weakly and
 * looked up again after each wait, because it can be destroyed between frames; its callback is
 * then skipped.
 */
#include "game/mining/generic_tasks.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/world.h"
#include "game/core/game_session.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vec3;
using engine::WeakRef;

const engine::Time& Clock() { return GameSession::Current().world().time(); }

// An owner already marked for destruction is treated like a missing one: the task is dropped, so
// its callback does not run, and the id is 0.
engine::TaskId StartOn(engine::WeakRef<engine::Component> mono, engine::Task task) {
  engine::Component* owner = mono.Get();
  if (!owner || owner->gameObject().destroyPending()) return 0;
  return owner->StartTask(std::move(task));
}

engine::Task MoveToTask(WeakRef<GameObject> objRef, float time, WeakRef<GameObject> targetRef, Vec3 offset,
                        bool rotate, GenericTasks::Action callback) {
  GameObject* obj = objRef.Get();
  if (!obj) co_return;
  const double start = Clock().time;
  const Vec3 startPos = obj->transform().position();
  const engine::Quat startRot = obj->transform().rotation();
  // With no target at the start, the object's own position stands in, so the final snap returns it
  // to where it began.
  Vec3 targetPos = targetRef ? targetRef->transform().position() : startPos;
  double elapsed = 0;
  // The check uses the previous step's elapsed time, so the step that passes the end still draws t
  // = 1 and waits a frame. With time 0.5 and frames of 0.2, t runs 0, 0.4, 0.8, 1, and the snap
  // follows one frame later. A time of 0 or less skips the loop, and with it the division, and
  // snaps at once.
  while (elapsed < time) {
    elapsed = Clock().time - start;
    float t = std::clamp(static_cast<float>(elapsed / time), 0.f, 1.f);
    if (GameObject* target = targetRef.Get()) targetPos = target->transform().position();
    obj->transform().SetPosition(startPos + (targetPos + offset - startPos) * t);
    if (rotate)
      if (GameObject* target = targetRef.Get())
        obj->transform().SetRotation(glm::slerp(startRot, target->transform().rotation(), static_cast<float>(elapsed / time)));
    co_await engine::NextFrame{};
    obj = objRef.Get();
    if (!obj) co_return;
  }
  // The target may have moved during the last wait; if it is gone, the last position read still
  // serves.
  if (GameObject* target = targetRef.Get()) targetPos = target->transform().position();
  obj->transform().SetPosition(targetPos);
  if (callback) callback();
}

engine::Task CurveTask(WeakRef<GameObject> objRef, float time, GenericTasks::Action callback,
                       std::vector<Vec3> points) {
  GameObject* obj = objRef.Get();
  if (points.empty() || time <= 0 || !obj) co_return;
  std::vector<Vec3> control;
  control.reserve(points.size() + 1);
  control.push_back(obj->transform().position());
  control.insert(control.end(), points.begin(), points.end());
  // Casteljau overwrites its input, so each step refills this buffer from control, which must stay
  // intact for the next step and the final snap.
  std::vector<Vec3> scratch(control.size());
  const double start = Clock().time;
  double elapsed = 0;
  while (elapsed < time) {
    elapsed = Clock().time - start;
    float t = std::clamp(static_cast<float>(elapsed / time), 0.f, 1.f);
    std::copy(control.begin(), control.end(), scratch.begin());
    obj->transform().SetPosition(GenericTasks::Casteljau(scratch, t));
    co_await engine::NextFrame{};
    obj = objRef.Get();
    if (!obj) co_return;
  }
  obj->transform().SetPosition(control.back());
  if (callback) callback();
}

}  // namespace

engine::Task GenericTasks::WaitForGameSeconds(float seconds) {
  const double start = Clock().time;
  while (Clock().time < start + seconds) co_await engine::NextFrame{};
}

engine::Task GenericTasks::WaitForRealSeconds(float seconds) {
  const double start = Clock().unscaledTime;
  while (Clock().unscaledTime < start + seconds) co_await engine::NextFrame{};
}

engine::Task GenericTasks::DoAfterTime(float time, Action effect) {
  co_await WaitForGameSeconds(time);
  if (effect) effect();
}

engine::TaskId GenericTasks::DoAfterTime(float time, Action effect, engine::WeakRef<engine::Component> mono) {
  return StartOn(mono, DoAfterTime(time, std::move(effect)));
}

engine::Task GenericTasks::DoAfterRealTime(float time, Action effect) {
  co_await WaitForRealSeconds(time);
  if (effect) effect();
}

// Not a coroutine: the transforms are turned into weak object references during the call, so the
// task keeps no reference to the caller's arguments.
engine::Task GenericTasks::MoveTo(Transform& obj, float time, Transform& target, const Vec3& offset, Action callback) {
  return MoveToTask(obj.gameObject(), time, target.gameObject(), offset, false, std::move(callback));
}

engine::TaskId GenericTasks::MoveTo(Transform& obj, float time, Transform& target, Action callback,
                                    engine::WeakRef<engine::Component> mono) {
  // The Vec3 in fourth place selects the overload that returns a Task; the other five-argument
  // form takes a callback there.
  return StartOn(mono, MoveTo(obj, time, target, Vec3(0), std::move(callback)));
}

engine::TaskId GenericTasks::MoveTo(Transform& obj, float time, Transform& target, const Vec3& offset,
                                    Action callback, engine::WeakRef<engine::Component> mono) {
  return StartOn(mono, MoveTo(obj, time, target, offset, std::move(callback)));
}

engine::Task GenericTasks::MoveAndRotateTo(Transform& obj, float time, Transform& target, const Vec3& offset,
                                           Action callback) {
  return MoveToTask(obj.gameObject(), time, target.gameObject(), offset, true, std::move(callback));
}

engine::TaskId GenericTasks::MoveAndRotateTo(Transform& obj, float time, Transform& target, Action callback,
                                             engine::WeakRef<engine::Component> mono) {
  return StartOn(mono, MoveAndRotateTo(obj, time, target, Vec3(0), std::move(callback)));
}

engine::TaskId GenericTasks::Interpolate(Transform& obj, float time, Action callback, engine::WeakRef<engine::Component> mono,
                                         std::vector<Vec3> points) {
  return StartOn(mono, CurveTask(obj.gameObject(), time, std::move(callback), std::move(points)));
}

engine::TaskId GenericTasks::Interpolate(Transform& obj, float time, Action callback, engine::WeakRef<engine::Component> mono,
                                         const std::vector<Transform*>& points) {
  std::vector<Vec3> positions;
  positions.reserve(points.size());
  // Null nodes are skipped; if none remain, the empty list makes CurveTask end without the
  // callback.
  for (Transform* p : points)
    if (p) positions.push_back(p->position());
  return Interpolate(obj, time, std::move(callback), mono, std::move(positions));
}

// Each pass blends neighbours in place and shortens the list by one. Going upwards matters, as p[i
// + 1] must still hold the previous pass's value. For 0, 8, 0 at t = 0.25 the first pass gives 2,
// 6 and the second 3.
Vec3 GenericTasks::Casteljau(std::vector<Vec3>& p, float t) {
  for (size_t n = p.size(); n > 1; --n)
    for (size_t i = 0; i + 1 < n; ++i) p[i] = p[i] + (p[i + 1] - p[i]) * t;
  return p.empty() ? Vec3(0) : p[0];
}

}  // namespace game

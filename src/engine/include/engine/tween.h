// Tweens: values animated over time, owned by the world's TweenManager.
//
//   TweenManager  creates tweens and sequences, advances them each frame, kills by target
//   TweenRef      a weak handle to a tween: configure it right after creation (ease, delay,
//                 unscaled time, loops, completion callback); reads as inactive once it ended
//   SequenceRef   a tween made of tweens, intervals and callbacks on one timeline
//
// A tween captures its start value on its first update (after its delay), so tweens
// created in the same frame on the same property chain naturally. A tween whose target
// object is destroyed is killed without completing. Default ease: OutQuad; sequences
// run their timeline linearly (each child keeps its own ease).
//
// Tweens are recycled: a finished one goes back to the manager's pool and its handle reads
// as inactive (ids carry a generation). The transform tweens (Move, LocalMove, Scale,
// LocalRotate, Jump) allocate nothing once the pool is warm; callbacks cost what their
// std::function costs. A tween killed from inside a tween callback is removed at the end
// of the manager's next pass.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class Transform;

enum class Ease {
  Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic,
  InSine, OutSine, InOutSine, InBack, OutBack, OutBounce, OutElastic
};
// Eased progress for t in [0, 1].
float Evaluate(Ease ease, float t);

enum class LoopType { Restart, Yoyo };

class TweenManager;

class TweenRef {
 public:
  TweenRef() = default;
  TweenRef(TweenManager* mgr, uint64_t id) : mgr_(mgr), id_(id) {}

  TweenRef& SetEase(Ease e);
  TweenRef& SetDelay(float seconds);
  // true: advance with unscaled (real) time, so it runs while timeScale is 0.
  TweenRef& SetUpdate(bool unscaledTime);
  // loops = -1 repeats forever.
  TweenRef& SetLoops(int loops, LoopType type = LoopType::Restart);
  TweenRef& SetTarget(const Object& target);
  TweenRef& OnComplete(std::function<void()> fn);
  TweenRef& OnUpdate(std::function<void()> fn);

  bool IsActive() const;
  // Ends the tween; complete = true first jumps to the end and runs the completion callback.
  void Kill(bool complete = false);
  uint64_t id() const { return id_; }

 protected:
  TweenManager* mgr_ = nullptr;
  uint64_t id_ = 0;
};

class SequenceRef : public TweenRef {
 public:
  SequenceRef() = default;
  SequenceRef(TweenManager* mgr, uint64_t id) : TweenRef(mgr, id) {}
  // Adds at the end of the timeline. The tween stops running on its own.
  SequenceRef& Append(TweenRef t);
  // Starts together with the last appended (or joined) element.
  SequenceRef& Join(TweenRef t);
  SequenceRef& Insert(float atSeconds, TweenRef t);
  SequenceRef& AppendInterval(float seconds);
  SequenceRef& PrependInterval(float seconds);
  SequenceRef& AppendCallback(std::function<void()> fn);
  SequenceRef& InsertCallback(float atSeconds, std::function<void()> fn);
};

class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // Transform tweens target the transform's GameObject (for Kill by target).
  TweenRef Move(Transform& t, const Vec3& to, float duration);
  TweenRef LocalMove(Transform& t, const Vec3& to, float duration);
  TweenRef Scale(Transform& t, const Vec3& to, float duration);
  TweenRef LocalRotate(Transform& t, const Vec3& eulerDegrees, float duration);
  // Arcs of height `power` while moving to `to`; numJumps arcs in all.
  TweenRef Jump(Transform& t, const Vec3& to, float power, int numJumps, float duration);
  // Linear segments through the waypoints (world space), at constant speed, from the
  // position the transform has when the tween starts.
  TweenRef Path(Transform& t, std::vector<Vec3> waypoints, float duration);
  // A float from -> to handed to `set` each update.
  TweenRef Float(const Object* target, float from, float to, float duration, std::function<void(float)> set);
  // A colour from its value at start (read by `get`) to `to`.
  TweenRef Color(const Object* target, std::function<engine::Color()> get, std::function<void(engine::Color)> set,
                 engine::Color to, float duration);
  // Alpha only.
  TweenRef Fade(const Object* target, std::function<engine::Color()> get, std::function<void(engine::Color)> set,
                float alpha, float duration);
  SequenceRef Sequence();

  // Kills every running tween and sequence whose target is `target`; returns how many.
  int Kill(const Object& target, bool complete = false);
  void KillAll();
  // Running top-level tweens (sequence children are not counted).
  size_t ActiveCount() const;

  // Advances game-time tweens by dt and unscaled ones by unscaledDt. Called by the world.
  void Update(float dt, float unscaledDt);

  struct Core;  // internal

 private:
  friend class TweenRef;
  friend class SequenceRef;
  Core* Find(uint64_t id) const;
  std::unique_ptr<Core> Acquire();
  TweenRef Add(std::unique_ptr<Core> core);
  void Release(std::unique_ptr<Core> core);  // forgets its id (and its children's), pools it
  void RemoveEnded();                        // outside a pass: ended tweens go at once
  void Forget(const Core& c);

  // A tween's id is (generation << 32) | (slot + 1); the slot points at the live tween.
  struct Slot {
    Core* core = nullptr;
    uint32_t generation = 0;
  };
  std::vector<std::unique_ptr<Core>> running_;
  std::vector<Slot> slots_;             // running tweens and sequence children
  std::vector<uint32_t> freeSlots_;
  std::vector<std::unique_ptr<Core>> spare_;  // finished tweens, ready for reuse
  int busy_ = 0;  // > 0 during an update pass or a callback: removals wait for the pass end
  bool updating_ = false;
  std::vector<std::unique_ptr<Core>> added_;  // created during Update; joins next frame
};

}  // namespace engine

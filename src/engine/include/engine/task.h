// Task: a timed task written as a coroutine and run by the world on behalf of a component.
//
//   Task Build() {
//     co_await NextFrame{};            // resume next frame, after Update
//     co_await WaitForSeconds{0.5f};   // game time (frozen while timeScale is 0)
//     co_await WaitForSecondsRealtime{1};
//     co_await WaitUntil{[&] { return ready; }};
//     co_await EndOfFrame{};           // resume at the end of this frame
//     co_await OtherTask();            // run a nested task to its end
//   }
//   component.StartTask(Build());
//
// A task runs synchronously up to its first co_await when started. It belongs to the
// component that started it and ends, without resuming again, when that component's object
// is deactivated or destroyed, or when StopTask/StopAllTasks is called.
// Pitfall (g++ 12): a co_await on a temporary that owns something (a WaitUntil predicate
// with captures) can destroy that temporary twice. Name it first:
//   WaitUntil ready{[this] { return loaded; }};
//   co_await ready;
// Pitfall: a lambda coroutine's captures live in the lambda object, not in the coroutine
// frame; start tasks from member functions or free functions taking arguments by value.
// Coroutine frames come from a per-thread free list by size class (TaskFrameAllocate), so a
// task started every frame in the steady state costs no heap allocation; an empty list is
// refilled with as many frames as its class has made so far.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

struct NextFrame {};
struct EndOfFrame {};
struct WaitForSeconds {
  float seconds;
};
struct WaitForSecondsRealtime {
  float seconds;
};
struct WaitUntil {
  std::function<bool()> predicate;
};

class Task;

namespace detail {

// Frame memory for tasks: blocks are kept on a per-thread free list by size class once
// freed (never returned to the system); frames larger than the biggest class use the heap.
void* TaskFrameAllocate(std::size_t size);
void TaskFrameFree(void* p, std::size_t size) noexcept;

enum class WaitKind { None, NextFrame, EndOfFrame, GameTime, RealTime, Until, Child };

struct TaskPromise;
using TaskHandle = std::coroutine_handle<TaskPromise>;

struct TaskPromise {
  WaitKind wait = WaitKind::None;
  bool started = false;
  uint64_t frame = 0;   // frame of the last suspension
  double wakeTime = 0;  // absolute clock value for GameTime / RealTime
  float waitSeconds = 0;
  std::function<bool()> until;
  TaskHandle child;  // owned; destroyed with this frame

  static void* operator new(std::size_t size) { return TaskFrameAllocate(size); }
  static void operator delete(void* p, std::size_t size) noexcept { TaskFrameFree(p, size); }

  Task get_return_object();
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception() { std::terminate(); }

  std::suspend_always await_transform(const NextFrame&) {
    wait = WaitKind::NextFrame;
    return {};
  }
  std::suspend_always await_transform(const EndOfFrame&) {
    wait = WaitKind::EndOfFrame;
    return {};
  }
  std::suspend_always await_transform(const WaitForSeconds& w) {
    wait = WaitKind::GameTime;
    waitSeconds = w.seconds;
    return {};
  }
  std::suspend_always await_transform(const WaitForSecondsRealtime& w) {
    wait = WaitKind::RealTime;
    waitSeconds = w.seconds;
    return {};
  }
  // Awaitables are taken by reference: g++ 12 destroys by-value temporaries of a co_await
  // expression twice.
  std::suspend_always await_transform(const WaitUntil& w) {
    wait = WaitKind::Until;
    until = w.predicate;
    return {};
  }
  std::suspend_always await_transform(Task&& child);

  ~TaskPromise() {
    if (child) child.destroy();
  }
};

}  // namespace detail

class Task {
 public:
  using promise_type = detail::TaskPromise;
  Task() = default;
  explicit Task(detail::TaskHandle h) : handle_(h) {}
  Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() {
    if (handle_) handle_.destroy();
  }

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  detail::TaskHandle release() { return std::exchange(handle_, {}); }

 private:
  detail::TaskHandle handle_;
};

inline Task detail::TaskPromise::get_return_object() { return Task(TaskHandle::from_promise(*this)); }

inline std::suspend_always detail::TaskPromise::await_transform(Task&& childTask) {
  wait = WaitKind::Child;
  child = childTask.release();
  return {};
}

// Identifies a running task; 0 is "no task".
using TaskId = uint64_t;

}  // namespace engine

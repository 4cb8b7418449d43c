// The world's timed-task runner and delayed-call scheduler (private to the engine).
#pragma once

#include <string>
#include <vector>

#include "engine/world.h"

namespace engine {

struct World::Internals {
  enum class Phase { Update, EndOfFrame };

  // Room for the tasks and delayed calls of a busy level up front: the lists then never
  // grow in a frame.
  static constexpr size_t kReserved = 256;
  explicit Internals(World& w) : world(w) {
    tasks_.reserve(kReserved);
    dead_.reserve(kReserved);
    invokes_.reserve(kReserved);
  }
  ~Internals() { Clear(); }

  // --- tasks ---
  TaskId Start(Component& owner, Task task);
  void Stop(TaskId id);
  void StopTasksOf(Component& owner);
  void RunTasks(Phase phase);
  size_t TaskCount() const;

  // --- delayed calls ---
  void AddInvoke(Component& owner, std::string name, float delay, float repeat, std::function<void()> fn);
  void CancelInvoke(const Component& owner, std::string_view name, bool all);
  bool IsInvoking(const Component& owner, std::string_view name) const;
  void RunInvokes();
  size_t InvokeCount() const;

  void Clear();

 private:
  struct TaskEntry {
    TaskId id;
    ObjectId owner;
    detail::TaskHandle handle;
    bool stopped;
  };
  struct InvokeEntry {
    ObjectId owner;
    std::string name;
    double fireAt;
    float repeat;
    uint64_t frame;  // frame it was scheduled in: never fires in that same pass
    std::function<void()> fn;
    bool dead;
  };

  bool StepTask(detail::TaskHandle h, Phase phase);
  bool Ready(detail::TaskPromise& p, Phase phase) const;
  void Arm(detail::TaskPromise& p) const;
  void Sweep();
  uint64_t CurrentFrame() const;

  World& world;
  std::vector<TaskEntry> tasks_;
  std::vector<detail::TaskHandle> dead_;  // Sweep's scratch, kept for its capacity
  bool sweeping_ = false;
  std::vector<InvokeEntry> invokes_;
  TaskId nextTask_ = 0;
  int running_ = 0;  // > 0 while tasks are being resumed: stops are swept afterwards
  bool invoking_ = false;
};

}  // namespace engine

// MainThreadQueue: hands work finished elsewhere (file reads, native replies) back to the
// main thread. Any thread may Post; only the main thread calls RunPending, once per frame
// between the frame's phases, so callbacks never run inside an update hook of another object.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
 public:
  // Thread-safe. The callback runs on the main thread at the next RunPending.
  void Post(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(fn));
  }

  // Main thread only. Runs what was posted before the call; work posted by a callback
  // waits for the next call, so a callback that re-posts itself cannot stall a frame.
  // Returns the number of callbacks run.
  size_t RunPending() {
    {
      std::lock_guard lock(mutex_);
      running_.swap(pending_);
    }
    size_t n = running_.size();
    for (auto& fn : running_) fn();
    running_.clear();
    return n;
  }

  bool HasPending() const {
    std::lock_guard lock(mutex_);
    return !pending_.empty();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
  std::vector<std::function<void()>> running_;
};

}  // namespace engine

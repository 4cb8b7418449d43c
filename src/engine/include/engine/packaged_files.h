// PackagedFiles: reads files shipped with the application, by address, off the main thread.
//
// The application's data path is the folder that holds `assets/`. A packaged file's address is
// "jar:file://<data path>!/assets/<name>"; on desktop it resolves to <data path>/assets/<name>.
// Plain "file://<absolute path>" addresses are read as they are. Addresses are not
// percent-decoded. There is no network: every other scheme fails.
//
// Threading: construct, Fetch, Idle and destroy on the main thread. Reads run on one worker
// thread owned by this object; results come back through the MainThreadQueue, so `done`
// always runs on the main thread inside MainThreadQueue::RunPending, never inside Fetch.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "engine/main_thread.h"

namespace engine {

class PackagedFiles {
 public:
  // ok = true: body is the whole file. ok = false: body is "err" and a warning naming the
  // address has been logged (on the main thread, just before `done` runs).
  using Done = std::function<void(bool ok, std::string body)>;

  // `queue` must outlive this object and is where results are posted.
  PackagedFiles(std::string dataPath, MainThreadQueue& queue);
  // Finishes every read already asked for (their results are still posted to the queue) and
  // joins the worker: no thread outlives the object and nothing is posted after it is gone.
  ~PackagedFiles();
  PackagedFiles(const PackagedFiles&) = delete;
  PackagedFiles& operator=(const PackagedFiles&) = delete;

  const std::string& dataPath() const { return dataPath_; }

  // Exactly "jar:file://" + data path + "!/assets/" + name.
  std::string Address(std::string_view name) const;

  // Reads the file at `url` and posts done(ok, body) to the queue. A "jar:" address that does
  // not lie inside <data path>/assets after resolving "." and ".." is refused like a missing
  // file, as are unknown schemes. Symbolic links inside assets/ are followed.
  void Fetch(std::string url, Done done);

  // True when every Fetch so far has had its `done` run: nothing is queued, being read, or
  // waiting in the main-thread queue.
  bool Idle() const;

  // Blocks until every read asked for so far has been posted to the queue (its `done` then
  // runs at the next RunPending). The headless runner calls it between frames so that a
  // read always lands in the frame after it was asked for, however fast frames go.
  void WaitUntilPosted();

 private:
  struct Job {
    std::string url;
    std::string path;  // resolved file path
    Done done;
  };
  // Resolves `url` to a file path; on refusal returns false and sets `reason`.
  bool Resolve(std::string_view url, std::string* path, std::string* reason) const;
  void WorkerLoop();

  std::string dataPath_;
  MainThreadQueue& queue_;
  // Fetches whose `done` has not run yet; shared with posted results, which may run after
  // this object is gone.
  std::shared_ptr<std::atomic<int>> outstanding_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable posted_;  // signalled whenever the worker has posted and nothing is left
  std::deque<Job> jobs_;
  bool reading_ = false;  // the worker holds a job it has not posted yet
  bool stopping_ = false;
  std::thread worker_;  // started by the first Fetch that needs a read
};

}  // namespace engine

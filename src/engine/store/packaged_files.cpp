// PackagedFiles: address resolution, the worker that reads, and delivery on the main thread.
#include "engine/packaged_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/log.h"

namespace engine {
namespace {

// Address writes the jar form and Resolve reads both. Neither prefix begins the other, so the
// order in which Resolve tests them does not matter.
constexpr std::string_view kJarFile = "jar:file://";
constexpr std::string_view kFile = "file://";

std::string ErrnoText(int e) { return std::error_code(e, std::generic_category()).message(); }

// Whole regular file into *body; on failure a reason for the log.
bool ReadWholeFile(const std::string& path, std::string* body, std::string* reason) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *reason = "'" + path + "': " + ErrnoText(errno);
    return false;
  }
  struct stat st {};
  // Asks about the open descriptor rather than the path, so the type check and the reads below
  // concern the same file even if the path is replaced meanwhile.
  bool ok = ::fstat(fd, &st) == 0;
  if (!ok) {
    *reason = ErrnoText(errno);
  } else if (!S_ISREG(st.st_mode)) {
    *reason = "'" + path + "' is not a regular file";
    ok = false;
  } else {
    body->clear();
    // The size is only a hint for the allocation. The loop reads until read returns 0, so a file
    // whose size changes meanwhile is still taken to its end.
    body->reserve(static_cast<size_t>(st.st_size));
    char buf[64 * 1024];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n > 0) {
        body->append(buf, static_cast<size_t>(n));
      } else if (n == 0) {
        break;
      } else if (errno != EINTR) {
        *reason = ErrnoText(errno);
        ok = false;
        break;
      }
    }
  }
  ::close(fd);
  return ok;
}

// True when `path` names something strictly below `base`; both already lexically normal.
bool IsBelow(const std::filesystem::path& path, const std::filesystem::path& base) {
  // Compares whole components, not characters: with base /d/assets, /d/assets/x passes but
  // /d/assets2/x does not.
  auto p = path.begin();
  for (auto b = base.begin(); b != base.end(); ++b, ++p) {
    if (b->empty()) continue;  // a trailing separator of base
    if (p == path.end() || *p != *b) return false;
  }
  // The base itself is refused, with or without a trailing separator, which shows up as an empty
  // last component.
  return p != path.end() && !p->empty();
}

// The posted result must not touch the PackagedFiles: it may run after the object is gone.
void Post(MainThreadQueue& queue, const std::shared_ptr<std::atomic<int>>& outstanding,
          std::string url, bool ok, std::string body, std::string reason,
          PackagedFiles::Done done) {
  queue.Post([outstanding, url = std::move(url), ok, body = std::move(body),
              reason = std::move(reason), done = std::move(done)]() mutable {
    if (!ok) LogWarning("packaged file: cannot read '" + url + "': " + reason);
    // Counted down before the callback, so a callback that asks Idle does not find its own request
    // still open.
    outstanding->fetch_sub(1);
    // On failure the callback gets the text "err"; the reason goes only to the log.
    if (done) done(ok, ok ? std::move(body) : std::string("err"));
  });
}

}  // namespace

PackagedFiles::PackagedFiles(std::string dataPath, MainThreadQueue& queue)
    : dataPath_(std::move(dataPath)),
      queue_(queue),
      outstanding_(std::make_shared<std::atomic<int>>(0)) {}

PackagedFiles::~PackagedFiles() {
  {
    // Set under the mutex so the worker cannot miss it between testing its condition and going to
    // sleep. The join then lasts until every queued job has been read and posted.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

std::string PackagedFiles::Address(std::string_view name) const {
  std::string out;
  // 9 is the length of "!/assets/".
  out.reserve(kJarFile.size() + dataPath_.size() + 9 + name.size());
  out.append(kJarFile).append(dataPath_).append("!/assets/").append(name);
  return out;
}

bool PackagedFiles::Resolve(std::string_view url, std::string* path, std::string* reason) const {
  namespace fs = std::filesystem;
  // open() stops at the first NUL, so the path checked here would differ from the one opened.
  if (url.find('\0') != std::string_view::npos) {
    *reason = "address holds a NUL byte";
    return false;
  }
  if (url.substr(0, kJarFile.size()) == kJarFile) {
    std::string_view rest = url.substr(kJarFile.size());
    // Our own data path first: it may itself contain "!/".
    std::string_view archive, entry;
    // The archive is treated as a folder: with data path /d/base, "/d/base!/assets/a.txt" becomes
    // /d/base/assets/a.txt.
    if (rest.size() > dataPath_.size() + 1 && rest.substr(0, dataPath_.size()) == dataPath_ &&
        rest.substr(dataPath_.size(), 2) == "!/") {
      archive = rest.substr(0, dataPath_.size());
      entry = rest.substr(dataPath_.size() + 2);
    } else if (size_t bang = rest.find("!/"); bang != std::string_view::npos) {
      archive = rest.substr(0, bang);
      entry = rest.substr(bang + 2);
    } else {
      *reason = "no '!/' in the packaged address";
      return false;
    }
    // Joined as text, not with path '/', so an absolute entry cannot replace the archive.
    std::string joined;
    joined.append(archive).append("/").append(entry);
    // Normalised before the check, so "assets/../x" is judged as x beside the assets folder and
    // refused.
    const fs::path resolved = fs::path(joined).lexically_normal();
    const fs::path assets = (fs::path(dataPath_) / "assets").lexically_normal();
    if (!IsBelow(resolved, assets)) {
      *reason = "not inside the packaged assets folder '" + assets.string() + "'";
      return false;
    }
    *path = resolved.string();
    return true;
  }
  if (url.substr(0, kFile.size()) == kFile) {
    std::string_view p = url.substr(kFile.size());
    if (p.empty() || p[0] != '/') {
      *reason = "a file address needs an absolute path";
      return false;
    }
    *path = std::string(p);
    return true;
  }
  const size_t colon = url.find(':');
  *reason = colon == std::string_view::npos
                ? std::string("not an address (no scheme)")
                : "scheme '" + std::string(url.substr(0, colon)) + "' is not supported (no network)";
  return false;
}

void PackagedFiles::Fetch(std::string url, Done done) {
  // Counted before resolving, because a refused address is also answered through Post, which
  // counts down.
  outstanding_->fetch_add(1);
  std::string path, reason;
  if (!Resolve(url, &path, &reason)) {
    Post(queue_, outstanding_, std::move(url), false, {}, std::move(reason), std::move(done));
    return;
  }
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back({std::move(url), std::move(path), std::move(done)});
    // The thread starts with the first address that resolves. It waits for this lock and then
    // finds the job by its condition, even if the notify comes first.
    if (!worker_.joinable()) worker_ = std::thread(&PackagedFiles::WorkerLoop, this);
  }
  wake_.notify_one();
}

// Stays false until the posted results have run, so it can still be false after WaitUntilPosted
// returns.
bool PackagedFiles::Idle() const { return outstanding_->load() == 0; }

// Drains the queue before honouring stop, so every Fetch gets its answer.
void PackagedFiles::WorkerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping, nothing left
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    // Set in the same locked step as the pop; otherwise WaitUntilPosted could see an empty queue
    // while this job is still being read.
    reading_ = true;
    // Fetch can add jobs during the slow read.
    lock.unlock();
    std::string body, reason;
    const bool ok = ReadWholeFile(job.path, &body, &reason);
    Post(queue_, outstanding_, std::move(job.url), ok, std::move(body), std::move(reason),
         std::move(job.done));
    lock.lock();
    // Cleared only after Post, which is what lets WaitUntilPosted promise that results are in the
    // queue.
    reading_ = false;
    if (jobs_.empty()) posted_.notify_all();
  }
}

void PackagedFiles::WaitUntilPosted() {
  std::unique_lock lock(mutex_);
  posted_.wait(lock, [this] { return jobs_.empty() && !reading_; });
}

}  // namespace engine

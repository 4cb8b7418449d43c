// KeyValueStore on SQLite.
//
//   Kind codes and value decoding   (on-disk kind numbers, conversion table of store.h)
//   Background sync                 (the checkpointing thread and its connection)
//   Opening                         (directories, pragmas, table, statements)
//   Writes                          (one autocommit statement each)
//   Reads, Sync, Checkpoint, All
//   DefaultDirectory
#include "engine/store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <atomic>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/log.h"

namespace engine {
namespace {

// Stored in the kind column; never renumber.
constexpr int kKindString = 0;
constexpr int kKindInt = 1;
constexpr int kKindFloat = 2;

// How often the background thread moves new writes into the main file: the most that power
// loss can take.
constexpr std::chrono::milliseconds kSyncInterval{1000};
// Writes between checkpoints in play: a few megabytes of log, tens of minutes of mining.
constexpr uint64_t kMoveEveryWrites = 2000;

long long NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

using Kind = KeyValueStore::Entry::Kind;

// The kind column is the authority. A row edited by hand with an unknown kind falls back on
// SQLite's own type of the value so it still reads sensibly.
Kind KindOf(sqlite3_stmt* s, int kindCol, int valueCol) {
  switch (sqlite3_column_int(s, kindCol)) {
    case kKindString: return Kind::String;
    case kKindInt: return Kind::Int;
    case kKindFloat: return Kind::Float;
    default: break;
  }
  switch (sqlite3_column_type(s, valueCol)) {
    case SQLITE_INTEGER: return Kind::Int;
    case SQLITE_FLOAT: return Kind::Float;
    default: return Kind::String;
  }
}

int ClampToInt(long long v) {
  return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

// Truncation toward zero, saturating; NaN has no integer form.
bool FloatToInt(double d, int* out) {
  if (std::isnan(d)) return false;
  d = std::trunc(d);
  *out = d <= INT_MIN ? INT_MIN : d >= INT_MAX ? INT_MAX : static_cast<int>(d);
  return true;
}

std::string NumberText(Kind kind, sqlite3_stmt* s, int col) {
  char buf[64];
  std::to_chars_result r;
  if (kind == Kind::Int)
    r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(sqlite3_column_int64(s, col)));
  else  // shortest form that reads back as the same float
    r = std::to_chars(buf, buf + sizeof buf, static_cast<float>(sqlite3_column_double(s, col)));
  return std::string(buf, r.ptr);
}

std::string ColumnText(sqlite3_stmt* s, int col) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
  return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s, col))) : std::string();
}

// SQLite binds a null pointer as SQL NULL, and an empty string_view may carry one.
void BindText(sqlite3_stmt* s, int index, std::string_view text) {
  sqlite3_bind_text64(s, index, text.data() ? text.data() : "", text.size(), SQLITE_STATIC,
                      SQLITE_UTF8);
}

// Binds the key, steps once, and resets + unbinds on scope exit so the borrowed key text is
// never referenced after the call.
class Lookup {
 public:
  Lookup(sqlite3_stmt* s, std::string_view key) : s_(s) {
    BindText(s_, 1, key);
    found_ = sqlite3_step(s_) == SQLITE_ROW;
  }
  ~Lookup() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  Lookup(const Lookup&) = delete;
  Lookup& operator=(const Lookup&) = delete;
  bool found() const { return found_; }

 private:
  sqlite3_stmt* s_;
  bool found_ = false;
};

std::string OneLine(const std::string& path, std::string_view reason) {
  return "store: cannot open '" + path + "': " + std::string(reason);
}

}  // namespace

// --- background sync ---------------------------------------------------------------------

// Owns the second connection and the thread that uses it. About once a second while there are
// new writes it syncs the log file: every write committed before that is then safe against
// power loss, and nothing in SQLite waits for it. Moving the log into the main file (a
// checkpoint) is kept for Sync() and for every kMoveEveryWrites writes: once a checkpoint has
// moved the whole log, the next write starts the log over and syncs its new header while it
// holds the write lock. The thread makes that write itself (one row of sync_mark) so the
// game's next write does not; a game write that meets it waits for that one sync, which is
// why it happens rarely in play.
class KeyValueStore::Syncer {
 public:
  Syncer(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {
    sqlite3_busy_timeout(db_, kDefaultBusyMs);
    if (sqlite3_prepare_v3(db_, "INSERT OR REPLACE INTO sync_mark(rowid, n) VALUES(1, ?1)", -1,
                           SQLITE_PREPARE_PERSISTENT, &mark_, nullptr) != SQLITE_OK)
      LogWarning("store: background sync of '" + path_ + "' cannot restart the log: " +
                 sqlite3_errmsg(db_));
    thread_ = std::thread([this] { Loop(); });
  }
  ~Syncer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
    sqlite3_finalize(mark_);
    sqlite3_close_v2(db_);
  }
  Syncer(const Syncer&) = delete;
  Syncer& operator=(const Syncer&) = delete;

  // Called by the owner's thread after each successful write.
  void NoteWrite() { writes_.fetch_add(1, std::memory_order_release); }

  // Runs one round now and waits for it.
  bool SyncNow() {
    std::unique_lock<std::mutex> lock(mutex_);
    const uint64_t ticket = ++requested_;
    wake_.notify_one();
    done_.wait(lock, [&] { return completed_ >= ticket; });
    return lastOk_;
  }

 private:
  void Loop() {
    uint64_t synced = 0;  // writes_ as of the last good log sync
    uint64_t moved = 0;   // writes_ as of the last good checkpoint
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait_for(lock, kSyncInterval, [&] { return stop_ || requested_ > completed_; });
      if (stop_) break;
      const uint64_t ticket = requested_;
      const uint64_t writes = writes_.load(std::memory_order_acquire);
      const bool asked = ticket != completed_;
      if (!asked && writes == synced) continue;  // nothing new on a timed round
      lock.unlock();
      const bool move = asked || writes - moved >= kMoveEveryWrites;
      const bool ok = move ? Checkpoint() : SyncLog();
      lock.lock();
      if (ok) synced = writes;
      if (ok && move) moved = writes;
      completed_ = ticket;
      lastOk_ = ok;
      done_.notify_all();
    }
  }

  // The log is one file; syncing it through a descriptor of our own covers every write that
  // has reached it.
  bool SyncLog() {
    const int fd = ::open((path_ + "-wal").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT;  // no log yet: nothing to lose
    const bool ok = ::fdatasync(fd) == 0;
    const int err = errno;
    ::close(fd);
    if (!ok)
      LogError("store: cannot sync the log of '" + path_ + "': " + std::strerror(err));
    return ok;
  }

  bool Checkpoint() {
    int logFrames = -1, moved = -1;
    const int rc =
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &moved);
    if (rc == SQLITE_BUSY) return false;  // another checkpoint is running; next round
    if (rc != SQLITE_OK) {
      LogError("store: background sync of '" + path_ + "' failed: " + sqlite3_errmsg(db_));
      return false;
    }
    if (moved < logFrames) return false;  // a reader holds old pages; the rest next round
    if (logFrames > 0 && mark_) {
      sqlite3_bind_int64(mark_, 1, static_cast<sqlite3_int64>(++marks_));
      if (sqlite3_step(mark_) != SQLITE_DONE)
        LogWarning("store: background sync of '" + path_ + "' cannot restart the log: " +
                   sqlite3_errmsg(db_));
      sqlite3_reset(mark_);
    }
    return true;
  }

  sqlite3* db_;
  std::string path_;
  sqlite3_stmt* mark_ = nullptr;
  uint64_t marks_ = 0;
  std::atomic<uint64_t> writes_{0};
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  bool stop_ = false;
  uint64_t requested_ = 0, completed_ = 0;
  bool lastOk_ = true;
  std::thread thread_;
};

// --- opening -----------------------------------------------------------------------------

KeyValueStore::KeyValueStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

KeyValueStore::~KeyValueStore() {
  for (sqlite3_stmt* s : {get_, has_, set_, delete_, deleteAll_, all_}) sqlite3_finalize(s);
  // The background connection goes first, so this one closes last: its checkpoint moves and
  // syncs the whole log, and SQLite then removes the log file.
  syncer_.reset();
  if (db_ && path_ != ":memory:") Checkpoint();
  sqlite3_close_v2(db_);
}

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::string& path, std::string* error) {
  bool damaged = false;
  return OpenOnce(path, error, &damaged);
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenReplacingDamaged(const std::string& path, std::string* error,
                                                                   std::string* aside) {
  namespace fs = std::filesystem;
  aside->clear();
  bool damaged = false;
  std::string why;
  if (auto store = OpenOnce(path, &why, &damaged)) return store;
  if (!damaged) {
    if (error) *error = why;
    return nullptr;
  }
  std::error_code ec;
  std::string target;
  for (int n = 1;; ++n) {
    target = path + ".damaged-" + std::to_string(n);
    if (!fs::exists(fs::symlink_status(target, ec))) break;
  }
  // The log belongs to the damaged file: it goes with it, and the shared-memory index is
  // rebuilt from nothing.
  fs::rename(path, target, ec);
  if (ec) {
    if (error) *error = why + "; cannot move it aside: " + ec.message();
    return nullptr;
  }
  fs::rename(path + "-wal", target + "-wal", ec);
  fs::remove(path + "-shm", ec);
  const size_t at = why.find("damaged: ");
  *aside = "store '" + path + "' was damaged (" + (at == std::string::npos ? why : why.substr(at + 9)) +
           "); it was moved to '" + target + "' and a new store was started";
  LogWarning("store: " + *aside);
  return OpenOnce(path, error, &damaged);
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenOnce(const std::string& path, std::string* error, bool* damaged) {
  std::string scratch;
  std::string& err = error ? *error : scratch;
  namespace fs = std::filesystem;
  std::error_code ec;
  if (path.empty()) {
    err = "store: cannot open '': empty path";
    return nullptr;
  }
  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) {
    fs::create_directories(parent, ec);
    if (ec) {
      err = OneLine(path, "cannot create directory '" + parent.string() + "': " + ec.message());
      return nullptr;
    }
  }
  // SQLite only says "unable to open database file" here; say what is wrong.
  if (fs::is_directory(path, ec)) {
    err = OneLine(path, "it is a directory");
    return nullptr;
  }
  // SQLite takes an empty file for a new store; ours are never empty once made, so one that
  // is has lost its contents.
  if (fs::is_regular_file(path, ec) && fs::file_size(path, ec) == 0 && !ec) {
    const auto log = fs::file_size(path + "-wal", ec);
    if (ec || log == 0) {
      *damaged = true;
      err = OneLine(path, "damaged: the file is empty");
      return nullptr;
    }
  }

  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
  if (rc != SQLITE_OK) {
    err = OneLine(path, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close_v2(db);
    return nullptr;
  }
  std::unique_ptr<KeyValueStore> store(new KeyValueStore(db, path));
  store->SetBusyTimeout(kDefaultBusyMs);

  // The file header is first read here, so a file that is not a database fails on this line.
  sqlite3_stmt* s = nullptr;
  std::string mode;
  if (sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &s, nullptr) == SQLITE_OK &&
      sqlite3_step(s) == SQLITE_ROW)
    mode = ColumnText(s, 0);
  sqlite3_finalize(s);
  if (mode.empty()) {
    const int code = sqlite3_errcode(db);
    *damaged = code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
    err = OneLine(path, std::string(*damaged ? "damaged: " : "") + sqlite3_errmsg(db));
    return nullptr;
  }
  if (mode != "wal")  // e.g. a file system without shared memory; still usable, slower
    LogWarning("store: '" + path + "' runs in journal mode '" + mode + "', not WAL");

  if (!store->Prepare(&err)) {
    const int code = sqlite3_errcode(db);
    *damaged = code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
    err = OneLine(path, (*damaged ? "damaged: " : "") + err);
    return nullptr;
  }
  // A zeroed or torn page shows only when it is read: read them all now, before the game
  // takes the store for an empty one. The store is small; this is a few milliseconds.
  std::string check;
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &s, nullptr) == SQLITE_OK &&
      sqlite3_step(s) == SQLITE_ROW)
    check = ColumnText(s, 0);
  else
    check = sqlite3_errmsg(db);
  sqlite3_finalize(s);
  if (check != "ok") {
    for (char& c : check)
      if (c == '\n') c = ' ';
    *damaged = true;
    err = OneLine(path, "damaged: " + check);
    return nullptr;
  }
  if (mode == "wal") store->StartSyncer();
  return store;
}

// The background connection checkpoints only when told to. When it starts the log over, it
// also cuts a log file that a burst of writes grew back to a few pages' worth.
constexpr const char* kSyncerSetup =
    "PRAGMA synchronous=NORMAL;"
    "PRAGMA wal_autocheckpoint=0;"
    "PRAGMA journal_size_limit=4194304;";

void KeyValueStore::StartSyncer() {
  const char* setup =
      "PRAGMA wal_autocheckpoint=0;"
      "CREATE TABLE IF NOT EXISTS sync_mark(n INTEGER);";
  sqlite3* db = nullptr;
  std::string why;
  if (sqlite3_exec(db_, setup, nullptr, nullptr, nullptr) != SQLITE_OK) {
    why = sqlite3_errmsg(db_);
  } else if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                             nullptr) != SQLITE_OK ||
             sqlite3_exec(db, kSyncerSetup, nullptr, nullptr, nullptr) != SQLITE_OK) {
    why = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close_v2(db);
  } else {
    syncer_ = std::make_unique<Syncer>(db, path_);
    return;
  }
  LogWarning("store: '" + path_ + "' has no background sync (" + why +
             "); writes move the log themselves");
  sqlite3_exec(db_, "PRAGMA wal_autocheckpoint=1000", nullptr, nullptr, nullptr);
}

std::unique_ptr<KeyValueStore> KeyValueStore::InMemory() {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    sqlite3_close_v2(db);
    return nullptr;
  }
  std::unique_ptr<KeyValueStore> store(new KeyValueStore(db, ":memory:"));
  std::string err;
  if (!store->Prepare(&err)) {
    LogError("store: cannot set up the in-memory store: " + err);
    return nullptr;
  }
  return store;
}

// synchronous=NORMAL: a commit writes the log but syncs nothing; the log is synced when it is
// moved into the main file (the background sync, Sync(), closing).
bool KeyValueStore::Prepare(std::string* error) {
  const char* setup =
      "PRAGMA synchronous=NORMAL;"
      "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);";
  if (sqlite3_exec(db_, setup, nullptr, nullptr, nullptr) != SQLITE_OK) {
    *error = sqlite3_errmsg(db_);
    return false;
  }
  struct {
    sqlite3_stmt** stmt;
    const char* sql;
  } const statements[] = {
      {&get_, "SELECT kind, value FROM kv WHERE key=?1"},
      {&has_, "SELECT 1 FROM kv WHERE key=?1"},
      {&set_, "INSERT INTO kv(key, kind, value) VALUES(?1, ?2, ?3) "
              "ON CONFLICT(key) DO UPDATE SET kind=excluded.kind, value=excluded.value"},
      {&delete_, "DELETE FROM kv WHERE key=?1"},
      {&deleteAll_, "DELETE FROM kv"},
      {&all_, "SELECT key, kind, value FROM kv ORDER BY key"},
  };
  for (const auto& st : statements) {
    if (sqlite3_prepare_v3(db_, st.sql, -1, SQLITE_PREPARE_PERSISTENT, st.stmt, nullptr) !=
        SQLITE_OK) {
      *error = std::string("unexpected table layout: ") + sqlite3_errmsg(db_);
      return false;
    }
  }
  return true;
}

void KeyValueStore::SetBusyTimeout(int milliseconds) {
  busyMs_ = milliseconds;
  sqlite3_busy_handler(db_, milliseconds > 0 ? &KeyValueStore::BusyWait : nullptr, this);
}

// SQLite's own timeout handler sleeps a millisecond and more between tries. The background
// sync holds the write lock only for about one disk sync while it restarts the log, so a
// write that meets it polls finely instead.
int KeyValueStore::BusyWait(void* self, int count) {
  auto* store = static_cast<KeyValueStore*>(self);
  const long long now = NowNs();
  if (count == 0) store->busySinceNs_ = now;
  if (now - store->busySinceNs_ >= store->busyMs_ * 1'000'000LL) return 0;
  std::this_thread::sleep_for(count < 200 ? std::chrono::microseconds(20)
                                          : std::chrono::microseconds(1000));
  return 1;
}

// --- writes ------------------------------------------------------------------------------

// Outside a batch each statement runs in autocommit mode: it is its own transaction, committed
// before sqlite3_step returns, or rolled back whole on failure.
bool KeyValueStore::Run(sqlite3_stmt* stmt, const std::string_view* key, const char* what) {
  const int rc = sqlite3_step(stmt);
  const bool ok = rc == SQLITE_DONE;
  if (ok && syncer_) syncer_->NoteWrite();
  if (ok && afterWrite_) afterWrite_(key ? *key : std::string_view());
  if (!ok) {
    std::string message = "store: cannot " + std::string(what);
    if (key) message += " '" + std::string(*key) + "'";
    message += " in '" + path_ + "': " + sqlite3_errmsg(db_);
    LogError(message);
    ++failedWrites_;
    if (onWriteFailed_) onWriteFailed_(message);
  }
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return ok;
}

bool KeyValueStore::SetString(std::string_view key, std::string_view value) {
  BindText(set_, 1, key);
  sqlite3_bind_int(set_, 2, kKindString);
  BindText(set_, 3, value);
  return Run(set_, &key, "write");
}

bool KeyValueStore::SetInt(std::string_view key, int value) {
  BindText(set_, 1, key);
  sqlite3_bind_int(set_, 2, kKindInt);
  sqlite3_bind_int64(set_, 3, value);
  return Run(set_, &key, "write");
}

bool KeyValueStore::SetFloat(std::string_view key, float value) {
  // SQLite turns NaN into NULL, which would read back as 0: refuse instead of lying.
  if (std::isnan(value)) {
    const std::string message = "store: cannot write '" + std::string(key) + "': NaN is not a storable float";
    LogError(message);
    ++failedWrites_;
    if (onWriteFailed_) onWriteFailed_(message);
    return false;
  }
  BindText(set_, 1, key);
  sqlite3_bind_int(set_, 2, kKindFloat);
  sqlite3_bind_double(set_, 3, value);
  return Run(set_, &key, "write");
}

bool KeyValueStore::DeleteKey(std::string_view key) {
  BindText(delete_, 1, key);
  return Run(delete_, &key, "delete");
}

bool KeyValueStore::BeginBatch() {
  if (inBatch_) return false;
  if (sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
    LogError("store: cannot begin a batch in '" + path_ + "': " + sqlite3_errmsg(db_));
    return false;
  }
  inBatch_ = true;
  return true;
}

bool KeyValueStore::EndBatch() {
  if (!inBatch_) return false;
  inBatch_ = false;
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  const std::string message = "store: cannot commit a batch in '" + path_ + "': " + sqlite3_errmsg(db_);
  LogError(message);
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  ++failedWrites_;
  if (onWriteFailed_) onWriteFailed_(message);
  return false;
}

bool KeyValueStore::DeleteAll() { return Run(deleteAll_, nullptr, "delete all keys"); }

// --- reads -------------------------------------------------------------------------------

bool KeyValueStore::HasKey(std::string_view key) { return Lookup(has_, key).found(); }

std::string KeyValueStore::GetString(std::string_view key, std::string_view fallback) {
  Lookup row(get_, key);
  if (!row.found()) return std::string(fallback);
  const Kind kind = KindOf(get_, 0, 1);
  return kind == Kind::String ? ColumnText(get_, 1) : NumberText(kind, get_, 1);
}

int KeyValueStore::GetInt(std::string_view key, int fallback) {
  Lookup row(get_, key);
  if (!row.found()) return fallback;
  switch (KindOf(get_, 0, 1)) {
    case Kind::Int: return ClampToInt(sqlite3_column_int64(get_, 1));
    case Kind::Float: {
      int v = 0;
      return FloatToInt(sqlite3_column_double(get_, 1), &v) ? v : fallback;
    }
    case Kind::String: break;
  }
  return fallback;
}

float KeyValueStore::GetFloat(std::string_view key, float fallback) {
  Lookup row(get_, key);
  if (!row.found()) return fallback;
  switch (KindOf(get_, 0, 1)) {
    case Kind::Int: return static_cast<float>(sqlite3_column_int64(get_, 1));
    case Kind::Float: return static_cast<float>(sqlite3_column_double(get_, 1));
    case Kind::String: break;
  }
  return fallback;
}

bool KeyValueStore::Sync() {
  if (path_ == ":memory:") return true;
  if (syncer_) return syncer_->SyncNow();
  // No background connection (not in WAL mode, or it could not open): do it here.
  const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                           nullptr);
  return rc == SQLITE_OK;
}

void KeyValueStore::Checkpoint() {
  // Busy only means a reader holds old pages; the next checkpoint catches up.
  const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                           nullptr);
  if (rc != SQLITE_OK && rc != SQLITE_BUSY)
    LogError("store: checkpoint of '" + path_ + "' failed: " + sqlite3_errmsg(db_));
}

std::vector<KeyValueStore::Entry> KeyValueStore::All() {
  std::vector<Entry> out;
  int rc;
  while ((rc = sqlite3_step(all_)) == SQLITE_ROW) {
    Entry e;
    e.key = ColumnText(all_, 0);
    e.kind = KindOf(all_, 1, 2);
    if (e.kind == Kind::String) {
      e.text = ColumnText(all_, 2);
    } else {
      e.text = NumberText(e.kind, all_, 2);
      if (e.kind == Kind::Int) {
        e.integer = ClampToInt(sqlite3_column_int64(all_, 2));
        e.real = static_cast<float>(e.integer);
      } else {
        e.real = static_cast<float>(sqlite3_column_double(all_, 2));
        int v = 0;
        FloatToInt(e.real, &v);
        e.integer = v;
      }
    }
    out.push_back(std::move(e));
  }
  if (rc != SQLITE_DONE) LogError("store: cannot list '" + path_ + "': " + sqlite3_errmsg(db_));
  sqlite3_reset(all_);
  return out;
}

// --- the save folder's lock ------------------------------------------------------------

std::unique_ptr<SaveFolderLock> SaveFolderLock::Acquire(const std::string& folder, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const std::string cannot = "cannot use save directory '" + folder + "': ";
  fs::create_directories(folder, ec);
  if (ec) {
    *error = cannot + ec.message();
    return nullptr;
  }
  const std::string path = (fs::path(folder) / kFileName).string();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    *error = cannot + "cannot make its lock file '" + path + "': " + std::strerror(errno);
    return nullptr;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    *error = err == EWOULDBLOCK ? "save directory '" + folder + "' is in use by another game"
                                : cannot + "cannot lock '" + path + "': " + std::strerror(err);
    return nullptr;
  }
  return std::unique_ptr<SaveFolderLock>(new SaveFolderLock(fd));
}

SaveFolderLock::~SaveFolderLock() { ::close(fd_); }

// --- default location --------------------------------------------------------------------

std::string KeyValueStore::DefaultDirectory() {
  // Relative XDG values are invalid by the base-directory rules and are ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
    return std::string(xdg) + "/orerush";
  const char* home = std::getenv("HOME");
  if (!home || !home[0]) {
    const passwd* pw = getpwuid(getuid());
    home = pw ? pw->pw_dir : nullptr;
  }
  if (home && home[0]) return std::string(home) + "/.local/share/orerush";
  return "./orerush";
}

}  // namespace engine

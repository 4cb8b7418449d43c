// KeyValueStore: the per-installation store of named text, integer and float values.
//
// Backed by one SQLite file (table kv: key TEXT PRIMARY KEY, kind INTEGER, value) in WAL mode
// with synchronous=NORMAL. Every write is its own committed transaction (or part of a batch,
// below), appended to the write-ahead log before the setter returns, and never seen half-done. What that promises:
//   - A write that returned true survives a crash or SIGKILL of the process at any moment:
//     the log is in the kernel's hands, and the next Open replays it.
//   - Power loss (or a kernel crash) can lose the writes of the last second or so, never
//     tear one, never corrupt the file: a background thread syncs the log about once a
//     second while there are new writes, and moves it into the main file every 2000 writes.
//     Sync() moves and syncs everything returned so far before it returns; the app calls it
//     when the game pauses or loses focus, and the destructor does the same when it quits.
//   - No write syncs the disk on the caller's thread, and SQLite's own checkpoint-as-you-
//     write is off. Only a write that meets the background thread starting the log over
//     (after each move into the main file, so rarely in play) waits for that one sync.
// Nothing here throws; failures are logged, reported through return values and counted, and
// a damaged file is named as such (see Open).
//
// Threading: the store is used by one thread at a time (the main thread in the game); it is
// not safe to share between threads without outside locking. The background thread has its
// own connection to the file and is joined by the destructor.
//
// Reading a key through a getter of another kind converts as follows:
//   stored \ read   GetString                      GetInt                      GetFloat
//   String          the text                       fallback                    fallback
//   Int             decimal text ("-12")           the value                   the value as float
//   Float           shortest text that reads back  truncated toward zero,      the value
//                   as the same float ("0.5")      clamped to int
// Text is never parsed as a number: "12" stored as text reads as the fallback through GetInt.
// An absent key always reads as the fallback.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class KeyValueStore {
 public:
  // The store's file name inside its directory.
  static constexpr const char* kFileName = "store.db";

  // One stored key as All() reports it. `text` always holds the GetString form; `integer` and
  // `real` hold the GetInt / GetFloat forms for numbers and 0 for text.
  struct Entry {
    enum class Kind { String, Int, Float };
    std::string key;
    Kind kind = Kind::String;
    std::string text;
    long long integer = 0;
    double real = 0;
  };

  // Opens (or creates) the store file at `path`, creating missing parent directories.
  // On failure returns nullptr and, if `error` is given, sets it to one line naming the path
  // and the reason (not a database, a directory, no permission, ...).
  // A file that is there but damaged (empty, not a database, failing SQLite's quick check)
  // fails too, the reason starting with "damaged: "; the file is left as it is.
  static std::unique_ptr<KeyValueStore> Open(const std::string& path, std::string* error);

  // As Open, but a damaged file (and its log) is first moved aside to
  // "<path>.damaged-<n>" (the first free n from 1) and a new store is made in its place;
  // `aside` is then set to one line naming the problem and where the old file went (it is
  // left empty otherwise). Other failures return nullptr as Open does.
  static std::unique_ptr<KeyValueStore> OpenReplacingDamaged(const std::string& path, std::string* error,
                                                             std::string* aside);

  // A private store that lives in memory only; for unit tests.
  static std::unique_ptr<KeyValueStore> InMemory();

  // `$XDG_DATA_HOME/orerush` when XDG_DATA_HOME is set to an absolute path, otherwise
  // `$HOME/.local/share/orerush` (the passwd home when HOME is unset), or "./orerush" when no
  // home can be found. The store file is DefaultDirectory() + "/" + kFileName.
  static std::string DefaultDirectory();

  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // The file this store was opened on (":memory:" for InMemory()).
  const std::string& path() const { return path_; }

  bool HasKey(std::string_view key);

  // Writers: safe against a crash once they return true (see the top of this file for power
  // loss). On failure (disk full, read-only file, locked by
  // another process past the busy timeout) they log an error naming the key and return false;
  // the previous value, if any, is then unchanged.
  bool SetString(std::string_view key, std::string_view value);
  bool SetInt(std::string_view key, int value);
  bool SetFloat(std::string_view key, float value);  // NaN cannot be stored: logs, false
  bool DeleteKey(std::string_view key);  // true also when the key was absent
  bool DeleteAll();

  // Writes between BeginBatch() and EndBatch() commit together: a crash in between keeps
  // none of them, and they are safe once EndBatch() returns true. Reads see them at once.
  // Batches do not nest. EndBatch() on failure rolls the whole batch back (logged).
  bool BeginBatch();
  bool EndBatch();
  bool InBatch() const { return inBatch_; }

  // Called after every write that succeeded, with its key (empty for DeleteAll); lets a test
  // stop the process between two writes.
  void SetAfterWrite(std::function<void(std::string_view key)> hook) { afterWrite_ = std::move(hook); }

  // Called after every write that failed, with the line that was logged; the game shows it
  // to the player. Failed writes so far are counted either way.
  void SetOnWriteFailed(std::function<void(const std::string& line)> hook) { onWriteFailed_ = std::move(hook); }
  int failedWrites() const { return failedWrites_; }

  // Readers: see the conversion table at the top of this file.
  std::string GetString(std::string_view key, std::string_view fallback = "");
  int GetInt(std::string_view key, int fallback = 0);
  float GetFloat(std::string_view key, float fallback = 0);

  // For callers whose contract is write-then-flush, after every write: returns at once and
  // costs nothing. The returned writes are already safe against a crash, and the background
  // sync makes them safe against power loss within about a second. Use Sync() to wait.
  void Flush() {}

  // Makes every write returned so far survive power loss: waits for the background thread to
  // move the log into the main file and sync both (one to three disk syncs). Meant for pause,
  // focus loss and quit, not for the middle of play. True when everything was moved; false
  // (logged) when another process holds old pages or a disk error stopped it. Free for
  // InMemory().
  bool Sync();

  // Moves the write-ahead log into the main file (a passive checkpoint) on the calling
  // thread, syncing the disk. Prefer Sync(); the store checkpoints once more when it closes.
  void Checkpoint();

  // Every stored key in byte order of the key.
  std::vector<Entry> All();

  // How long a write waits for another connection's lock before it fails. Default 250 ms:
  // the background sync holds it for about one disk sync, so a lock held longer belongs to
  // another program, and waiting for it would stall the frame.
  static constexpr int kDefaultBusyMs = 250;
  void SetBusyTimeout(int milliseconds);

 private:
  class Syncer;

  KeyValueStore(sqlite3* db, std::string path);
  static std::unique_ptr<KeyValueStore> OpenOnce(const std::string& path, std::string* error, bool* damaged);
  bool Prepare(std::string* error);
  // Starts the background sync on a connection of its own; without one, SQLite's automatic
  // checkpoint stays on so the log cannot grow without end.
  void StartSyncer();
  static int BusyWait(void* self, int count);
  // Steps a write statement; on failure logs `what` and the key (if any). Resets and unbinds.
  bool Run(sqlite3_stmt* stmt, const std::string_view* key, const char* what);

  sqlite3* db_ = nullptr;
  std::string path_;
  // Cached statements; each is reset and unbound after every use.
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* has_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  sqlite3_stmt* all_ = nullptr;

  std::unique_ptr<Syncer> syncer_;
  std::function<void(std::string_view)> afterWrite_;
  std::function<void(const std::string&)> onWriteFailed_;
  int failedWrites_ = 0;
  bool inBatch_ = false;
  int busyMs_ = 0;
  long long busySinceNs_ = 0;
};

// One save folder, one game: an advisory lock (flock) on "<folder>/orerush.lock", held while
// the object lives. A second game on the folder gets nothing and a line saying why; a
// crashed game's lock goes with its process.
class SaveFolderLock {
 public:
  static constexpr const char* kFileName = "orerush.lock";

  // Makes the folder if needed. nullptr and `error` set when another process holds the lock
  // or the lock file cannot be made.
  static std::unique_ptr<SaveFolderLock> Acquire(const std::string& folder, std::string* error);
  ~SaveFolderLock();
  SaveFolderLock(const SaveFolderLock&) = delete;
  SaveFolderLock& operator=(const SaveFolderLock&) = delete;

 private:
  explicit SaveFolderLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace engine

// KeyValueStore: values of each kind, key removal, reads across kinds, files on disk, open
// errors, failed writes, syncing into the main file, and a writer killed with SIGKILL in the
// middle of its writes.
#include "engine/store.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <functional>
#include <optional>
#include <set>

#include "engine/log.h"
#include "engine/store/temp_dir.h"

namespace engine {
namespace {

using testing::TempDir;
using Kind = KeyValueStore::Entry::Kind;

TEST(StoreTest, RoundTripsEachKind) {
  auto store = KeyValueStore::InMemory();
  ASSERT_TRUE(store);
  const std::string big(100'000, 'x');
  const std::string withNul("a\0b", 3);
  for (const std::string& text : {std::string(), std::string("矿石 ore"), withNul, big}) {
    ASSERT_TRUE(store->SetString("s", text));
    EXPECT_EQ(store->GetString("s", "fallback"), text);
  }
  for (int v : {0, -1, 7, INT_MIN, INT_MAX}) {
    ASSERT_TRUE(store->SetInt("i", v));
    EXPECT_EQ(store->GetInt("i", 99), v);
  }
  for (float v : {0.0f, -0.0f, 0.1f, -1e30f, FLT_MIN / 4, FLT_MAX, INFINITY}) {
    ASSERT_TRUE(store->SetFloat("f", v));
    EXPECT_EQ(store->GetFloat("f", 99.0f), v);
    EXPECT_EQ(std::signbit(store->GetFloat("f")), std::signbit(v));
  }
  // The empty key is a key like any other.
  ASSERT_TRUE(store->SetInt("", 5));
  EXPECT_EQ(store->GetInt(""), 5);
  // Overwriting with another kind replaces the kind too.
  ASSERT_TRUE(store->SetString("i", "now text"));
  EXPECT_EQ(store->GetInt("i", -3), -3);
}

TEST(StoreTest, HasKeyDeleteKeyDeleteAll) {
  auto store = KeyValueStore::InMemory();
  EXPECT_FALSE(store->HasKey("a"));
  EXPECT_EQ(store->GetString("a", "none"), "none");
  EXPECT_EQ(store->GetInt("a", 4), 4);
  EXPECT_EQ(store->GetFloat("a", 2.5f), 2.5f);

  store->SetInt("a", 1);
  store->SetString("b", "x");
  store->SetFloat("c", 1.5f);
  EXPECT_TRUE(store->HasKey("a"));
  EXPECT_TRUE(store->DeleteKey("a"));
  EXPECT_FALSE(store->HasKey("a"));
  EXPECT_EQ(store->GetInt("a", 4), 4);
  EXPECT_TRUE(store->DeleteKey("absent"));
  EXPECT_TRUE(store->HasKey("b"));

  EXPECT_TRUE(store->DeleteAll());
  EXPECT_FALSE(store->HasKey("b"));
  EXPECT_FALSE(store->HasKey("c"));
  EXPECT_TRUE(store->All().empty());
}

// The conversion table of store.h, and All() reporting the same forms in key order.
TEST(StoreTest, ReadsAcrossKinds) {
  struct Case {
    const char* key;
    std::function<void(KeyValueStore&)> set;
    Kind kind;
    std::string text;
    int integer;  // GetInt with fallback -7
    float real;   // GetFloat with fallback -7
  };
  const Case cases[] = {
      {"a.int", [](KeyValueStore& s) { s.SetInt("a.int", 42); }, Kind::Int, "42", 42, 42.0f},
      {"b.negint", [](KeyValueStore& s) { s.SetInt("b.negint", -12); }, Kind::Int, "-12", -12, -12.0f},
      {"c.float", [](KeyValueStore& s) { s.SetFloat("c.float", 2.75f); }, Kind::Float, "2.75", 2, 2.75f},
      {"d.negfloat", [](KeyValueStore& s) { s.SetFloat("d.negfloat", -2.75f); }, Kind::Float, "-2.75", -2, -2.75f},
      {"e.tenth", [](KeyValueStore& s) { s.SetFloat("e.tenth", 0.1f); }, Kind::Float, "0.1", 0, 0.1f},
      {"f.huge", [](KeyValueStore& s) { s.SetFloat("f.huge", 3e9f); }, Kind::Float, "3e+09", INT_MAX, 3e9f},
      {"g.neginf", [](KeyValueStore& s) { s.SetFloat("g.neginf", -INFINITY); }, Kind::Float, "-inf", INT_MIN, -INFINITY},
      {"h.numtext", [](KeyValueStore& s) { s.SetString("h.numtext", "12"); }, Kind::String, "12", -7, -7.0f},
      {"i.text", [](KeyValueStore& s) { s.SetString("i.text", "Ore01"); }, Kind::String, "Ore01", -7, -7.0f},
  };
  auto store = KeyValueStore::InMemory();
  for (const Case& c : cases) c.set(*store);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(store->GetString(c.key, "fb"), c.text);
    EXPECT_EQ(store->GetInt(c.key, -7), c.integer);
    EXPECT_EQ(store->GetFloat(c.key, -7.0f), c.real);
  }
  const auto all = store->All();
  ASSERT_EQ(all.size(), std::size(cases));
  for (size_t i = 0; i < all.size(); ++i) {
    const Case& c = cases[i];  // cases are listed in key order
    SCOPED_TRACE(c.key);
    EXPECT_EQ(all[i].key, c.key);
    EXPECT_EQ(all[i].kind, c.kind);
    EXPECT_EQ(all[i].text, c.text);
    EXPECT_EQ(all[i].integer, c.kind == Kind::String ? 0 : c.integer);
    EXPECT_EQ(all[i].real, c.kind == Kind::String ? 0.0 : double(c.real));
  }
}

TEST(StoreTest, NaNIsRefusedAndLeavesTheOldValue) {
  auto store = KeyValueStore::InMemory();
  store->SetFloat("speed", 1.5f);
  LogCapture log;
  EXPECT_FALSE(store->SetFloat("speed", NAN));
  EXPECT_TRUE(log.Contains("'speed'", LogLevel::Error));
  EXPECT_EQ(store->GetFloat("speed"), 1.5f);
}

TEST(StoreTest, PersistsAcrossReopenInWalMode) {
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string path = dir / "nested/deeper/store.db";  // parents do not exist yet
  {
    std::string error;
    auto store = KeyValueStore::Open(path, &error);
    ASSERT_TRUE(store) << error;
    EXPECT_TRUE(store->SetString("current_data", "{\n  \"Ore01\": 3\n}"));
    EXPECT_TRUE(store->SetInt("level", 4));
    EXPECT_TRUE(store->SetFloat("volume", 0.25f));
    EXPECT_TRUE(store->SetInt("gone", 1));
    EXPECT_TRUE(store->DeleteKey("gone"));
    store->Flush();
  }
  // Byte 18 of the header is the write format: 2 means the file is in WAL mode.
  {
    std::ifstream in(path, std::ios::binary);
    char header[20] = {};
    ASSERT_TRUE(in.read(header, sizeof header));
    EXPECT_EQ(header[18], 2);
  }
  std::string error;
  auto store = KeyValueStore::Open(path, &error);
  ASSERT_TRUE(store) << error;
  EXPECT_EQ(store->GetString("current_data"), "{\n  \"Ore01\": 3\n}");
  EXPECT_EQ(store->GetInt("level"), 4);
  EXPECT_EQ(store->GetFloat("volume"), 0.25f);
  EXPECT_FALSE(store->HasKey("gone"));
  ASSERT_EQ(store->All().size(), 3u);
}

TEST(StoreTest, OpenErrorsNameThePathAndTheReason) {
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string directory = dir / "adir";
  std::filesystem::create_directories(directory);
  const std::string garbage = dir / "garbage.db";
  std::ofstream(garbage) << std::string(4096, 'G');
  const std::string fileAsParent = dir / "garbage.db/store.db";

  struct Case {
    std::string path;
    const char* reason;
  } const cases[] = {
      {directory, "directory"},
      {garbage, "not a database"},
      {fileAsParent, "cannot create directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string error;
    EXPECT_EQ(KeyValueStore::Open(c.path, &error), nullptr);
    EXPECT_NE(error.find("'" + c.path + "'"), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
  // The garbage file is left as it was.
  EXPECT_EQ(std::filesystem::file_size(garbage), 4096u);
}

// A store file that lost its contents: Open names it damaged and leaves it; the replacing
// open moves it (and its log) aside, each time to a new name, and starts an empty store.
TEST(StoreTest, ADamagedFileIsMovedAsideBeforeANewStoreIsMade) {
  enum Damage { kEmpty, kZeroHeader, kZeroPage2, kZeroLastPage };
  struct Case {
    const char* name;
    Damage damage;
  } const cases[] = {
      {"empty file", kEmpty},
      {"zeroed first page", kZeroHeader},
      {"zeroed second page", kZeroPage2},
      {"zeroed last page", kZeroLastPage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir / "store.db";
    {
      auto store = KeyValueStore::Open(path, nullptr);
      ASSERT_TRUE(store);
      // Enough rows for several pages of table and index.
      for (int i = 0; i < 200; ++i) ASSERT_TRUE(store->SetString("item/" + std::to_string(i), std::string(100, 'x')));
    }
    const auto size = std::filesystem::file_size(path);
    ASSERT_GE(size, 3 * 4096u);
    {
      std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
      const std::string zeros(4096, '\0');
      if (c.damage == kZeroHeader) f.seekp(0);
      if (c.damage == kZeroPage2) f.seekp(4096);
      if (c.damage == kZeroLastPage) f.seekp(static_cast<std::streamoff>(size - 4096));
      if (c.damage != kEmpty) f.write(zeros.data(), zeros.size());
    }
    if (c.damage == kEmpty) std::filesystem::resize_file(path, 0);
    const auto damagedSize = std::filesystem::file_size(path);

    std::string error;
    EXPECT_EQ(KeyValueStore::Open(path, &error), nullptr);
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
    EXPECT_EQ(std::filesystem::file_size(path), damagedSize);

    std::string aside;
    auto store = KeyValueStore::OpenReplacingDamaged(path, &error, &aside);
    ASSERT_TRUE(store) << error;
    EXPECT_NE(aside.find(path + ".damaged-1"), std::string::npos) << aside;
    EXPECT_EQ(std::filesystem::file_size(path + ".damaged-1"), damagedSize);
    EXPECT_TRUE(store->All().empty());
    EXPECT_TRUE(store->SetInt("level", 2));
    store.reset();
    // A healthy store is opened as it is.
    store = KeyValueStore::OpenReplacingDamaged(path, &error, &aside);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(aside, "");
    EXPECT_EQ(store->GetInt("level"), 2);
    store.reset();
    // A second damage does not overwrite the first copy.
    std::filesystem::resize_file(path, 0);
    std::filesystem::remove(path + "-wal");
    store = KeyValueStore::OpenReplacingDamaged(path, &error, &aside);
    ASSERT_TRUE(store) << error;
    EXPECT_NE(aside.find(path + ".damaged-2"), std::string::npos) << aside;
    EXPECT_EQ(std::filesystem::file_size(path + ".damaged-1"), damagedSize);
  }
}

TEST(StoreTest, OneSaveFolderLockAtATime) {
  TempDir dir;
  const std::string folder = dir / "save";
  std::string error;
  auto first = SaveFolderLock::Acquire(folder, &error);
  ASSERT_TRUE(first) << error;
  // flock conflicts between two opens even within one process, as between two games.
  EXPECT_EQ(SaveFolderLock::Acquire(folder, &error), nullptr);
  EXPECT_NE(error.find("'" + folder + "' is in use by another game"), std::string::npos) << error;
  first.reset();
  EXPECT_TRUE(SaveFolderLock::Acquire(folder, &error)) << error;
}

// Another connection holds the write lock past the busy timeout: every writer fails, says
// which key, and the stored value stays as it was.
TEST(StoreTest, FailedWriteLogsTheKeyAndReturnsFalse) {
  TempDir dir;
  const std::string path = dir / "store.db";
  std::string error;
  auto store = KeyValueStore::Open(path, &error);
  ASSERT_TRUE(store) << error;
  ASSERT_TRUE(store->SetInt("level", 3));
  store->SetBusyTimeout(20);
  std::vector<std::string> told;
  store->SetOnWriteFailed([&](const std::string& line) { told.push_back(line); });

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  {
    LogCapture log;
    EXPECT_FALSE(store->SetInt("level", 9));
    EXPECT_FALSE(store->SetString("level", "x"));
    EXPECT_FALSE(store->SetFloat("level", 1.0f));
    EXPECT_FALSE(store->DeleteKey("level"));
    EXPECT_EQ(log.lines().size(), 4u);
    for (const auto& line : log.lines()) {
      EXPECT_EQ(line.level, LogLevel::Error);
      EXPECT_NE(line.text.find("'level'"), std::string::npos) << line.text;
    }
    EXPECT_EQ(store->GetInt("level"), 3);
    // The same lines reach whoever shows them to the player.
    ASSERT_EQ(told.size(), 4u);
    for (size_t i = 0; i < told.size(); ++i) EXPECT_EQ(told[i], log.lines()[i].text);
    EXPECT_EQ(store->failedWrites(), 4);
  }
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(store->SetInt("level", 9));
  EXPECT_EQ(store->GetInt("level"), 9);
}

// What the killed writer stores in round i. Sizes vary up to several pages so that a torn
// write would show as a short or mixed value.
std::string Payload(int i) {
  std::string s = "item " + std::to_string(i) + ":";
  const size_t size = 500 + static_cast<size_t>(i * 7919 % 12000);
  while (s.size() < size) s += static_cast<char>('a' + (s.size() + static_cast<size_t>(i)) % 26);
  return s;
}
std::string ItemKey(int i) {
  char key[32];
  std::snprintf(key, sizeof key, "item/%06d", i);
  return key;
}

// Round i writes a new item, rewrites "wallet", sets "counter", then reports i. Every
// reported round must be there whole after the kill; at most one unreported round may have
// landed in part.
[[noreturn]] void KilledWriter(const std::string& path, int reportFd) {
  SetLogToStderr(false);
  std::string error;
  auto store = KeyValueStore::Open(path, &error);
  for (int i = 0; store && i < 1'000'000; ++i) {
    if (!store->SetString(ItemKey(i), Payload(i)) || !store->SetString("wallet", Payload(i)) ||
        !store->SetInt("counter", i))
      break;
    if (write(reportFd, &i, sizeof i) != sizeof i) break;
  }
  const int failed = -1;
  (void)!write(reportFd, &failed, sizeof failed);
  _exit(1);
}

// Kill points: after the first round (nothing has left the log yet), a few dozen rounds in,
// and after the writer has run long enough for background syncs to have moved the log while
// it kept writing.
TEST(StoreTest, SigkillNeverLosesOrTearsAReturnedWrite) {
  struct Case {
    const char* name;
    size_t rounds;
    std::chrono::milliseconds after;
  } const cases[] = {
      {"first round", 1, std::chrono::milliseconds(0)},
      {"sixty rounds", 60, std::chrono::milliseconds(0)},
      {"after background syncs", 60, std::chrono::milliseconds(2500)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir / "store.db";
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      KilledWriter(path, fds[1]);
    }
    close(fds[1]);

    std::vector<int> reported;
    bool killed = false;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, 30'000) <= 0) break;  // a stuck writer fails the test below
      int i;
      if (read(fds[0], &i, sizeof i) != sizeof i) break;  // EOF once the child is gone
      reported.push_back(i);
      if (!killed && reported.size() >= c.rounds && std::chrono::steady_clock::now() - start >= c.after) {
        kill(child, SIGKILL);
        killed = true;
      }
    }
    if (!killed) kill(child, SIGKILL);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(killed) << "the writer stopped after " << reported.size() << " rounds";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_GE(reported.size(), c.rounds);
    for (size_t n = 0; n < reported.size(); ++n) ASSERT_EQ(reported[n], int(n)) << "writer failed";
    // The returned writes were in the log, not yet all in the main file, when the kill came.
    std::error_code ec;
    EXPECT_GT(std::filesystem::file_size(path + "-wal", ec), 0u) << ec.message();

    const int last = reported.back();
    std::string error;
    auto store = KeyValueStore::Open(path, &error);
    ASSERT_TRUE(store) << error;
    for (int i = 0; i <= last; ++i) ASSERT_EQ(store->GetString(ItemKey(i)), Payload(i)) << i;
    // The round after the last report may have landed in part, each value whole or not at all.
    if (store->HasKey(ItemKey(last + 1))) {
      EXPECT_EQ(store->GetString(ItemKey(last + 1)), Payload(last + 1));
    }
    const int counter = store->GetInt("counter", -1);
    EXPECT_TRUE(counter == last || counter == last + 1) << counter;
    const std::string wallet = store->GetString("wallet");
    EXPECT_TRUE(wallet == Payload(last) || wallet == Payload(last + 1));
    EXPECT_FALSE(store->HasKey(ItemKey(last + 2)));
  }
}

// The main file alone, as a power cut that lost the log's unsynced tail would leave it.
std::unique_ptr<KeyValueStore> MainFileOnly(const std::string& path, const std::string& copy) {
  std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
  std::string error;
  auto store = KeyValueStore::Open(copy, &error);
  EXPECT_TRUE(store) << error;
  return store;
}

TEST(StoreTest, SyncPutsEveryReturnedWriteInTheMainFile) {
  TempDir dir;
  const std::string path = dir / "store.db";
  std::string error;
  auto store = KeyValueStore::Open(path, &error);
  ASSERT_TRUE(store) << error;
  ASSERT_TRUE(store->SetInt("gone", 1));
  ASSERT_TRUE(store->Sync());
  // Rounds of writes with a sync after each: the log is moved, started over and moved again.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(store->SetString("current_data", "{\n  \"Ore01\": " + std::to_string(round) + "\n}"));
    ASSERT_TRUE(store->SetInt("level", 4 + round));
    ASSERT_TRUE(store->SetFloat("volume", 0.25f * static_cast<float>(round)));
    ASSERT_TRUE(store->DeleteKey("gone"));
    ASSERT_TRUE(store->Sync());
    auto copy = MainFileOnly(path, dir / "copy.db");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetString("current_data"), "{\n  \"Ore01\": " + std::to_string(round) + "\n}");
    EXPECT_EQ(copy->GetInt("level"), 4 + round);
    EXPECT_EQ(copy->GetFloat("volume"), 0.25f * static_cast<float>(round));
    EXPECT_FALSE(copy->HasKey("gone"));
    EXPECT_EQ(copy->All().size(), 3u);
  }
  EXPECT_TRUE(KeyValueStore::InMemory()->Sync());
}

// Without Sync(), the background thread moves the log into the main file every 2000 writes
// (store.h), and not before.
TEST(StoreTest, WritesReachTheMainFileWithoutAskingForIt) {
  constexpr int kWritesPerMove = 2000;
  TempDir dir;
  const std::string path = dir / "store.db";
  std::string error;
  auto store = KeyValueStore::Open(path, &error);
  ASSERT_TRUE(store) << error;
  for (int i = 1; i < kWritesPerMove; ++i) ASSERT_TRUE(store->SetInt("level", 7 + i % 2));
  // A second and a half: the log has been synced, but it is not the main file's yet.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  {
    auto copy = MainFileOnly(path, dir / "copy.db");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetInt("level", -1), -1);
  }
  ASSERT_TRUE(store->SetInt("level", 7));
  int seen = -1;
  for (int i = 0; i < 300 && seen != 7; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // A copy taken while the move is writing the main file can be torn: look again later.
    std::filesystem::copy_file(path, dir / "copy.db", std::filesystem::copy_options::overwrite_existing);
    std::string error;
    if (auto copy = KeyValueStore::Open(dir / "copy.db", &error)) seen = copy->GetInt("level", -1);
  }
  EXPECT_EQ(seen, 7);
}

// The game quits while the background sync may be mid-round: each store keeps writing for a
// little longer than the sync interval and closes at a different moment of the round.
TEST(StoreTest, ClosingDuringBackgroundSyncsKeepsEveryWrite) {
  TempDir dir;
  const std::string path = dir / "store.db";
  int n = 0;
  for (int open = 0; open < 5; ++open) {
    std::string error;
    auto store = KeyValueStore::Open(path, &error);
    ASSERT_TRUE(store) << error;
    ASSERT_EQ(store->GetInt("counter", -1), n - 1);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000 + 70 * open);
    for (; std::chrono::steady_clock::now() < until; ++n) {
      ASSERT_TRUE(store->SetString(ItemKey(n % 50), Payload(n)));
      ASSERT_TRUE(store->SetInt("counter", n));
    }
  }
  std::string error;
  auto store = KeyValueStore::Open(path, &error);
  ASSERT_TRUE(store) << error;
  EXPECT_EQ(store->GetInt("counter", -1), n - 1);
  for (int i = std::max(0, n - 50); i < n; ++i) EXPECT_EQ(store->GetString(ItemKey(i % 50)), Payload(i)) << i;
}

TEST(StoreTest, DefaultDirectoryFollowsXdgThenHome) {
  auto saved = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  const auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
  struct Case {
    const char* xdg;  // nullptr: unset
    const char* expected;
  } const cases[] = {
      {"/data/xdg", "/data/xdg/orerush"},
      {nullptr, "/home/miner/.local/share/orerush"},
      {"", "/home/miner/.local/share/orerush"},
      {"relative/dir", "/home/miner/.local/share/orerush"},  // not absolute: ignored
  };
  setenv("HOME", "/home/miner", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
    if (c.xdg) setenv("XDG_DATA_HOME", c.xdg, 1); else unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(KeyValueStore::DefaultDirectory(), c.expected);
  }
  auto restore = [](const char* name, const std::optional<std::string>& v) {
    if (v) setenv(name, v->c_str(), 1); else unsetenv(name);
  };
  restore("XDG_DATA_HOME", xdg);
  restore("HOME", home);
  EXPECT_STREQ(KeyValueStore::kFileName, "store.db");
}

}  // namespace
}  // namespace engine

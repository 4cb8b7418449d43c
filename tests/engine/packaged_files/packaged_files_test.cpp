// PackagedFiles: reads delivered on the main thread only from RunPending, refused addresses,
// and destruction with reads still in flight.
#include "engine/packaged_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "engine/log.h"
#include "engine/store/temp_dir.h"

namespace engine {
namespace {

// Drives PackagedFiles against a real temporary directory tree and a MainThreadQueue that the test
// pumps itself. FetchOne issues one read, waits until the queue holds an answer, checks that the
// callback has still not run, then drains the queue and hands back the captured Result. The two
// table tests send their addresses through it one at a time. The destruction test bypasses it,
// since it needs many reads outstanding when the object goes away.
struct Result {
  bool ok = false;
  std::string body;
  std::thread::id thread;
};

class PackagedFilesTest : public ::testing::Test {
 protected:
  // secret.txt lies beside assets/, not in it, so an address that climbs out of the folder points
  // at a file that exists; a refusal there cannot be mistaken for a missing file.
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    std::filesystem::create_directories(dir_ / "assets/Table");
    Write("assets/Table/LevelMap.json", "{\"levels\": []}");
    Write("assets/empty.txt", "");
    Write("secret.txt", "outside the assets");
  }
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }

  // Runs the queue until every fetch has answered; bounded so a lost callback fails, not hangs.
  void Drain(PackagedFiles& files) {
    // At one millisecond per round this gives up after ten seconds or somewhat more. Idle is asked
    // again after RunPending so that the last answer does not cost another sleep.
    for (int i = 0; i < 10'000 && !files.Idle(); ++i) {
      queue_.RunPending();
      if (!files.Idle()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // Fetches and checks the answer is not given inside Fetch, nor before RunPending.
  std::optional<Result> FetchOne(PackagedFiles& files, const std::string& url) {
    std::optional<Result> got;
    files.Fetch(url, [&got](bool ok, std::string body) {
      got = Result{ok, std::move(body), std::this_thread::get_id()};
    });
    EXPECT_FALSE(got) << "answered inside Fetch";
    EXPECT_FALSE(files.Idle());
    // Waits for the answer to be queued, so the check below covers the moment when it is ready but
    // not yet delivered.
    for (int i = 0; i < 10'000 && !queue_.HasPending(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(got) << "answered before RunPending";
    Drain(files);
    EXPECT_TRUE(files.Idle());
    // Stays empty if the callback never ran, which the callers catch with ASSERT_TRUE before they
    // dereference it.
    return got;
  }

  testing::TempDir dir_;
  MainThreadQueue queue_;
};

TEST_F(PackagedFilesTest, ReadsArriveOnTheMainThreadFromRunPending) {
  PackagedFiles files(dir_.path(), queue_);
  EXPECT_EQ(files.Address("Table/LevelMap.json"),
            "jar:file://" + dir_.path() + "!/assets/Table/LevelMap.json");
  struct Case {
    std::string url;
    std::string body;
  } const cases[] = {
      {files.Address("Table/LevelMap.json"), "{\"levels\": []}"},
      {files.Address("./Table/../empty.txt"), ""},
      {"file://" + (dir_ / "secret.txt"), "outside the assets"},  // plain files are not fenced
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const auto got = FetchOne(files, c.url);
    ASSERT_TRUE(got);
    // An empty file is a success with an empty body, so ok has to be checked apart from the text.
    EXPECT_TRUE(got->ok);
    EXPECT_EQ(got->body, c.body);
    EXPECT_EQ(got->thread, std::this_thread::get_id());
  }
}

TEST_F(PackagedFilesTest, RefusedAndMissingGiveErrAndAWarning) {
  PackagedFiles files(dir_.path(), queue_);
  const std::string jar = "jar:file://" + dir_.path();
  const std::string cases[] = {
      files.Address("Table/Missing.json"),
      files.Address("Table"),                    // a directory
      files.Address("../secret.txt"),            // escapes assets/
      files.Address("Table/../../secret.txt"),
      jar + "!/secret.txt",                      // inside the data path, outside assets/
      jar + "!/assets",                          // the folder itself
      jar + "!//" + dir_.path() + "/secret.txt", // absolute entry
      jar + "/assets/..!/assets/../../secret.txt",
      "jar:file:///etc!/assets/passwd",          // someone else's archive
      jar + "/assets/Table/LevelMap.json",       // no "!/"
      "http://127.0.0.1/assets/x.json",
      "https://127.0.0.1/assets/x.json",
      "jar:http://127.0.0.1/a.jar!/assets/x",
      "file://relative/secret.txt",
      dir_ / "secret.txt",                       // no scheme
  };
  for (const std::string& url : cases) {
    SCOPED_TRACE(url);
    LogCapture log;
    const auto got = FetchOne(files, url);
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->ok);
    EXPECT_EQ(got->body, "err");
    EXPECT_TRUE(log.Contains("'" + url + "'", LogLevel::Warning));
  }
}

TEST_F(PackagedFilesTest, DestructionFinishesReadsAndPostsNothingAfter) {
  constexpr int kReads = 40;
  int answered = 0, ok = 0;
  {
    // The inner scope ends the object's life before the checks, while the queue and the counters
    // that the callbacks capture by reference live on.
    PackagedFiles files(dir_.path(), queue_);
    for (int i = 0; i < kReads; ++i)
      files.Fetch(files.Address("Table/LevelMap.json"), [&](bool good, std::string body) {
        ++answered;
        ok += good && body == "{\"levels\": []}";
      });
  }  // joins the worker with reads still queued
  EXPECT_EQ(answered, 0);
  // Every read has posted exactly one callback by the time the destructor returns, so a single
  // RunPending call delivers all 40.
  EXPECT_EQ(queue_.RunPending(), size_t(kReads));
  EXPECT_EQ(answered, kReads);
  EXPECT_EQ(ok, kReads);
  // Gives a late post from a leftover thread time to show up before the queue is checked.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(queue_.HasPending());
}

}  // namespace
}  // namespace engine

// Util's operations and their exact rules.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/clipboard.h"
#include "game/core/util.h"
#include "game_fixture.h"

namespace game {
namespace {

using engine::Vec3;
using testing::GameFixture;

// Checks Util's helpers against exact expected values. Sums, text and list helpers are judged
// straight from what they return, while delays, flights and file fetches answer through callbacks,
// so those tests step frames through the fixture until the answer is due. Each test builds a
// GameFixture before asking for the Util singleton, because a session brings fresh singletons with
// it.
TEST(UtilTest, Count2dAngleCoversEveryQuadrantAndAxis) {
  GameFixture g;
  Util& u = Util::Instantce();
  struct Case {
    float x2, y2;
    double degrees;
  };
  // Angles run from just above -90 up to 270 and are not wrapped: down-right is -45, down-left is
  // 225, and straight down is 270 rather than -90. Two equal points give 0.
  const Case cases[] = {{1, 1, 45},   {1, -1, -45}, {1, 0, 0},   {-1, 1, 135}, {-1, -1, 225},
                        {-1, 0, 180}, {0, 1, 90},   {0, -1, 270}, {0, 0, 0}};
  for (const Case& c : cases) EXPECT_NEAR(u.Count2dAngle(0, 0, c.x2, c.y2), c.degrees, 1e-9) << c.x2 << "," << c.y2;
  EXPECT_NEAR(u.digitalAngleToRadian(180), M_PI, 1e-12);
  EXPECT_FLOAT_EQ(u.countPointDis(0, 0, 0, 3, 4, 0), 5);
}

TEST(UtilTest, TransformPosTruncatesHalfSizes) {
  GameFixture g;
  Util& u = Util::Instantce();
  Vec3 p = u.TransformPos({3, 0.5f, 0}, 7, 5);  // w2 = 3, h2 = 2
  EXPECT_EQ(p, Vec3(0, 0.5f, 2));
  // With even sizes x is 0 - 4 = -4 and z is 2 - 4 = -2: x is shifted by half the width, z is
  // flipped about half the height, and y passes through.
  EXPECT_EQ(u.TransformPos({0, 0, 4}, 8, 4), Vec3(-4, 0, -2));
}

TEST(UtilTest, BezierPathHasFivePointsEndingAtTheEnd) {
  GameFixture g;
  Util& u = Util::Instantce();
  auto path = u.Bezier2Path({0, 0, 0}, {1, 2, 0}, {2, 0, 0});
  ASSERT_EQ(path.size(), 5u);
  EXPECT_NEAR(glm::length(path.back() - Vec3(2, 0, 0)), 0, 1e-6);
  // Index 1 at t = 0.4 fits steps of 0.2 that leave out the start point. Both ends have y = 0, so
  // just the control point's term remains: 0.96.
  EXPECT_NEAR(path[1].y, 2 * 0.4 * 0.6 * 2, 1e-6);  // t = 0.4
}

TEST(UtilTest, FormatTimeAndTimestampRounding) {
  GameFixture g;
  Util& u = Util::Instantce();
  // The fraction is cut, not rounded, or 59.9 would show as a full minute.
  EXPECT_EQ(u.formatTime(59.9f), "00:59");
  EXPECT_EQ(u.formatTime(600), "10:00");
  EXPECT_EQ(u.formatTime(61), "01:01");
  EXPECT_EQ(Util::RoundMillisToSeconds(1500), 2);  // halves to even
  EXPECT_EQ(Util::RoundMillisToSeconds(2500), 2);
  EXPECT_EQ(Util::RoundMillisToSeconds(2501), 3);
  EXPECT_EQ(Util::RoundMillisToSeconds(2499), 2);
  // The two clocks are read at different moments, so a small gap is allowed.
  EXPECT_NEAR(static_cast<double>(u.GetTimestampToSeconds()), static_cast<double>(std::time(nullptr)), 2);
}

TEST(UtilTest, OutoforderSmallLists) {
  GameFixture g;
  Util& u = Util::Instantce();
  std::vector<int> one{7};
  EXPECT_EQ(u.Outoforder(one), std::vector<int>{7});
  // A fair shuffle of two would give {2, 1} by luck half of the time; twenty in a row shows that
  // the swap is certain.
  for (int i = 0; i < 20; ++i) {
    std::vector<int> two{1, 2};
    EXPECT_EQ(u.Outoforder(two), (std::vector<int>{2, 1}));
  }
  std::vector<int> many{1, 2, 3, 4, 5, 6};
  u.Outoforder(many);
  // Sorting removes the unknown order and leaves the question of whether an element was lost or
  // doubled.
  std::sort(many.begin(), many.end());
  EXPECT_EQ(many, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST(UtilTest, CopyListTitleCasesIdsAndAppendListAppends) {
  GameFixture g;
  Util& u = Util::Instantce();
  auto copy = u.CopyList({{"ORE01", 3}, {"ore02", 4}, {"Ore16", 0}, {"ORE01X", 1}});
  // The entry with a count of 0 must be copied too.
  ASSERT_EQ(copy.size(), 4u);
  EXPECT_EQ(copy[0].id, "Ore01");
  EXPECT_EQ(copy[1].id, "Ore02");
  EXPECT_EQ(copy[1].count, 4);
  EXPECT_EQ(copy[2].id, "Ore16");
  EXPECT_EQ(copy[3].id, "Ore01x");  // a digit does not start a word
  std::vector<std::string> a{"x"};
  EXPECT_EQ(u.AppendList(a, {"y", "z"}), (std::vector<std::string>{"x", "y", "z"}));
  u.systemCopyBuffer("code-123");
  EXPECT_EQ(engine::Clipboard::GetText(), "code-123");
}

TEST(UtilTest, DelayTimeRunsInGameTime) {
  GameFixture g;
  Util& u = Util::Instantce();
  int calls = 0;
  u.DelayTime(0.5f, [&] { ++calls; });
  u.DelayTime(0.1f, nullptr);  // nothing happens
  g.world->time().timeScale = 0;
  g.Frames(60);
  EXPECT_EQ(calls, 0);
  g.world->time().timeScale = 1;
  // Twenty frames are 0.33 s of game time, short of 0.5 s; the next twenty reach 0.67 s. The sixty
  // frames at time scale 0 must not count.
  g.Frames(20);
  EXPECT_EQ(calls, 0);
  g.Frames(20);
  EXPECT_EQ(calls, 1);
}

TEST(UtilTest, DoBezierAnimFliesToTheEndAndCallsBack) {
  GameFixture g;
  engine::GameObject& ore = g.world->CreateObject("ore");
  bool done = false;
  Util::Instantce().DoBezierAnim(ore, {0, 0, 0}, {0, 3, 0}, {2, 0, 2}, 0.3f, [&] { done = true; });
  // The flight takes 18 frames; the rest is margin.
  g.Frames(30);
  EXPECT_TRUE(done);
  EXPECT_NEAR(glm::length(ore.transform().position() - Vec3(2, 0, 2)), 0, 1e-5);
}

// Runs each fetch as a task of this component and keeps the replies in order of arrival. The
// callback holds this, so the object must outlive its fetches.
struct Fetcher : engine::Component {
  std::vector<std::pair<bool, std::string>> replies;
  void Get(const std::string& url) {
    StartTask(Util::Instantce().GetFileIenum(url, [this](bool ok, std::string body) {
      replies.emplace_back(ok, std::move(body));
    }));
  }
};

TEST(UtilTest, FileFetchAnswersOnTheMainThread) {
  namespace fs = std::filesystem;
  // The process id keeps test runs at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("orerush-util-" + std::to_string(::getpid()));
  fs::create_directories(dir / "assets/Table");
  std::ofstream(dir / "assets/Table/x.json") << "[1]";
  GameFixture g;
  // The session was built on the old reader, so it goes before that reader is replaced.
  g.session = nullptr;
  g.files = std::make_unique<engine::PackagedFiles>(dir.string(), g.world->mainThread());
  g.session = std::make_unique<GameSession>(*g.world, *g.store, *g.files);
  EXPECT_EQ(Util::Instantce().getUri("Table/x.json"), "jar:file://" + dir.string() + "!/assets/Table/x.json");

  auto& f = g.world->CreateObject("f").AddComponent<Fetcher>();
  f.Get(Util::Instantce().getUri("Table/x.json"));
  f.Get(Util::Instantce().getUri("Table/missing.json"));
  EXPECT_TRUE(f.replies.empty());  // never inside the call
  for (int i = 0; i < 100 && f.replies.size() < 2; ++i) {
    g.Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(f.replies.size(), 2u);
  // The two reads may finish in either order; sorting puts the false reply first.
  std::sort(f.replies.begin(), f.replies.end());
  EXPECT_EQ(f.replies[0], (std::pair<bool, std::string>{false, "err"}));
  EXPECT_EQ(f.replies[1], (std::pair<bool, std::string>{true, "[1]"}));
  // The reader must be gone before its folder is deleted. The fixture's destructor repeats this
  // call harmlessly on empty pointers.
  g.TearDown();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace game

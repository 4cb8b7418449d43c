// Pathfinder: when answers arrive, cancellation and owners, the frame budget, and the
// navigation-surface switches.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/pathfinding.h"
#include "engine/world.h"

namespace engine {
namespace {

class PathfinderTest : public ::testing::Test {
 protected:
  PathfinderTest() { pf.grid().Resize(Vec3(0), 12, 12, 1.f); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.f / 60);
  }
  int frame() const { return static_cast<int>(world.time().frameCount); }

  World world;
  Pathfinder& pf = world.AddSystem<Pathfinder>(world);
  const Vec3 a{-5.2f, 0.5f, -5.1f};
  const Vec3 b{4.6f, 0, 3.3f};
};

// Requests from an Update hook, and again from inside its own answer.
struct Requester : Component {
  Pathfinder* pf = nullptr;
  Vec3 from{0}, to{0};
  bool requested = false, insideCall = false, answeredInsideCall = false;
  std::vector<int> requestFrames, answerFrames;
  int updatesSeen = 0, updatesAtFirstAnswer = -1;
  Path first;

  void Ask() {
    requestFrames.push_back(static_cast<int>(world().time().frameCount));
    insideCall = true;
    pf->RequestPath(from, to, [this](const Path& p) { Answered(p); }, WeakRef<Object>(this));
    insideCall = false;
  }
  void Answered(const Path& p) {
    answeredInsideCall |= insideCall;
    answerFrames.push_back(static_cast<int>(world().time().frameCount));
    if (answerFrames.size() == 1) {
      first = p;
      updatesAtFirstAnswer = updatesSeen;
      Ask();  // a request from a callback waits for the next frame
    }
  }
  void Update() override {
    ++updatesSeen;
    if (!requested) {
      requested = true;
      Ask();
    }
  }
};

TEST_F(PathfinderTest, AnswersAtTheStartOfTheNextFrameNeverInsideTheCall) {
  auto& r = world.CreateObject("agent").AddComponent<Requester>();
  r.pf = &pf;
  r.from = a;
  r.to = b;
  Frames(4);
  ASSERT_EQ(r.answerFrames.size(), 2u);
  EXPECT_FALSE(r.answeredInsideCall);
  // frameCount counts completed frames: a request in frame k is answered in frame k + 1,
  // before that frame's Update.
  EXPECT_EQ(r.answerFrames[0], r.requestFrames[0] + 1);
  EXPECT_EQ(r.updatesAtFirstAnswer, 1);
  EXPECT_EQ(r.answerFrames[1], r.requestFrames[1] + 1);
  EXPECT_EQ(r.first.status, PathStatus::Complete);
  ASSERT_FALSE(r.first.waypoints.empty());
  EXPECT_EQ(r.first.waypoints.front(), a);
  EXPECT_EQ(pf.pendingCount(), 0u);

  // Between frames (scene building): answered by the next Step, not before.
  bool answered = false;
  PathRequest req = pf.RequestPath(a, b, [&](const Path&) { answered = true; });
  EXPECT_FALSE(answered);
  EXPECT_TRUE(pf.IsPending(req));
  Frames(1);
  EXPECT_TRUE(answered);
  EXPECT_FALSE(pf.IsPending(req));
}

TEST_F(PathfinderTest, CancelledAndOrphanedRequestsNeverCallBack) {
  std::vector<std::string> calls;
  auto note = [&](std::string name) { return [&calls, name](const Path&) { calls.push_back(name); }; };

  PathRequest cancelled = pf.RequestPath(a, b, note("cancelled"));
  PathRequest stale = cancelled;
  EXPECT_TRUE(pf.Cancel(cancelled));
  EXPECT_FALSE(cancelled);
  EXPECT_FALSE(pf.Cancel(stale));

  PathRequest later;
  PathRequest reused = pf.RequestPath(a, b, [&](const Path&) {
    calls.push_back("first");
    EXPECT_FALSE(pf.IsPending(reused));  // already answered inside its own callback
    EXPECT_TRUE(pf.Cancel(later));
  });
  EXPECT_EQ(reused.index, stale.index);  // the slot came back with a new generation
  EXPECT_FALSE(pf.IsPending(stale));
  later = pf.RequestPath(a, b, note("later"));

  GameObject& owner = world.CreateObject("owner");
  PathRequest orphan = pf.RequestPath(a, b, note("orphan"), WeakRef<Object>(owner));
  world.Destroy(owner);
  EXPECT_FALSE(pf.IsPending(orphan));

  Frames(2);
  EXPECT_EQ(calls, std::vector<std::string>{"first"});
  EXPECT_EQ(pf.pendingCount(), 0u);
}

TEST_F(PathfinderTest, FrameBudgetSpreadsSearchesInOrder) {
  pf.grid().Resize(Vec3(0), 40, 40, 1.f);
  pf.SetFrameBudget(10);  // each search below closes far more than 10 nodes
  std::vector<int> order;
  for (int i = 0; i < 3; ++i)
    pf.RequestPath(Vec3(-19, 0, -19), Vec3(19, 0, 19 - i), [&order, i](const Path& p) {
      EXPECT_GT(p.expandedNodes, 10);
      order.push_back(i);
    });
  Frames(1);
  EXPECT_EQ(order, std::vector<int>{0});
  Frames(1);
  EXPECT_EQ(order, (std::vector<int>{0, 1}));
  Frames(1);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST_F(PathfinderTest, ABudgetSpentExactlyEndsTheFramesSearches) {
  Path probe;
  ASSERT_EQ(pf.FindPath(a, b, probe), PathStatus::Complete);
  const int cost = probe.expandedNodes;  // what one of the searches below closes
  ASSERT_GT(cost, 1);
  struct Case {
    int budget;
    int firstFrame;  // answers in the first frame, of three requests
  };
  const Case cases[] = {{cost - 1, 1}, {cost, 1}, {cost + 1, 2}, {2 * cost, 2}, {2 * cost + 1, 3}};
  for (const Case& c : cases) {
    pf.SetFrameBudget(c.budget);
    int answered = 0;
    for (int i = 0; i < 3; ++i) pf.RequestPath(a, b, [&](const Path&) { ++answered; });
    Frames(1);
    EXPECT_EQ(answered, c.firstFrame) << "budget " << c.budget << " for searches of " << cost;
    Frames(3);
    EXPECT_EQ(answered, 3);
  }
}

TEST_F(PathfinderTest, SurfaceBakeAndRemoveMapOntoTheGrid) {
  {
    LogCapture log;
    pf.Rescan();
    EXPECT_TRUE(log.Contains("no scan source", LogLevel::Warning));
  }
  int scans = 0;
  // A wall across x = 0 with a gap at the top row.
  pf.SetScanSource([&](GridGraph& g) {
    ++scans;
    g.Scan(std::vector<NavBox>{{Vec3(0.5f, 0, -0.5f), Vec3(0.5f, 1, 5.5f)}});
  });
  pf.BakeSurface();
  EXPECT_EQ(scans, 1);
  EXPECT_EQ(pf.grid().blockedCount(), 11);

  Path path;
  ASSERT_EQ(pf.FindPath(a, b, path), PathStatus::Complete);
  EXPECT_GT(path.length, 16.f);  // round the wall's end, not straight through (~13.9)

  pf.RemoveSurface();
  EXPECT_FALSE(pf.hasSurface());
  EXPECT_EQ(pf.grid().blockedCount(), 0);
  EXPECT_EQ(pf.FindPath(a, b, path), PathStatus::None);
  PathStatus async = PathStatus::Complete;
  pf.RequestPath(a, b, [&](const Path& p) { async = p.status; });
  Frames(1);
  EXPECT_EQ(async, PathStatus::None);

  pf.BakeSurface();
  EXPECT_EQ(scans, 2);
  EXPECT_TRUE(pf.hasSurface());
  EXPECT_EQ(pf.FindPath(a, b, path), PathStatus::Complete);
  pf.Rescan();
  EXPECT_EQ(scans, 3);
}

}  // namespace
}  // namespace engine

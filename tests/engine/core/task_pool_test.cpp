// Task frames from the free lists: frames of many sizes reused across rounds keep their
// values, and tasks stopped or started from a frame's destructors (also while the world is
// torn down) neither run again nor leak.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "engine/world.h"

namespace engine {
namespace {

struct Host : Component {};

// Frame memory by hand: live blocks never overlap whatever their size class, and (when
// frames are pooled) a freed block serves the next frame of its class.
TEST(TaskFrames, BlocksOfEverySizeClassStayApartAndAreReused) {
  const size_t sizes[] = {1, 63, 64, 65, 128, 129, 700, 2047, 2048, 2049, 5000};
  std::vector<std::pair<unsigned char*, size_t>> live;
  for (int round = 0; round < 3; ++round) {
    for (size_t s : sizes)
      for (int copy = 0; copy < 3; ++copy) {
        auto* p = static_cast<unsigned char*>(detail::TaskFrameAllocate(s));
        std::memset(p, static_cast<int>(live.size() & 0xff), s);
        live.push_back({p, s});
      }
    for (size_t i = 0; i < live.size(); ++i)
      for (size_t k = 0; k < live[i].second; ++k) ASSERT_EQ(live[i].first[k], i & 0xff) << "block " << i << " byte " << k;
    // Free every other block, so the next round mixes recycled and new ones.
    std::vector<std::pair<unsigned char*, size_t>> keep;
    for (size_t i = 0; i < live.size(); ++i)
      if (i % 2)
        detail::TaskFrameFree(live[i].first, live[i].second);
      else
        keep.push_back(live[i]);
    live.swap(keep);
    for (size_t i = 0; i < live.size(); ++i) std::memset(live[i].first, static_cast<int>(i & 0xff), live[i].second);
  }
  for (auto& [p, s] : live) detail::TaskFrameFree(p, s);
#if !defined(__SANITIZE_ADDRESS__)
  void* a = detail::TaskFrameAllocate(100);
  detail::TaskFrameFree(a, 100);
  EXPECT_EQ(detail::TaskFrameAllocate(120), a);  // same 64-byte class
  detail::TaskFrameFree(a, 120);
#endif
}

// A task whose frame holds N words across its suspensions: a frame reused while still live,
// or handed out twice, shows as a wrong word.
template <size_t N>
Task Hold(uint32_t seed, int frames, int* bad, int* finished) {
  std::array<uint32_t, N> words;
  for (size_t i = 0; i < N; ++i) words[i] = seed * 2654435761u + static_cast<uint32_t>(i);
  for (int f = 0; f < frames; ++f) {
    co_await NextFrame{};
    for (size_t i = 0; i < N; ++i)
      if (words[i] != seed * 2654435761u + static_cast<uint32_t>(i)) ++*bad;
  }
  ++*finished;
}

using Starter = Task (*)(uint32_t, int, int*, int*);
constexpr Starter kStarters[] = {Hold<1>, Hold<12>, Hold<40>, Hold<100>, Hold<300>, Hold<700>};

TEST(TaskFrames, ManyTasksOfMixedSizesKeepTheirValuesAcrossReuse) {
  World world;
  Host& host = world.CreateObject("host").AddComponent<Host>();
  std::mt19937 rng(1234);
  int bad = 0, finished = 0, started = 0;
  for (int round = 0; round < 6; ++round) {
    for (int i = 0; i < 120; ++i) {
      Starter s = kStarters[rng() % std::size(kStarters)];
      host.StartTask(s(static_cast<uint32_t>(rng()), 1 + static_cast<int>(rng() % 5), &bad, &finished));
      ++started;
    }
    // Some stop early, so frames come back in a mixed order.
    world.Step(0.02f);
    world.Step(0.02f);
  }
  for (int i = 0; i < 6; ++i) world.Step(0.02f);
  EXPECT_EQ(bad, 0);
  EXPECT_EQ(finished, started);
  EXPECT_EQ(world.taskCount(), 0u);
}

// Counts live frames through a local whose destructor also runs an action.
struct Guard {
  int* live;
  std::function<void()> onEnd;
  Guard(int* l, std::function<void()> f) : live(l), onEnd(std::move(f)) { ++*live; }
  ~Guard() {
    --*live;
    if (onEnd) onEnd();
  }
};

Task Guarded(int* live, std::function<void()> onEnd, int* steps, int frames) {
  Guard g(live, std::move(onEnd));
  for (int i = 0; i < frames; ++i) {
    ++*steps;
    co_await NextFrame{};
  }
}

class TaskDestructorTest : public ::testing::Test {
 protected:
  std::unique_ptr<World> world = std::make_unique<World>();
  Host& host = world->CreateObject("host").AddComponent<Host>();
  int live = 0;
};

TEST_F(TaskDestructorTest, StopFromADestructorEndsTheOtherTaskBeforeItRunsAgain) {
  int victimSteps = 0, killerSteps = 0;
  TaskId victim = host.StartTask(Guarded(&live, nullptr, &victimSteps, 1000));
  TaskId killer = host.StartTask(Guarded(&live, [&] { host.StopTask(victim); }, &killerSteps, 1000));
  world->Step(0.02f);
  EXPECT_EQ(victimSteps, 2);
  host.StopTask(killer);
  EXPECT_EQ(world->taskCount(), 0u);
  for (int i = 0; i < 3; ++i) world->Step(0.02f);
  EXPECT_EQ(victimSteps, 2);
  EXPECT_EQ(killerSteps, 2);
  EXPECT_EQ(live, 0);  // the victim's frame went with the next sweep
}

TEST_F(TaskDestructorTest, StartFromADestructorRunsTheNewTask) {
  struct Case {
    const char* name;
    std::function<void(World&, Host&, TaskId)> end;  // ends the first task
  };
  const Case cases[] = {
      {"stopped", [](World&, Host& h, TaskId id) { h.StopTask(id); }},
      {"stopped by owner", [](World&, Host& h, TaskId) { h.StopAllTasks(); }},
      {"finished", [](World& w, Host&, TaskId) { w.Step(0.02f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int firstSteps = 0, nextSteps = 0;
    TaskId first = host.StartTask(Guarded(&live, [&] {
      host.StartTask(Guarded(&live, nullptr, &nextSteps, 3));
    }, &firstSteps, 1));
    c.end(*world, host, first);
    EXPECT_EQ(nextSteps, 1);  // ran to its first suspension at once
    for (int i = 0; i < 5; ++i) world->Step(0.02f);
    EXPECT_EQ(nextSteps, 3);
    EXPECT_EQ(live, 0);
    EXPECT_EQ(world->taskCount(), 0u);
  }
}

// World teardown destroys every frame, including frames of tasks started or stopped by the
// destructors it runs (a short chain of replacements here).
TEST_F(TaskDestructorTest, TeardownDestroysFramesStartedAndStoppedByDestructors) {
  int steps = 0;
  std::function<void(int)> chain = [&](int depth) {
    if (depth == 0) return;
    host.StartTask(Guarded(&live, [&, depth] { chain(depth - 1); }, &steps, 1000));
  };
  chain(4);
  TaskId victim = host.StartTask(Guarded(&live, nullptr, &steps, 1000));
  host.StartTask(Guarded(&live, [&, victim] { host.StopTask(victim); }, &steps, 1000));
  world->Step(0.02f);
  EXPECT_EQ(live, 3);
  world.reset();
  EXPECT_EQ(live, 0);
}

}  // namespace
}  // namespace engine

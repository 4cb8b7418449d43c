// The frame governor: when it lowers multisampling, and when it leaves it alone.
#include <gtest/gtest.h>

#include "platform/gl/frame_governor.h"

namespace engine::gl {
namespace {

// Each case feeds a fresh governor one constant frame time. From 4 samples, the first full window
// of long frames gives 2 and the second gives 0, with no stop at 1.
TEST(FrameGovernor, HalvesSamplesOnlyAfterAFullWindowOfLongFrames) {
  // Case lengths are built from this constant, so the table still holds if the window size
  // changes.
  constexpr int kWindow = FrameGovernor::kWindowFrames;
  constexpr double kLong = 1.0 / 30, kShort = 1.0 / 60, kPause = 1.0;
  struct Case {
    const char* what;
    int samples;
    double frame;
    int frames;
    int expected;
  };
  const Case cases[] = {
      {"long frames, one window short of a decision", 4, kLong, kWindow - 1, 4},
      {"long frames, one window", 4, kLong, kWindow, 2},
      {"long frames, two windows", 4, kLong, 2 * kWindow, 0},
      {"long frames, many windows: never below off", 4, kLong, 10 * kWindow, 0},
      {"frames at 60 fps", 4, kShort, 10 * kWindow, 4},
      {"pauses are not frames", 4, kPause, 10 * kWindow, 4},
      {"already off", 0, kLong, 10 * kWindow, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrameGovernor g(c.samples);
    int samples = c.samples;
    // Only the last return value is kept; it must agree with samples() below.
    for (int i = 0; i < c.frames; ++i) samples = g.Frame(c.frame);
    EXPECT_EQ(samples, c.expected);
    EXPECT_EQ(g.samples(), c.expected);
  }
}

TEST(FrameGovernor, AWindowIsJudgedByItsAverageAndNeverRaisesAgain) {
  FrameGovernor g(4);
  // Half the window at 30 fps, half at 80: 23 ms on average, under the long-frame mark.
  for (int i = 0; i < FrameGovernor::kWindowFrames; ++i) g.Frame(i % 2 ? 1.0 / 30 : 1.0 / 80);
  // The loop filled exactly one window, so this checks a decision already taken, and the 50 ms
  // frames below start a new window.
  EXPECT_EQ(g.samples(), 4);
  for (int i = 0; i < FrameGovernor::kWindowFrames; ++i) g.Frame(1.0 / 20);
  EXPECT_EQ(g.samples(), 2);
  // Five windows of 8.3 ms frames would give ample chance to go back to 4.
  for (int i = 0; i < 5 * FrameGovernor::kWindowFrames; ++i) g.Frame(1.0 / 120);
  EXPECT_EQ(g.samples(), 2);
}

}  // namespace
}  // namespace engine::gl

// FrameGovernor: lowers the window's multisampling when frames keep running long.
//
// Fed the wall time of each presented frame. Once a full window of kWindowFrames frames
// averages over kLongFrameSeconds, it asks for half the samples (4 -> 2 -> 0) and starts a
// new window; it never raises them again, so the picture does not flicker between levels.
// Frames after a pause (over kGapSeconds: minimised, a breakpoint, a level build) are left
// out. Pure logic, no GL: the window host applies what it says.
#pragma once

namespace engine::gl {

class FrameGovernor {
 public:
  static constexpr int kWindowFrames = 90;
  static constexpr double kLongFrameSeconds = 1.0 / 40;  // under 40 fps on average
  static constexpr double kGapSeconds = 0.25;

  explicit FrameGovernor(int samples) : samples_(samples) {}

  // Adds one frame; returns the samples to use from the next frame on.
  int Frame(double seconds) {
    if (samples_ <= 0 || seconds > kGapSeconds) return samples_;
    total_ += seconds;
    if (++frames_ < kWindowFrames) return samples_;
    if (total_ / frames_ > kLongFrameSeconds) samples_ = samples_ > 2 ? samples_ / 2 : 0;
    total_ = 0;
    frames_ = 0;
    return samples_;
  }
  int samples() const { return samples_; }

 private:
  int samples_;
  int frames_ = 0;
  double total_ = 0;
};

}  // namespace engine::gl

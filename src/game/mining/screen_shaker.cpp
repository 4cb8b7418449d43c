#include "game/mining/screen_shaker.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/world.h"
#include "game/mining/barrel.h"
#include "game/mining/mining_block.h"

namespace game {

void ScreenShaker::Start() {
  if (shakingCameras.empty())
    if (engine::Camera* main = engine::Camera::Main(world())) shakingCameras.emplace_back(main);
  for (const auto& cam : shakingCameras)
    if (cam.Get()) noises_.push_back(cam);
  if (!noises_.empty() && hittingBlocks)
    hitSubscription_ = MiningBlock::OnBlockHit.Subscribe([this](MiningBlock& b) { OnBlockHit(b); });
  if (!noises_.empty())
    blastSubscription_ = Barrel::OnBlast.Subscribe([this](Barrel& b) { OnBlast(b.transform().position()); });
}

void ScreenShaker::OnDestroy() {
  hitSubscription_ = {};
  blastSubscription_ = {};
}

float ScreenShaker::BlastGain() const {
  if (blastStart_ < 0 || blastTime <= 0) return 0;
  const double t = (world().time().time - blastStart_) / blastTime;
  return t >= 1 ? 0.f : blastGain_ * static_cast<float>(1 - t);
}

void ScreenShaker::SetGain(float gain) {
  hitGain_ = gain;
  const float g = std::max(gain, BlastGain());
  for (const auto& ref : noises_)
    if (engine::Camera* cam = ref.Get()) cam->shakeAmplitude = g;
}

void ScreenShaker::OnBlast(const engine::Vec3& at) {
  const engine::Vec3 me = transform().position();
  const float d = std::sqrt((at.x - me.x) * (at.x - me.x) + (at.z - me.z) * (at.z - me.z));
  const float near = blastReach > 0 ? std::clamp(1.f - d / blastReach, 0.f, 1.f) : 1.f;
  // A nearer blast while one still shakes takes over; a farther one does not calm it.
  if (near * blastIntensity < BlastGain()) return;
  blastGain_ = near * blastIntensity;
  blastStart_ = world().time().time;
  SetGain(hitGain_);
}

void ScreenShaker::OnBlockHit(MiningBlock& /*block*/) {
  SetGain(intensity);
  const double at = world().time().time + time;
  // One swing hits many blocks in the same frame: one reset serves them all.
  if (pending_ > 0 && resets_[(head_ + pending_ - 1) % kPending] >= at) return;
  if (pending_ == kPending) return;  // full: an older reset ends this shake a little sooner
  resets_[(head_ + pending_) % kPending] = at;
  ++pending_;
}

void ScreenShaker::Update() {
  const double now = world().time().time;
  while (pending_ > 0 && resets_[head_] <= now) {
    SetGain(0);
    head_ = (head_ + 1) % kPending;
    --pending_;
  }
  if (blastStart_ >= 0) {
    SetGain(hitGain_);
    if (BlastGain() <= 0) blastStart_ = -1;  // the fade is over: back to the hits alone
  }
}

}  // namespace game

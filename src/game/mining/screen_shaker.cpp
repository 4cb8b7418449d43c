#include "game/mining/screen_shaker.h"

#include "engine/camera.h"
#include "engine/world.h"
#include "game/mining/mining_block.h"

namespace game {

void ScreenShaker::Start() {
  if (shakingCameras.empty())
    if (engine::Camera* main = engine::Camera::Main(world())) shakingCameras.emplace_back(main);
  for (const auto& cam : shakingCameras)
    if (cam.Get()) noises_.push_back(cam);
  if (!noises_.empty() && hittingBlocks)
    hitSubscription_ = MiningBlock::OnBlockHit.Subscribe([this](MiningBlock& b) { OnBlockHit(b); });
}

void ScreenShaker::OnDestroy() { hitSubscription_ = {}; }

void ScreenShaker::SetGain(float gain) {
  for (const auto& ref : noises_)
    if (engine::Camera* cam = ref.Get()) cam->shakeAmplitude = gain;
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
}

}  // namespace game

// The soft additive sparks that rise off the character while a buff or a skill runs.
#pragma once

#include "engine/game_object.h"
#include "engine/particles.h"

namespace game {

// A stream of `rate` small sparks a second on `obj`, fading from `from` to `to`, at most
// `maxParticles` alive (the storage reserved up front).
inline engine::ParticleSystem& AddGlowSparks(engine::GameObject& obj, float rate, const engine::Color& from,
                                             const engine::Color& to, int maxParticles) {
  auto& ps = obj.AddComponent<engine::ParticleSystem>();
  ps.rateOverTime = rate;
  ps.maxParticles = maxParticles;
  ps.startLifetimeMin = 0.5f, ps.startLifetimeMax = 0.9f;
  ps.startSpeedMin = 0.4f, ps.startSpeedMax = 1.0f;
  ps.startSizeMin = 0.08f, ps.startSizeMax = 0.16f;
  ps.colorStart = from;
  ps.colorEnd = to;
  ps.blend = engine::ParticleBlend::Additive;
  return ps;
}

}  // namespace game

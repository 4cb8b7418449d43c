// ParticleSystem: emission (bursts, rate, cycles) and world-space simulation.
#include "engine/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/world.h"
#include "render/render_registry.h"

namespace engine {

// Emits particles and moves them in world space, drawing randomness from a private stream. Update
// passes the frame time to Simulate, which starts a pending play, ages and moves the living
// particles, and then emits new ones while playing. Bursts and the steady rate both go through
// Emit, which enforces maxParticles, and EmitOne, which picks each particle's start values. Awake
// must run before anything is emitted, because it seeds the generator.
float ParticleSystem::Rand() {
  // xorshift32: each system draws from its own stream, seeded from the game's generator, so
  // effects neither disturb nor depend on other random draws within a frame.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // Takes the top 24 bits, which a float holds exactly, so the result can be 0 but never reaches
  // 1.
  return (rng_ >> 8) * (1.f / 16777216.f);
}

void ParticleSystem::Awake() {
  // Xorshift stays at zero for good once its state is zero; setting the lowest bit rules that out.
  rng_ = static_cast<uint32_t>(Random::NextSeed()) | 1u;
  particles_.reserve(static_cast<size_t>(std::max(maxParticles, 0)));
}

void ParticleSystem::OnEnable() {
  RenderRegistry::Of(world()).Register(*this);
  // The start waits for the next Simulate, so settings and transform changes made in between still
  // shape the first burst.
  pendingPlay_ = playOnAwake;
}

void ParticleSystem::OnDisable() {
  playing_ = false;
  pendingPlay_ = false;
  particles_.clear();
  if (registry_) registry_->Unregister(*this);
}

ParticleSystem::~ParticleSystem() {
  if (registry_) registry_->Unregister(*this);
}

void ParticleSystem::Update() {
  const Time& t = world().time();
  Simulate(useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
}

// Restarts the cycle and bursts at once, leaving living particles alone. Clearing pendingPlay_
// keeps Simulate from starting it a second time.
void ParticleSystem::Play() {
  pendingPlay_ = false;
  playing_ = true;
  cycleTime_ = 0;
  emitCarry_ = 0;
  Emit(burstCount);
}

// Without clear, particles already out live to their end, because Simulate moves them whether or
// not the system is playing.
void ParticleSystem::Stop(bool clear) {
  pendingPlay_ = false;
  playing_ = false;
  if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
  if (count <= 0) return;
  const Mat4& emitter = transform().localToWorldMatrix();
  // With a maximum of 100 and 95 alive, a request for 10 adds 5. If maxParticles was lowered below
  // the live count, room is negative and nothing is added.
  int room = maxParticles - particleCount();
  for (int i = 0; i < std::min(count, room); ++i) EmitOne(emitter);
}

void ParticleSystem::EmitOne(const Mat4& emitter) {
  Vec3 axis = glm::mat3(emitter) * direction;
  float len = glm::length(axis);
  axis = len > 1e-6f ? axis / len : Vec3(0, 1, 0);
  // Uniform direction in the cone: cos(theta) uniform between cos(spread) and 1.
  float spread = std::clamp(spreadAngle, 0.f, 180.f) * kDeg2Rad;
  // Spread 0 gives exactly the axis, 60 degrees a cosine between 0.5 and 1, and 180 the full
  // sphere. Drawing the angle itself evenly would crowd particles around the axis.
  float cosT = Lerp(std::cos(spread), 1.f, Rand());
  float sinT = std::sqrt(std::max(0.f, 1.f - cosT * cosT));
  float phi = Rand() * 6.2831853f;
  // The cross product needs a helper that is not nearly parallel to the axis, so a steep axis
  // switches to x.
  Vec3 helper = std::fabs(axis.y) < 0.99f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
  Vec3 u = glm::normalize(glm::cross(helper, axis));
  Vec3 v = glm::cross(axis, u);
  Vec3 dir = axis * cosT + (u * std::cos(phi) + v * std::sin(phi)) * sinT;

  Vec3 pos = Vec3(emitter[3]);
  if (shapeRadius > 0) {
    Vec3 r(Rand() * 2 - 1, Rand() * 2 - 1, Rand() * 2 - 1);
    // The cube root evens out density by volume: a draw of 0.125 lands at half the radius, inside
    // which lies an eighth of the ball.
    pos += r * (shapeRadius * std::cbrt(Rand()) / std::max(glm::length(r), 1e-3f));
  }
  Particle p;
  p.position = pos;
  p.velocity = dir * Lerp(startSpeedMin, startSpeedMax, Rand());
  p.age = 0;
  // The lower limit keeps age / lifetime in ColorOf and SizeOf from dividing by zero.
  p.lifetime = std::max(Lerp(startLifetimeMin, startLifetimeMax, Rand()), 1e-3f);
  p.size = Lerp(startSizeMin, startSizeMax, Rand());
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  // Comes before the dt check, so the opening burst appears even while time stands still.
  if (pendingPlay_ && playOnAwake) Play();
  if (dt <= 0) return;

  // Drag 2 over 0.1 s leaves 0.8 of the velocity. The floor of 0 makes a long step stop a particle
  // instead of reversing it.
  float damp = std::max(0.f, 1.f - drag * dt);
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap and i stays put, so the moved one still gets its step.
      p = particles_.back();  // order does not matter to the drawing
      particles_.pop_back();
      continue;
    }
    p.velocity.y -= gravity * dt;
    p.velocity *= damp;
    p.position += p.velocity * dt;
    ++i;
  }

  if (!playing_) return;
  cycleTime_ += dt;
  // Fractions carry over: at 10 per second and steps of 0.25 s, the first emits 2 and keeps 0.5,
  // the next emits 3.
  emitCarry_ += rateOverTime * dt;
  int n = static_cast<int>(emitCarry_);
  emitCarry_ -= static_cast<float>(n);
  Emit(n);
  if (cycleTime_ >= duration) {
    if (looping) {
      // Keeps the overshoot so cycles do not drift: with a duration of 2, a time of 2.1 continues
      // at 0.1. A step spanning several cycles gives one burst.
      cycleTime_ = std::fmod(cycleTime_, std::max(duration, 1e-3f));
      Emit(burstCount);
    } else {
      playing_ = false;
    }
  }
}

Color ParticleSystem::ColorOf(const Particle& p) const {
  float t = Clamp01(p.age / p.lifetime);
  return {Lerp(colorStart.r, colorEnd.r, t), Lerp(colorStart.g, colorEnd.g, t), Lerp(colorStart.b, colorEnd.b, t),
          Lerp(colorStart.a, colorEnd.a, t)};
}

// The curve scales the particle's own random size: size 2 going from 1 to 0 is 1 at half its life.
float ParticleSystem::SizeOf(const Particle& p) const {
  return p.size * Lerp(sizeStart, sizeEnd, Clamp01(p.age / p.lifetime));
}

}  // namespace engine

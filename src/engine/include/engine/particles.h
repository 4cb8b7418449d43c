// ParticleSystem: bursts and streams of small camera-facing sprites (dust, sparks, smoke).
//
// Particles are simulated in world space in the component's Update: once born they no
// longer follow the emitter. Storage is reserved for maxParticles at Awake, so a steady
// effect allocates nothing. The window front end draws all live particles as instanced
// quads (soft round sprites); headless runs simulate them the same way.
//
// Set the fields right after AddComponent: a playOnAwake system starts on its first Update,
// so the settings of that frame apply. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class RenderRegistry;

enum class ParticleBlend : uint8_t { Alpha, Additive };

class ParticleSystem final : public Component {
 public:
  struct Particle {
    Vec3 position;  // world
    Vec3 velocity;  // world units / s
    float age;      // seconds since birth
    float lifetime; // seconds
    float size;     // start size, world units (diameter)
  };

  // --- emission ---
  bool playOnAwake = true;  // starts on the first Update after each activation
  bool looping = true;      // cycles of `duration` repeat until Stop
  float duration = 1.f;     // seconds per cycle
  float rateOverTime = 10.f;  // particles per second while playing
  int burstCount = 0;       // emitted at the start of each cycle
  int maxParticles = 256;   // live particles beyond this are not emitted

  // --- start values (uniform in min..max) ---
  float startLifetimeMin = 1.f, startLifetimeMax = 1.f;
  float startSpeedMin = 2.f, startSpeedMax = 3.f;
  float startSizeMin = 0.2f, startSizeMax = 0.2f;
  Vec3 direction{0, 1, 0};  // cone axis in the emitter's local space
  float spreadAngle = 25.f; // cone half-angle, degrees (180 = every direction)
  float shapeRadius = 0.f;  // birth points spread in a sphere of this radius

  // --- over the lifetime ---
  float gravity = 0.f;      // world units / s^2 along -y
  float drag = 0.f;         // fraction of velocity lost per second (0..)
  Color colorStart{1, 1, 1, 1};
  Color colorEnd{1, 1, 1, 0};
  float sizeStart = 1.f;    // size multipliers at birth and at death (linear between)
  float sizeEnd = 1.f;
  ParticleBlend blend = ParticleBlend::Alpha;
  bool useUnscaledTime = false;

  // Starts a cycle (with its burst); restarts one that is playing.
  void Play();
  // Ends emission; live particles finish their lives unless `clear`.
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }
  // Emits `count` particles now (capped by maxParticles), playing or not.
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  // True while playing or while particles are alive.
  bool isAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Colour and size of a particle at its current age.
  Color ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;

  // Advances emission and particles by `dt` seconds (the Update hook calls this).
  void Simulate(float dt);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  ~ParticleSystem() override;

 private:
  friend class RenderRegistry;
  float Rand();  // uniform in [0, 1)
  void EmitOne(const Mat4& emitter);

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool pendingPlay_ = false;
  float cycleTime_ = 0;
  float emitCarry_ = 0;  // fractional particles owed by rateOverTime
  uint32_t rng_ = 0x1234567u;
  RenderRegistry* registry_ = nullptr;
  int slot_ = -1;
};

}  // namespace engine

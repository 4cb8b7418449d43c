// Particle emission counts, lifetimes, caps, world-space simulation and stopping.
#include <gtest/gtest.h>

#include "engine/particles.h"
#include "engine/world.h"

namespace engine {
namespace {

// Drives a ParticleSystem through fixed time steps and checks how many particles live and where,
// how fast and how large they are. Most tests take a quiet emitter from Make, set the fields they
// need, start it with Play or Emit, then advance it through Run, which calls Simulate directly.
// The play-on-awake test steps the World instead, because it checks what activation does.
class ParticleTest : public ::testing::Test {
 protected:
  ParticleSystem& Make() {
    GameObject& obj = world.CreateObject("fx");
    ParticleSystem& ps = obj.AddComponent<ParticleSystem>();
    // With automatic play and the steady rate off, a test sees just the particles it asks for.
    ps.playOnAwake = false;
    ps.rateOverTime = 0;
    return ps;
  }
  void Run(ParticleSystem& ps, float seconds, float dt = 0.01f) {
    // The small margin keeps rounding in the summed t from adding an extra step.
    for (float t = 0; t < seconds - 1e-6f; t += dt) ps.Simulate(dt);
  }
  World world;
};

TEST_F(ParticleTest, BurstThenEveryParticleDiesAtItsLifetime) {
  ParticleSystem& ps = Make();
  ps.burstCount = 12;
  ps.looping = false;
  ps.startLifetimeMin = 0.4f;
  ps.startLifetimeMax = 0.6f;
  ps.Play();
  EXPECT_EQ(ps.particleCount(), 12);
  // 0.35 s is short of the 0.4 s minimum lifetime, so all 12 remain; the next run reaches 0.65 s,
  // past the 0.6 s maximum.
  Run(ps, 0.35f);
  EXPECT_EQ(ps.particleCount(), 12);
  Run(ps, 0.3f);
  EXPECT_EQ(ps.particleCount(), 0);
  for (int i = 0; i < 50; ++i) ps.Simulate(0.1f);
  EXPECT_EQ(ps.particleCount(), 0);  // a finished one-shot cycle emits nothing more
  EXPECT_FALSE(ps.isAlive());
}

TEST_F(ParticleTest, RateEmitsItsCountPerSecondAndLoopsRepeatTheBurst) {
  ParticleSystem& ps = Make();
  ps.rateOverTime = 40;
  // Lifetimes outlast the run, so the live count equals the total emitted.
  ps.startLifetimeMin = ps.startLifetimeMax = 10;
  ps.duration = 0.5f;
  ps.burstCount = 3;
  ps.Play();  // burst 3
  Run(ps, 1.0f, 1 / 60.f);
  // 40 from the rate, plus the burst at the start and at each cycle boundary (0.5 s, 1.0 s).
  EXPECT_NEAR(ps.particleCount(), 40 + 3 * 3, 2);
}

TEST_F(ParticleTest, MaxParticlesCapsEmission) {
  ParticleSystem& ps = Make();
  ps.maxParticles = 50;
  ps.Emit(30);
  // Only 20 of these 30 fit under the cap.
  ps.Emit(30);
  EXPECT_EQ(ps.particleCount(), 50);
  EXPECT_FALSE(ps.isPlaying());  // Emit does not start the system
}

TEST_F(ParticleTest, PlayOnAwakeUsesTheSettingsOfTheFirstFrame) {
  GameObject& obj = world.CreateObject("fx");
  ParticleSystem& ps = obj.AddComponent<ParticleSystem>();
  // Set after AddComponent, so the burst must be read no earlier than the first step.
  ps.burstCount = 5;
  ps.rateOverTime = 0;
  world.Step(1 / 60.f);
  EXPECT_TRUE(ps.isPlaying());
  EXPECT_EQ(ps.particleCount(), 5);
  obj.SetActive(false);
  EXPECT_EQ(ps.particleCount(), 0);
  obj.SetActive(true);  // replays on reactivation (pooled effects)
  world.Step(1 / 60.f);
  EXPECT_EQ(ps.particleCount(), 5);
}

TEST_F(ParticleTest, ParticlesLiveInWorldSpaceUnderGravity) {
  ParticleSystem& ps = Make();
  ps.transform().SetPosition({2, 5, 0});
  ps.startSpeedMin = ps.startSpeedMax = 0;
  ps.startLifetimeMin = ps.startLifetimeMax = 5;
  ps.gravity = 10;
  ps.Emit(1);
  ps.transform().SetPosition({-50, 0, 0});  // moving the emitter leaves born particles behind
  // Fine steps keep integration error well inside the 0.02 tolerance around the expected height, 5
  // - 1.25 = 3.75.
  Run(ps, 0.5f, 0.001f);
  ASSERT_EQ(ps.particleCount(), 1);
  const auto& p = ps.particles()[0];
  EXPECT_NEAR(p.position.x, 2, 1e-4);
  EXPECT_NEAR(p.position.y, 5 - 0.5f * 10 * 0.25f, 0.02f);
}

TEST_F(ParticleTest, SpreadAndSpeedShapeTheStartVelocity) {
  ParticleSystem& ps = Make();
  ps.direction = {1, 0, 0};
  ps.spreadAngle = 20;
  ps.startSpeedMin = 2;
  ps.startSpeedMax = 3;
  ps.maxParticles = 500;
  ps.Emit(500);
  for (const auto& p : ps.particles()) {
    float speed = glm::length(p.velocity);
    ASSERT_GE(speed, 2 - 1e-4f);
    ASSERT_LE(speed, 3 + 1e-4f);
    // With a unit +x direction, x over speed is the cosine of the angle off the axis.
    ASSERT_GE(p.velocity.x / speed, std::cos(20 * kDeg2Rad) - 1e-4f);
  }
}

TEST_F(ParticleTest, ColourAndSizeFollowTheLifetime) {
  ParticleSystem& ps = Make();
  ps.colorStart = {1, 0, 0, 1};
  ps.colorEnd = {0, 0, 1, 0};
  ps.startSizeMin = ps.startSizeMax = 2;
  ps.sizeStart = 1;
  ps.sizeEnd = 0;
  ps.startLifetimeMin = ps.startLifetimeMax = 1;
  ps.Emit(1);
  // Half of the 1 s lifetime: red, blue and alpha meet at 0.5, and size is 2 * 0.5 = 1.
  Run(ps, 0.5f);
  const auto& p = ps.particles()[0];
  Color c = ps.ColorOf(p);
  EXPECT_NEAR(c.r, 0.5f, 0.02f);
  EXPECT_NEAR(c.b, 0.5f, 0.02f);
  EXPECT_NEAR(c.a, 0.5f, 0.02f);
  EXPECT_NEAR(ps.SizeOf(p), 1, 0.04f);
}

TEST_F(ParticleTest, StopEndsEmissionAndClearOptionallyDropsParticles) {
  ParticleSystem& ps = Make();
  ps.rateOverTime = 100;
  // No particle can expire during the test, so an unchanged count after Stop means nothing was
  // emitted.
  ps.startLifetimeMin = ps.startLifetimeMax = 10;
  ps.Play();
  Run(ps, 0.2f);
  int n = ps.particleCount();
  EXPECT_GT(n, 10);
  ps.Stop();
  Run(ps, 0.2f);
  EXPECT_EQ(ps.particleCount(), n);
  ps.Stop(true);
  EXPECT_EQ(ps.particleCount(), 0);
}

}  // namespace
}  // namespace engine

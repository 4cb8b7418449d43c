// Mixer: volume and master volume, loop wrap, stop at the end, restart instead of layering,
// pitch and sample-rate resampling, stale ids, one-shots, clamping. Then the synthesised
// clips and the AudioSource component over a null device.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio.h"
#include "engine/world.h"

namespace engine {
namespace {

// Mixer and clips at 1000 Hz so frame counts are easy to read.
ClipRef Ramp(int frames, int rate = 1000) {
  auto c = std::make_shared<AudioClip>();
  c->sampleRate = rate;
  for (int i = 0; i < frames; ++i) c->samples.push_back(float(i) / frames);
  return c;
}

ClipRef Constant(float v, int frames, int rate = 1000) {
  auto c = std::make_shared<AudioClip>();
  c->sampleRate = rate;
  c->samples.assign(size_t(frames), v);
  return c;
}

struct MixerTest : ::testing::Test {
  AudioMixer mixer{1000, 8};
  std::vector<float> out;
  const std::vector<float>& Mix(int frames) {
    out.assign(size_t(frames) * 2, 99.f);  // Mix must overwrite, not add to garbage
    mixer.Mix(out.data(), frames);
    return out;
  }
  // Frames until a source stops (cap 10000).
  int FramesUntilStopped(AudioSourceId id) {
    int n = 0;
    while (mixer.IsPlaying(id) && n < 10000) {
      Mix(1);
      ++n;
    }
    return n;
  }
};
using Mixer = MixerTest;

TEST_F(Mixer, VolumeAndMasterScaleBothChannels) {
  AudioSourceId id = mixer.CreateSource();
  mixer.SetClip(id, Constant(0.5f, 100));
  mixer.SetVolume(id, 0.5f);
  mixer.Play(id);
  Mix(4);
  EXPECT_FLOAT_EQ(out[0], 0.25f);
  EXPECT_FLOAT_EQ(out[1], 0.25f);
  mixer.SetMasterVolume(0.5f);
  Mix(4);
  EXPECT_FLOAT_EQ(out[6], 0.125f);
  mixer.Stop(id);
  Mix(4);
  EXPECT_FLOAT_EQ(out[0], 0);

  // Sources add up, and the sum is clamped.
  mixer.SetMasterVolume(1);
  AudioSourceId loud[3];
  for (auto& l : loud) {
    l = mixer.CreateSource();
    mixer.SetClip(l, Constant(0.6f, 100));
    mixer.Play(l);
  }
  Mix(1);
  EXPECT_FLOAT_EQ(out[0], 1.f);
}

TEST_F(Mixer, LoopWrapsSeamlesslyAndOneShotEndsAtItsLength) {
  AudioSourceId id = mixer.CreateSource();
  mixer.SetClip(id, Ramp(100));
  mixer.SetLoop(id, true);
  mixer.Play(id);
  Mix(250);
  for (int f : {0, 37, 99, 100, 163, 249}) EXPECT_NEAR(out[2 * f], (f % 100) / 100.f, 1e-5f) << f;
  EXPECT_NEAR(mixer.Position(id), 50, 1e-6);
  EXPECT_TRUE(mixer.IsPlaying(id));

  mixer.SetLoop(id, false);
  mixer.Play(id);
  Mix(130);
  EXPECT_FALSE(mixer.IsPlaying(id));
  EXPECT_NEAR(out[2 * 99], 0.99f, 1e-5f);
  EXPECT_FLOAT_EQ(out[2 * 100], 0);  // silence after the end
  EXPECT_FLOAT_EQ(out[2 * 129], 0);
}

TEST_F(Mixer, PlayRestartsInsteadOfLayering) {
  AudioSourceId id = mixer.CreateSource();
  mixer.SetClip(id, Constant(0.25f, 100));
  mixer.Play(id);
  Mix(60);
  mixer.Play(id);  // again while playing
  EXPECT_EQ(mixer.playingCount(), 1);
  EXPECT_NEAR(mixer.Position(id), 0, 1e-9);
  Mix(1);
  EXPECT_FLOAT_EQ(out[0], 0.25f);  // one copy, not two
  EXPECT_EQ(FramesUntilStopped(id), 99);
}

TEST_F(Mixer, PitchAndClipRateChangeTheLength) {
  struct Case {
    float pitch;
    int clipRate;
    int frames;  // output frames of a 100-frame clip
  } cases[] = {{1, 1000, 100}, {2, 1000, 50}, {0.5f, 1000, 200}, {1, 2000, 50}, {1, 500, 200}, {1.5f, 1000, 67}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " rate " << c.clipRate);
    AudioSourceId id = mixer.CreateSource();
    mixer.SetClip(id, Ramp(100, c.clipRate));
    mixer.SetPitch(id, c.pitch);
    mixer.Play(id);
    Mix(1);
    EXPECT_EQ(1 + FramesUntilStopped(id), c.frames);
    mixer.DestroySource(id);
  }
  // Resampling interpolates: half speed lands between the clip's frames.
  AudioSourceId id = mixer.CreateSource();
  mixer.SetClip(id, Ramp(100));
  mixer.SetPitch(id, 0.5f);
  mixer.Play(id);
  Mix(4);
  EXPECT_NEAR(out[2 * 3], 0.015f, 1e-6f);
}

TEST_F(Mixer, StaleIdsDoNothingAndOneShotsFreeTheirSlot) {
  AudioSourceId id = mixer.CreateSource();
  mixer.DestroySource(id);
  AudioSourceId reused = mixer.CreateSource();  // same slot, new generation
  EXPECT_NE(reused, id);
  mixer.SetClip(reused, Constant(0.5f, 10));
  mixer.Play(id);
  EXPECT_FALSE(mixer.IsPlaying(id));
  EXPECT_FALSE(mixer.IsPlaying(reused));

  mixer.PlayOneShot(Constant(0.2f, 10), 1, 1);
  mixer.PlayOneShot(Constant(0.2f, 10), 0.5f, 1);
  EXPECT_EQ(mixer.playingCount(), 2);
  Mix(1);
  EXPECT_FLOAT_EQ(out[0], 0.3f);  // one-shots layer
  Mix(20);
  EXPECT_EQ(mixer.playingCount(), 0);
  // Every slot can be taken again once they ended.
  for (int i = 0; i < 7; ++i) EXPECT_NE(mixer.CreateSource(), 0u);
  EXPECT_EQ(mixer.CreateSource(), 0u);
}

TEST(AudioSynth, EverySoundIsAudibleBoundedAndRepeatable) {
  const SynthSound all[] = {SynthSound::Blip, SynthSound::Thud, SynthSound::RisingArpeggio, SynthSound::Explosion,
                            SynthSound::Warble, SynthSound::Chime, SynthSound::CheerfulLoop};
  for (SynthSound s : all) {
    SCOPED_TRACE(int(s));
    ClipRef a = Synthesize(s, 22050), b = Synthesize(s, 22050);
    ASSERT_TRUE(a);
    EXPECT_GT(a->seconds(), 0.05);
    EXPECT_EQ(a->samples, b->samples);
    double energy = 0;
    float peak = 0;
    for (float x : a->samples) {
      energy += x * x;
      peak = std::max(peak, std::fabs(x));
    }
    EXPECT_LE(peak, 1.f);
    EXPECT_GT(std::sqrt(energy / a->samples.size()), 0.02);
    if (s != SynthSound::CheerfulLoop) {
      EXPECT_LT(std::fabs(a->samples.back()), 0.02f) << "ends on a click";
    }
  }
}

TEST(AudioSynth, TheTuneLoopsWithoutAJump) {
  ClipRef tune = Synthesize(SynthSound::CheerfulLoop, 22050);
  EXPECT_NEAR(tune->seconds(), 8.0, 1e-3);
  // The step across the seam is no bigger than the steps inside the clip.
  float maxStep = 0;
  for (size_t i = 1; i < tune->samples.size(); ++i)
    maxStep = std::max(maxStep, std::fabs(tune->samples[i] - tune->samples[i - 1]));
  EXPECT_LE(std::fabs(tune->samples.front() - tune->samples.back()), maxStep);
}

TEST(AudioSource, PlaysThroughTheSystemAndStopsWithItsObject) {
  AudioMixer mixer(1000, 8);
  NullAudioDevice device(mixer);
  World world;
  world.AddSystem<AudioSystem>(world, mixer, &device);
  GameObject& go = world.CreateObject("sfx");
  auto& src = go.AddComponent<AudioSource>();
  src.SetClip(Constant(0.1f, 100));  // 0.1 s
  src.Play();
  EXPECT_TRUE(src.isPlaying());
  world.Step(0.05f);
  src.Play();  // restart, still one voice
  EXPECT_EQ(mixer.playingCount(), 1);
  world.Step(0.06f);
  EXPECT_TRUE(src.isPlaying());
  world.Step(0.06f);
  EXPECT_FALSE(src.isPlaying());

  src.SetLoop(true);
  src.Play();
  world.Step(0.1f);
  world.Step(0.1f);
  EXPECT_TRUE(src.isPlaying());
  go.SetActive(false);
  EXPECT_EQ(mixer.playingCount(), 0);
  world.Destroy(go);
  world.Step(0.02f);
  for (int i = 0; i < 8; ++i) EXPECT_NE(mixer.CreateSource(), 0u);  // its source was freed
  EXPECT_EQ(mixer.mixedFrames(), 0u) << "a null device moves sources on without mixing";
}

// Moving sources on without mixing keeps the same timeline as mixing them: when each
// stops, where it is, and one-shots freeing their slots.
TEST(AudioSilent, AdvanceFollowsTheSameTimelineAsMix) {
  struct Case {
    const char* what;
    int frames;
    bool loop;
    float pitch;
    bool oneShot;
  };
  const Case cases[] = {
      {"plain", 100, false, 1, false},
      {"loop", 70, true, 1, false},
      {"pitch", 90, false, 2, false},
      {"slow loop", 45, true, 0.5f, false},
      {"one-shot", 60, false, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AudioMixer heard(1000, 4), silent(1000, 4, /*heard=*/false);
    AudioSourceId ids[2] = {};
    AudioMixer* mixers[2] = {&heard, &silent};
    for (int m = 0; m < 2; ++m) {
      if (c.oneShot) {
        mixers[m]->PlayOneShot(Constant(0.5f, c.frames), 1, c.pitch);
        continue;
      }
      ids[m] = mixers[m]->CreateSource();
      mixers[m]->SetClip(ids[m], Constant(0.5f, c.frames));
      mixers[m]->SetLoop(ids[m], c.loop);
      mixers[m]->SetPitch(ids[m], c.pitch);
      mixers[m]->Play(ids[m]);
    }
    std::vector<float> out(2 * 16);
    for (int step = 0; step < 20; ++step) {
      heard.Mix(out.data(), 16);
      silent.Advance(16);
      ASSERT_EQ(heard.playingCount(), silent.playingCount()) << "after " << (step + 1) * 16 << " frames";
      if (!c.oneShot) {
        EXPECT_NEAR(heard.Position(ids[0]), silent.Position(ids[1]), 1e-6);
      }
    }
    EXPECT_EQ(silent.mixedFrames(), 0u);
    EXPECT_EQ(heard.mixedFrames(), 20u * 16);
  }
}

TEST(AudioSilent, ClipsWithoutSamplesKeepTheirLengthAndPlaySilently) {
  ClipRef full = Synthesize(SynthSound::Chime, 8000), bare = Synthesize(SynthSound::Chime, 8000, false);
  EXPECT_TRUE(bare->samples.empty());
  EXPECT_EQ(bare->frames(), full->frames());
  EXPECT_EQ(bare->name, full->name);
  // Mixed anyway (a heard mixer given such a clip), it is silence of the same length.
  AudioMixer mixer(8000, 2);
  AudioSourceId id = mixer.CreateSource();
  mixer.SetClip(id, bare);
  mixer.Play(id);
  std::vector<float> out(2 * 100, 1.f);
  int frames = 0;
  while (mixer.IsPlaying(id) && frames < 100000) {
    mixer.Mix(out.data(), 100);
    for (float x : out) ASSERT_EQ(x, 0.f);
    frames += 100;
  }
  EXPECT_EQ(frames, (full->frames() + 99) / 100 * 100);
}

}  // namespace
}  // namespace engine

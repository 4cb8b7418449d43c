// Sound: the music and effects of SoundManager, clip choice of AudioData, the pooled
// sources of AudioManager and AudioListPlayer.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio.h"
#include "engine/log.h"
#include "game/core/game_data.h"
#include "game/ui/audio_data.h"
#include "game/ui/audio_list_player.h"
#include "game/ui/audio_manager.h"
#include "game/ui/sound_manager.h"
#include "game_fixture.h"

namespace game {
namespace {

// A game world with a mixer pumped by the null device, as in a headless run.
struct SoundFixture : testing::GameFixture {
  // The device is built from the mixer, so the mixer has to be declared first; it is also
  // destroyed last of the two.
  engine::AudioMixer mixer{8000};
  engine::NullAudioDevice device{mixer};
  SoundFixture() { world->AddSystem<engine::AudioSystem>(*world, mixer, &device); }
  // Members are destroyed before the GameFixture base, so without this reset the world would
  // outlive the mixer its audio system refers to.
  ~SoundFixture() { world.reset(); }  // sources go before the mixer
  SoundManager& AddSoundManager() {
    return world->CreateObject("SoundManager").AddComponent<SoundManager>();
  }
  engine::AudioSource* Source(SoundManager& s, AudioTag tag) { return s.sound_source_list.at(tag).Get(); }
  // Counts 60 frames to a second and rounds up: 0.51 s gives 30.6, so 31 frames run.
  void Seconds(double seconds) { Frames(static_cast<int>(std::ceil(seconds * 60))); }
};

TEST(SoundTest, MusicFollowsTheSoundSetting) {
  SoundFixture g;
  g.store->SetInt("sound_on", 0);  // stored off; the player state is not loaded yet
  SoundManager& sound = g.AddSoundManager();
  engine::AudioSource* bgm = g.Source(sound, AudioTag::BGM);
  ASSERT_NE(bgm, nullptr);
  g.Frames(2);
  EXPECT_FALSE(bgm->isPlaying());
  EXPECT_EQ(g.mixer.playingCount(), 0);

  GameData::Instantce().sound_on = 0;
  sound.PlayAudioByTag(AudioTag::Mine);  // effects are gated as well
  EXPECT_EQ(g.mixer.playingCount(), 0);

  GameData::Instantce().sound_on = 1;
  sound.PlayBgm();
  EXPECT_TRUE(bgm->isPlaying());
  EXPECT_TRUE(bgm->loop());
  // Half a second past the clip's length, a source that did not loop would already have stopped.
  g.Seconds(bgm->clip()->seconds() + 0.5);  // loops past its end
  EXPECT_TRUE(bgm->isPlaying());

  GameData::Instantce().sound_on = 0;
  sound.StopBgm();
  EXPECT_FALSE(bgm->isPlaying());
}

TEST(SoundTest, MusicStartsAtCreationWhenSoundIsOn) {
  SoundFixture g;
  SoundManager& sound = g.AddSoundManager();
  EXPECT_EQ(SoundManager::Instantce(), &sound);
  EXPECT_TRUE(g.Source(sound, AudioTag::BGM)->isPlaying());
  // An exact count: a source added to or taken from the list needs this number changed.
  EXPECT_EQ(sound.sound_source_list.size(), 7u);
}

TEST(SoundTest, ATagPlayedAgainRestartsInsteadOfLayering) {
  SoundFixture g;
  // Music starts at creation, so both places that hold the setting are off until the manager
  // exists. Turning it on afterwards lets effects play without starting the music.
  GameData::Instantce().sound_on = 0;  // keep the music out of the count
  g.store->SetInt("sound_on", 0);
  SoundManager& sound = g.AddSoundManager();
  GameData::Instantce().sound_on = 1;
  engine::AudioSource* mine = g.Source(sound, AudioTag::Mine);
  const double length = mine->clip()->seconds();
  ASSERT_GT(length, 0.1);

  sound.PlayAudioByTag(AudioTag::Mine);
  sound.PlayAudioByTag(AudioTag::Mine);  // the same moment: still one sound
  EXPECT_EQ(g.mixer.playingCount(), 1);
  // With a clip of 1 s the restart comes at 0.6 s. At 1.2 s the first start would be over, but the
  // restart is only 0.6 s in; at 1.8 s it has ended too.
  g.Seconds(length * 0.6);
  sound.PlayAudioByTag(AudioTag::Mine);
  EXPECT_EQ(g.mixer.playingCount(), 1);
  g.Seconds(length * 0.6);  // past the end of the first start: the restart still plays
  EXPECT_TRUE(mine->isPlaying());
  g.Seconds(length * 0.6);
  EXPECT_FALSE(mine->isPlaying());
}

TEST(AudioDataTest, ClipChoiceInEachMode) {
  auto clip = [](const char* name) {
    auto c = std::make_shared<engine::AudioClip>();
    c->name = name;
    return engine::ClipRef(c);
  };
  auto names = [](AudioData& d, const std::vector<double>& times) {
    std::string out;
    for (double t : times) out += d.ActualClip(t)->name;
    return out;
  };
  AudioData d;
  d.clips = {clip("0"), clip("1"), clip("2")};
  d.randomMode = false;

  d.stayInLastClip = true;
  // Gaps of 0.4 s step through the clips, and the last one then repeats.
  EXPECT_EQ(names(d, {10.0, 10.4, 10.8, 11.2}), "0122");
  EXPECT_EQ(names(d, {11.8, 12.0}), "01");  // a pause longer than 0.5 s starts again

  // Without stayInLastClip a pause does not start the list again, so the index left by the calls
  // above has to be cleared here.
  d.ResetIndex();
  d.stayInLastClip = false;
  // The index wraps from 2 to 0, and the long gap before 29 still goes on to clip 1.
  EXPECT_EQ(names(d, {20, 20.1, 20.2, 20.3, 29}), "01201");

  d.randomMode = true;
  int seen[3] = {};
  for (int i = 0; i < 300; ++i) ++seen[std::stoi(d.ActualClip(30)->name)];
  // An even choice gives about 100 draws per clip, so 50 leaves ample room for chance.
  for (int n : seen) EXPECT_GT(n, 50);

  AudioData empty;
  engine::LogCapture log;
  EXPECT_EQ(empty.ActualClip(0), nullptr);
  EXPECT_TRUE(log.Contains("has no clips", engine::LogLevel::Warning));
}

TEST(AudioManagerTest, PoolCyclesPastItsLimitAndStopsWhenDisabled) {
  SoundFixture g;
  AudioManager m;
  auto data = std::make_shared<AudioData>();
  data->name = "hit";
  data->clips = {engine::Synthesize(engine::SynthSound::Blip, 8000)};
  m.audioDatas = {data};

  std::vector<int> used;
  for (int i = 0; i < 13; ++i) {
    m.Play("hit");
    used.push_back(m.lastIndex());
  }
  // Plays 1 to 11 use sources 0 to 10; play 12 goes back to source 1, not 0.
  EXPECT_EQ(used, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 2}));
  EXPECT_EQ(m.audiosSources.size(), 11u);
  EXPECT_EQ(g.world->Find("Basic Audio Source") != nullptr, true);

  // The last play used source 2, so this one takes source 3 and the next takes 4.
  m.Play("hit", 0.25f, 2);
  engine::AudioSource* s = m.audiosSources[3].Get();
  EXPECT_FLOAT_EQ(s->volume(), 0.25f);
  EXPECT_FLOAT_EQ(s->pitch(), 2);
  m.PlayFromList(*data);  // the next source: defaults again
  EXPECT_FLOAT_EQ(m.audiosSources[4].Get()->volume(), 1);

  m.Play("nothing by that name");
  m.SetEnable(false);
  m.Play("hit");
  m.PlayFromList(*data, 1.5f);
  // Source 4 was the last one used. A count still at 5 shows that neither the unknown name nor the
  // two disabled calls took another.
  EXPECT_EQ(m.instancedCount, 5);
}

TEST(AudioListPlayerTest, PlaysOverlappingOneShotsAndComplainsWithoutData) {
  SoundFixture g;
  engine::LogCapture log;
  auto& player = g.world->CreateObject("Coin").AddComponent<AudioListPlayer>();
  g.Frames(1);
  EXPECT_TRUE(log.Contains("\"Coin\" has no AudioData", engine::LogLevel::Error));
  EXPECT_NE(player.audioSource.Get(), nullptr);
  player.PlayFromList();
  EXPECT_EQ(g.mixer.playingCount(), 0);

  auto data = std::make_shared<AudioData>();
  data->clips = {engine::Synthesize(engine::SynthSound::Chime, 8000)};
  player.audioData = data;
  player.PlayFromList();
  player.PlayFromList();
  // Two plays in the same moment count as two sounds here, while a SoundManager tag would restart.
  EXPECT_EQ(g.mixer.playingCount(), 2);
}

}  // namespace
}  // namespace game

#include "game/ui/sound_manager.h"

#include "engine/world.h"
#include "game/core/game_data.h"
#include "game/core/game_session.h"
#include "game/core/local_strongth.h"
#include "game/services/session_ref.h"

namespace game {
namespace {

// The synthesised clips of a session, made once: synthesis costs a few milliseconds per clip.
struct DefaultClips {
  int sampleRate = 0;
  bool heard = false;
  OrderedMap<AudioTag, engine::ClipRef> list;
};

}  // namespace

SoundManager* SoundManager::Instantce() { return SessionRef<SoundManager>::Get(); }

void SoundManager::FillDefaultClips(OrderedMap<AudioTag, engine::ClipRef>& list, int sampleRate, bool heard) {
  using engine::SynthSound;
  const std::pair<AudioTag, SynthSound> kSounds[] = {
      {AudioTag::CollectOre, SynthSound::Blip},      {AudioTag::Mine, SynthSound::Thud},
      {AudioTag::UpgradeTool, SynthSound::RisingArpeggio}, {AudioTag::BGM, SynthSound::CheerfulLoop},
      {AudioTag::Explosion, SynthSound::Explosion},  {AudioTag::magent, SynthSound::Warble},
      {AudioTag::sepcial_box, SynthSound::Chime},
  };
  for (auto& [tag, sound] : kSounds) list[tag] = engine::Synthesize(sound, sampleRate, heard);
}

void SoundManager::Awake() {
  SessionRef<SoundManager>::Of() = this;
  engine::World& w = world();
  if (sound_clip_list.empty()) {
    auto* audio = w.GetSystem<engine::AudioSystem>();
    const int rate = audio ? audio->mixer().sampleRate() : 44100;
    // Nobody hears a mixer-less world or a silent mixer: clips of the right length suffice.
    const bool heard = audio && audio->mixer().heard();
    auto& cache = GameSession::Current().Singleton<DefaultClips>();
    if (cache.sampleRate != rate || cache.heard != heard) {
      cache.list.Clear();
      FillDefaultClips(cache.list, rate, heard);
      cache.sampleRate = rate;
      cache.heard = heard;
    }
    sound_clip_list = cache.list;
  }
  for (auto& [tag, clip] : sound_clip_list) {
    if (!clip) continue;  // a tag without a clip is ignored
    engine::GameObject& child = w.CreateObject(EnumName(tag), &transform());
    auto& source = child.AddComponent<engine::AudioSource>();
    source.SetClip(clip);
    if (tag == AudioTag::BGM) source.SetVolume(0.5f);  // music sits under the effects
    sound_source_list[tag] = &source;
  }
  if (SoundOn(/*atCreation=*/true)) StartBgm();
}

// Creation runs before the start-up loads the player state into GameData, so at that moment
// the stored flag is the truth; afterwards GameData is.
bool SoundManager::SoundOn(bool atCreation) const {
  if (atCreation && LocalStrongth::HasKey("sound_on")) return LocalStrongth::GetIntItem("sound_on") == 1;
  return GameData::Instantce().sound_on == 1;
}

void SoundManager::PlayBgm() {
  if (SoundOn(false)) StartBgm();
}

void SoundManager::StartBgm() {
  auto it = sound_source_list.find(AudioTag::BGM);
  engine::AudioSource* bgm = it == sound_source_list.end() ? nullptr : it->second.Get();
  if (!bgm) return;
  bgm->SetLoop(true);
  if (!bgm->isPlaying()) bgm->Play();
}

void SoundManager::StopBgm() {
  auto it = sound_source_list.find(AudioTag::BGM);
  if (it != sound_source_list.end())
    if (engine::AudioSource* bgm = it->second.Get()) bgm->Stop();
}

void SoundManager::PlayAudioByTag(AudioTag audioTag) {
  if (!SoundOn(false)) return;
  auto it = sound_source_list.find(audioTag);
  if (it == sound_source_list.end()) return;
  if (engine::AudioSource* source = it->second.Get()) source->Play();
}

}  // namespace game

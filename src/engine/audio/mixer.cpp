// AudioMixer (sources, mixing with resampling), NullAudioDevice, AudioSystem, AudioSource.
//
//   mixer      source slots with generations, controls, Mix
//   devices    NullAudioDevice::Advance (moves sources on, mixes nothing)
//   component  AudioSystem, AudioSource
#include "engine/audio.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/log.h"

namespace engine {

// --- mixer -----------------------------------------------------------------------

namespace {
constexpr int kIndexBits = 16;
// An id holds the slot number plus one in its low 16 bits and the slot's generation above them.
// The first slot at generation 1 gives 0x10001.
uint32_t IndexOf(AudioSourceId id) { return id & ((1u << kIndexBits) - 1); }
uint16_t GenerationOf(AudioSourceId id) { return uint16_t(id >> kIndexBits); }
}  // namespace

// A non-positive rate falls back to 44100, which also protects the divisions by sampleRate_. The
// slot count is held to 1..4096, well inside the 16 index bits.
AudioMixer::AudioMixer(int sampleRate, int maxSources, bool heard)
    : sampleRate_(sampleRate > 0 ? sampleRate : 44100),
      heard_(heard),
      sources_(size_t(std::clamp(maxSources, 1, 4096))) {}

// Callers hold mutex_. Returns null for 0, an out-of-range slot, a freed slot or an id from an
// earlier use of the slot, which turns controls on stale ids into no-ops. One-shots are refused
// too, as they belong to the mixer alone.
AudioMixer::Source* AudioMixer::Get(AudioSourceId id) {
  uint32_t i = IndexOf(id);
  if (id == 0 || i == 0 || i > sources_.size()) return nullptr;
  Source& s = sources_[i - 1];
  return s.used && !s.oneShot && s.generation == GenerationOf(id) ? &s : nullptr;
}

const AudioMixer::Source* AudioMixer::Get(AudioSourceId id) const {
  return const_cast<AudioMixer*>(this)->Get(id);
}

// Callers hold mutex_. Takes the first free slot and raises its generation, so ids from the slot's
// previous use stop matching.
AudioSourceId AudioMixer::Allocate() {
  for (size_t i = 0; i < sources_.size(); ++i) {
    Source& s = sources_[i];
    if (s.used) continue;
    ++s.generation;
    if (s.generation == 0) s.generation = 1;  // 0 would make id 0 possible
    uint16_t gen = s.generation;
    // Resets settings left by the last user and drops any clip still held; the generation is saved
    // around it because the reset would wipe it.
    s = Source{};
    s.generation = gen;
    s.used = true;
    return AudioSourceId((uint32_t(gen) << kIndexBits) | uint32_t(i + 1));
  }
  // Warns once per mixer, since a full mixer could otherwise log on each new sound.
  if (!warnedFull_) {
    warnedFull_ = true;
    LogWarning("audio: all " + std::to_string(sources_.size()) + " mixer sources are in use; a sound is dropped");
  }
  return 0;
}

AudioSourceId AudioMixer::CreateSource() {
  std::lock_guard lock(mutex_);
  return Allocate();
}

void AudioMixer::DestroySource(AudioSourceId id) {
  std::lock_guard lock(mutex_);
  if (Source* s = Get(id)) {
    s->used = s->playing = false;
    s->clip.reset();
  }
}

void AudioMixer::SetClip(AudioSourceId id, ClipRef clip) {
  std::lock_guard lock(mutex_);
  if (Source* s = Get(id)) {
    s->clip = std::move(clip);
    // The old position may lie past the end of the new clip, and Mix reads a sample before it
    // checks the end, so the source is stopped and rewound.
    s->playing = false;
    s->pos = 0;
  }
}

void AudioMixer::SetLoop(AudioSourceId id, bool loop) {
  std::lock_guard lock(mutex_);
  if (Source* s = Get(id)) s->loop = loop;
}

void AudioMixer::SetVolume(AudioSourceId id, float volume) {
  std::lock_guard lock(mutex_);
  if (Source* s = Get(id)) s->volume = std::max(0.f, volume);
}

void AudioMixer::SetPitch(AudioSourceId id, float pitch) {
  std::lock_guard lock(mutex_);
  // The lower bound keeps playback moving forward: zero would hold a source on one frame for good,
  // and a negative pitch would step before the first sample.
  if (Source* s = Get(id)) s->pitch = std::clamp(pitch, 0.01f, 16.f);
}

void AudioMixer::Play(AudioSourceId id) {
  std::lock_guard lock(mutex_);
  if (Source* s = Get(id)) {
    // Restarts from the beginning even if already playing. With no clip or an empty one the source
    // stays stopped.
    s->pos = 0;
    s->playing = s->clip && s->clip->frames() > 0;
  }
}

void AudioMixer::Stop(AudioSourceId id) {
  std::lock_guard lock(mutex_);
  if (Source* s = Get(id)) {
    s->playing = false;
    s->pos = 0;
  }
}

bool AudioMixer::IsPlaying(AudioSourceId id) const {
  std::lock_guard lock(mutex_);
  const Source* s = Get(id);
  return s && s->playing;
}

double AudioMixer::Position(AudioSourceId id) const {
  std::lock_guard lock(mutex_);
  const Source* s = Get(id);
  // Measured in frames of the clip, not of the output, and 0 when stopped.
  return s && s->playing ? s->pos : 0;
}

void AudioMixer::PlayOneShot(ClipRef clip, float volume, float pitch) {
  if (!clip || clip->frames() == 0) return;
  std::lock_guard lock(mutex_);
  AudioSourceId id = Allocate();
  if (!id) return;
  // Get rejects one-shots, so the slot is reached by index. The lock is held from Allocate to
  // here, so the device thread cannot see a half-filled slot.
  Source& s = sources_[IndexOf(id) - 1];
  s.oneShot = true;
  s.clip = std::move(clip);
  s.volume = std::max(0.f, volume);
  s.pitch = std::clamp(pitch, 0.01f, 16.f);
  s.playing = true;
}

void AudioMixer::SetMasterVolume(float v) {
  std::lock_guard lock(mutex_);
  master_ = std::max(0.f, v);
}

float AudioMixer::masterVolume() const {
  std::lock_guard lock(mutex_);
  return master_;
}

int AudioMixer::playingCount() const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (auto& s : sources_) n += s.used && s.playing;
  return n;
}

// Moves a source on without producing sound, following the same end rules as Mix. At 44100 output,
// 441 frames of a 22050 clip at pitch 1 move it 220.5 clip frames; a looping clip of 100 frames
// started at 0 lands on 20.5.
void AudioMixer::Skip(Source& s, int frames) {
  const int n = s.clip->frames();
  if (n == 0) {
    s.playing = false;
  } else {
    double pos = s.pos + double(frames) * (double(s.clip->sampleRate) / sampleRate_ * s.pitch);
    if (pos >= n) {
      if (s.loop)
        pos = std::fmod(pos, double(n));
      else
        s.playing = false;
    }
    s.pos = s.playing ? pos : 0;
  }
  if (!s.playing && s.oneShot) s.used = false;
}

void AudioMixer::Advance(int frames) {
  if (frames <= 0) return;
  std::lock_guard lock(mutex_);
  for (Source& s : sources_)
    if (s.used && s.playing && s.clip) Skip(s, frames);
}

uint64_t AudioMixer::mixedFrames() const {
  std::lock_guard lock(mutex_);
  return mixedFrames_;
}

// Writes interleaved stereo, so out must hold 2 * frames floats. The lock is held for the whole
// block, which means control calls from other threads wait until it is done.
void AudioMixer::Mix(float* out, int frames) {
  if (frames <= 0) return;
  std::fill(out, out + size_t(frames) * 2, 0.f);
  std::lock_guard lock(mutex_);
  mixedFrames_ += uint64_t(frames);
  for (Source& s : sources_) {
    if (!s.used || !s.playing || !s.clip) continue;
    const AudioClip& clip = *s.clip;
    const int n = clip.frames();
    const int ch = clip.channels == 2 ? 2 : 1;
    if (n == 0 || clip.samples.empty()) {  // a clip without samples is silence
      Skip(s, frames);
      continue;
    }
    const float* x = clip.samples.data();
    // Linear interpolation between neighbouring frames; pitch just changes the step.
    const double step = double(clip.sampleRate) / sampleRate_ * s.pitch;
    const float gain = s.volume * master_;
    double pos = s.pos;
    for (int f = 0; f < frames; ++f) {
      const int i = int(pos);
      const float t = float(pos - i);
      int j = i + 1;
      // The neighbour of the last frame is frame 0 when looping and silence otherwise. With four
      // frames and pos 3.5, a loop blends frames 3 and 0 equally, while a single play gives half
      // of frame 3.
      if (j >= n) j = s.loop ? 0 : -1;
      // For mono, ch - 1 is 0, so both sides read the same sample.
      const float l0 = x[size_t(i) * ch], r0 = x[size_t(i) * ch + ch - 1];
      const float l1 = j >= 0 ? x[size_t(j) * ch] : 0.f, r1 = j >= 0 ? x[size_t(j) * ch + ch - 1] : 0.f;
      out[2 * f] += (l0 + (l1 - l0) * t) * gain;
      out[2 * f + 1] += (r0 + (r1 - r0) * t) * gain;
      pos += step;
      if (pos >= n) {
        if (s.loop) {
          // fmod rather than one subtraction, because a high pitch on a very short clip can step
          // over its length several times at once.
          pos = std::fmod(pos, double(n));
        } else {
          s.playing = false;
          break;
        }
      }
    }
    s.pos = s.playing ? pos : 0;
    // A finished one-shot frees its slot; its clip is released on the next Allocate (main
    // thread), not here on the device thread.
    if (!s.playing && s.oneShot) s.used = false;
  }
  // Clamped after all sources are summed, so loud sources may pass 1 on the way and still be
  // balanced by others.
  for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

// --- devices ---------------------------------------------------------------------

void NullAudioDevice::Advance(double seconds) {
  if (seconds <= 0) return;
  // Past a second of backlog (a stalled frame) only the last second matters.
  owed_ = std::min(owed_ + seconds * mixer_.sampleRate(), double(mixer_.sampleRate()));
  int n = int(owed_);
  owed_ -= n;
  mixer_.Advance(n);
}

// --- component -------------------------------------------------------------------

void AudioSystem::LateStep() {
  // Uses the unscaled delta, so sounds do not follow the world's time scale.
  if (device_) device_->Advance(world_.time().unscaledDeltaTime);
}

// Covers a component destroyed without OnDestroy, which otherwise has already zeroed id_. The
// mixer must outlive its AudioSource components.
AudioSource::~AudioSource() {
  if (mixer_ && id_) mixer_->DestroySource(id_);
}

// Finds the mixer and creates the source on first need, then pushes the cached settings, so values
// set beforehand are not lost. A failure leaves the missing part unset, and the next Play tries
// again.
bool AudioSource::Ensure() {
  if (!mixer_) {
    AudioSystem* sys = world().GetSystem<AudioSystem>();
    if (!sys) {
      // Static, so the warning appears once for the whole program rather than once per component.
      static bool warned = false;
      if (!warned) {
        warned = true;
        LogWarning("audio: AudioSource on '" + gameObject().name() + "' but the world has no AudioSystem; silent");
      }
      return false;
    }
    mixer_ = &sys->mixer();
  }
  if (!id_) {
    id_ = mixer_->CreateSource();
    if (!id_) return false;
    mixer_->SetClip(id_, clip_);
    mixer_->SetLoop(id_, loop_);
    mixer_->SetVolume(id_, volume_);
    mixer_->SetPitch(id_, pitch_);
  }
  return true;
}

void AudioSource::Awake() { Ensure(); }

void AudioSource::SetClip(ClipRef clip) {
  // The setters store the value first and forward it only if a source exists; otherwise Ensure
  // applies it later.
  clip_ = std::move(clip);
  if (mixer_ && id_) mixer_->SetClip(id_, clip_);
}

void AudioSource::SetLoop(bool on) {
  loop_ = on;
  if (mixer_ && id_) mixer_->SetLoop(id_, on);
}

void AudioSource::SetVolume(float v) {
  volume_ = std::max(0.f, v);
  if (mixer_ && id_) mixer_->SetVolume(id_, volume_);
}

void AudioSource::SetPitch(float p) {
  pitch_ = p;
  if (mixer_ && id_) mixer_->SetPitch(id_, p);
}

void AudioSource::Play() {
  // The active check comes first, so a disabled component does not take up a mixer slot by calling
  // Play.
  if (isActiveAndEnabled() && Ensure()) mixer_->Play(id_);
}

void AudioSource::Stop() {
  if (mixer_ && id_) mixer_->Stop(id_);
}

bool AudioSource::isPlaying() const { return mixer_ && id_ && mixer_->IsPlaying(id_); }

// Stop also rewinds, so the old position is not kept for when the component is enabled again.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
  if (mixer_ && id_) mixer_->DestroySource(id_);
  // Cleared so that the destructor does not release the source a second time.
  id_ = 0;
}

}  // namespace engine

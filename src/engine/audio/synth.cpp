// Procedural clips: small oscillators and envelopes, one recipe per SynthSound, and the
// looping tune (rendered with wrap-around so its end flows into its start).
#include <algorithm>
#include <cmath>

#include "engine/audio.h"

namespace engine {
namespace {

constexpr double kTau = 6.283185307179586;

// Deterministic noise, so every run makes the same clips.
struct Noise {
  uint32_t state = 0x9e3779b9u;
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return float(state) / 2147483648.f - 1.f;
  }
};

double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

float Triangle(double phase) {  // phase in turns
  double f = phase - std::floor(phase);
  return float(f < 0.5 ? 4 * f - 1 : 3 - 4 * f);
}

// Adds a note: a sine plus softer overtones (`bright` 0..1), attack then exponential decay.
// `wrap` > 0 folds samples past the end back to the start (seamless loops).
void AddTone(std::vector<float>& buf, int rate, double start, double seconds, double hz, float gain, float bright,
             double decay, size_t wrap = 0) {
  const size_t first = size_t(start * rate);
  const size_t n = size_t(seconds * rate);
  const double attack = 0.004;
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / rate;
    float env = float(std::min(1.0, t / attack) * std::exp(-t / decay));
    // A short release at the note's end so it never stops on a click.
    double tail = seconds - t;
    if (tail < 0.01) env *= float(tail / 0.01);
    phase += hz / rate;
    float s = float(std::sin(kTau * phase)) + bright * 0.35f * float(std::sin(2 * kTau * phase)) +
              bright * 0.2f * Triangle(3 * phase);
    size_t at = first + i;
    if (wrap) at %= wrap;
    if (at < buf.size()) buf[at] += s * env * gain;
  }
}

void Normalize(std::vector<float>& buf, float peak) {
  float m = 0;
  for (float s : buf) m = std::max(m, std::fabs(s));
  if (m > 0)
    for (float& s : buf) s *= peak / m;
}

// The last few milliseconds ramp to silence so a clip never ends on a click.
void FadeTail(std::vector<float>& buf, int rate) {
  const size_t n = std::min(buf.size(), size_t(rate / 200));
  for (size_t i = 0; i < n; ++i) buf[buf.size() - 1 - i] *= float(i) / float(n);
}

std::shared_ptr<AudioClip> NewClip(const char* name, int rate, double seconds) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->sampleRate = rate;
  c->channels = 1;
  c->samples.assign(size_t(seconds * rate), 0.f);
  return c;
}

void Blip(AudioClip& c) {
  // A quick upward chirp: bright and short enough to repeat rapidly.
  const int r = c.sampleRate;
  double phase = 0;
  for (size_t i = 0; i < c.samples.size(); ++i) {
    double t = double(i) / r;
    double hz = 1250 + 900 * std::min(1.0, t / 0.05);
    phase += hz / r;
    float env = float(std::min(1.0, t / 0.003) * std::exp(-t / 0.035));
    c.samples[i] = (float(std::sin(kTau * phase)) + 0.3f * Triangle(2 * phase)) * env;
  }
}

void Thud(AudioClip& c) {
  const int r = c.sampleRate;
  Noise noise;
  double phase = 0;
  for (size_t i = 0; i < c.samples.size(); ++i) {
    double t = double(i) / r;
    double hz = 55 + 110 * std::exp(-t / 0.03);  // falling pitch reads as weight
    phase += hz / r;
    float body = float(std::sin(kTau * phase) * std::exp(-t / 0.06));
    float click = noise.Next() * float(std::exp(-t / 0.004)) * 0.6f +
                  float(std::sin(kTau * 2400 * t) * std::exp(-t / 0.008)) * 0.4f;
    c.samples[i] = body + click;
  }
}

void Arpeggio(AudioClip& c) {
  const int notes[] = {72, 76, 79, 84};  // a major chord climbing to the octave
  for (int k = 0; k < 4; ++k)
    AddTone(c.samples, c.sampleRate, 0.08 * k, k == 3 ? 0.4 : 0.16, NoteHz(notes[k]), 1.f, 0.6f, k == 3 ? 0.18 : 0.08);
}

void Explosion(AudioClip& c) {
  const int r = c.sampleRate;
  Noise noise;
  float low = 0, low2 = 0;
  double phase = 0;
  for (size_t i = 0; i < c.samples.size(); ++i) {
    double t = double(i) / r;
    // Noise through a low-pass whose cutoff falls: a crack that turns into a rumble.
    float cutoff = float(0.02 + 0.5 * std::exp(-t / 0.08));
    low += cutoff * (noise.Next() - low);
    low2 += cutoff * (low - low2);
    phase += (40 + 30 * std::exp(-t / 0.2)) / r;
    float env = float(std::min(1.0, t / 0.002) * std::exp(-t / 0.35));
    c.samples[i] = (low2 * 2.5f + 0.5f * float(std::sin(kTau * phase))) * env;
  }
}

void Warble(AudioClip& c) {
  const int r = c.sampleRate;
  const double len = double(c.samples.size()) / r;
  double phase = 0;
  for (size_t i = 0; i < c.samples.size(); ++i) {
    double t = double(i) / r;
    double hz = 520 + 140 * std::sin(kTau * 11 * t) + 200 * t / len;
    phase += hz / r;
    float env = float(std::min(1.0, t / 0.03) * std::min(1.0, (len - t) / 0.12));
    float trem = 0.75f + 0.25f * float(std::sin(kTau * 7 * t));
    c.samples[i] = (float(std::sin(kTau * phase)) + 0.25f * Triangle(phase)) * env * trem;
  }
}

void Chime(AudioClip& c) {
  // Staggered high bell partials with a little sparkle of noise.
  const int notes[] = {84, 88, 91, 96, 100};
  for (int k = 0; k < 5; ++k)
    AddTone(c.samples, c.sampleRate, 0.05 * k, 0.75 - 0.05 * k, NoteHz(notes[k]), 0.8f, 0.2f, 0.22);
  Noise noise;
  const int r = c.sampleRate;
  for (size_t i = 0; i < c.samples.size(); ++i) {
    double t = double(i) / r;
    float sparkle = noise.Next() * float(std::exp(-t / 0.15)) * 0.08f * (noise.Next() > 0.6f ? 1.f : 0.f);
    c.samples[i] += sparkle;
  }
}

void CheerfulLoop(AudioClip& c) {
  // Four bars of 4/4 at 120 bpm over I-V-vi-IV in C, melody in eighths, bass on beats,
  // soft kick and hats. Every sound is folded back into the buffer, so the loop seams.
  const int r = c.sampleRate;
  const double beat = 0.5;
  const size_t wrap = c.samples.size();
  const int roots[4] = {48, 43, 45, 41};  // C G A F (bass)
  const int chords[4][3] = {{60, 64, 67}, {59, 62, 67}, {57, 60, 64}, {57, 60, 65}};
  // Melody as chord-tone indices per eighth (-1 rest, 3 = top note an octave up).
  const int pattern[8] = {0, 2, 1, 2, 3, 2, 1, -1};
  for (int bar = 0; bar < 4; ++bar) {
    const double t0 = bar * 4 * beat;
    for (int b = 0; b < 4; ++b) {
      AddTone(c.samples, r, t0 + b * beat, beat * 0.9, NoteHz(roots[bar]), 0.55f, 0.3f, 0.25, wrap);
      // Kick on 1 and 3, a soft off-beat pad stab on 2 and 4.
      if (b % 2 == 0) AddTone(c.samples, r, t0 + b * beat, 0.12, 60, 0.6f, 0.f, 0.05, wrap);
      else
        for (int n : chords[bar]) AddTone(c.samples, r, t0 + b * beat, 0.2, NoteHz(n), 0.1f, 0.1f, 0.1, wrap);
    }
    for (int e = 0; e < 8; ++e) {
      int idx = pattern[(e + bar) % 8];
      if (idx < 0) continue;
      int note = idx == 3 ? chords[bar][0] + 12 : chords[bar][idx] + 12;
      AddTone(c.samples, r, t0 + e * beat / 2, beat / 2 * 0.95, NoteHz(note), 0.35f, 0.7f, 0.18, wrap);
    }
  }
  Noise noise;
  const size_t eighth = size_t(beat / 2 * r);
  for (size_t i = 0; i < wrap; ++i) {
    size_t inEighth = i % eighth;
    if ((i / eighth) % 2 == 1 && inEighth < size_t(0.03 * r))
      c.samples[i] += noise.Next() * 0.05f * float(std::exp(-double(inEighth) / r / 0.01));
  }
}

struct SoundRecipe {
  const char* name;
  double seconds;
  float peak;
  void (*make)(AudioClip&);
};

SoundRecipe RecipeOf(SynthSound sound) {
  switch (sound) {
    case SynthSound::Blip: return {"blip", 0.12, 0.7f, Blip};
    case SynthSound::Thud: return {"thud", 0.2, 0.8f, Thud};
    case SynthSound::RisingArpeggio: return {"arpeggio", 0.7, 0.7f, Arpeggio};
    case SynthSound::Explosion: return {"explosion", 1.2, 0.9f, Explosion};
    case SynthSound::Warble: return {"warble", 0.6, 0.6f, Warble};
    case SynthSound::Chime: return {"chime", 0.9, 0.6f, Chime};
    case SynthSound::CheerfulLoop: return {"cheerful_loop", 8.0, 0.45f, CheerfulLoop};
  }
  return {"blip", 0.12, 0.7f, Blip};
}

}  // namespace

ClipRef Synthesize(SynthSound sound, int rate, bool withSamples) {
  if (rate <= 0) rate = 44100;
  const SoundRecipe recipe = RecipeOf(sound);
  if (!withSamples) {
    auto c = std::make_shared<AudioClip>();
    c->name = recipe.name;
    c->sampleRate = rate;
    c->length = int(recipe.seconds * rate);
    return c;
  }
  std::shared_ptr<AudioClip> c = NewClip(recipe.name, rate, recipe.seconds);
  recipe.make(*c);
  Normalize(c->samples, recipe.peak);
  if (sound != SynthSound::CheerfulLoop) FadeTail(c->samples, rate);  // the loop seams instead
  return c;
}

}  // namespace engine

// Platform back ends of text, input and audio (window build only: orerush_window).
// No SDL, FreeType or HarfBuzz type appears here.
//
//   CreateTextShaper   HarfBuzz + FreeType shaper rasterising into a glyph atlas
//   FeedSdlEvent       one SDL_Event -> Input calls
//   OpenAudioDevice    an SDL audio device pulling an AudioMixer
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/input.h"
#include "engine/ui_text.h"

namespace engine {

// Where the default font (WenQuanYi Micro Hei) is looked for, in order.
std::vector<std::string> DefaultFontPaths();

// Opens `fontPath` if given, else (or when it fails, unless fallBackToDefaults is false) the
// first default path that opens; a fallback is logged as a warning. On failure returns
// nullptr and sets *error (if given) to one line naming every path tried.
std::unique_ptr<TextShaper> CreateTextShaper(const std::string& fontPath = "", std::string* error = nullptr,
                                             bool fallBackToDefaults = true);

// Sizes FeedSdlEvent needs to turn event coordinates into drawable pixels.
struct SdlInputMetrics {
  int drawableWidth = 0, drawableHeight = 0;  // pixels
  float drawableScale = 1;                    // drawable pixels per window point (HiDPI)
};

// Feeds `sdlEvent` (a const SDL_Event*) to `input`: left mouse button as pointer 0, finger
// touches as pointers 1.., keys (repeats ignored), focus loss releases everything.
// Mouse events that SDL synthesises from touches, and touches it makes from the mouse, are
// skipped so nothing arrives twice. Returns whether the event was an input event.
bool FeedSdlEvent(const void* sdlEvent, Input& input, const SdlInputMetrics& metrics);

// Initialises SDL's audio subsystem and opens the default output at the mixer's rate,
// stereo float. When no device opens it logs once and returns a closed device: the game
// goes on silent. Destroy the device before the mixer.
std::unique_ptr<AudioDevice> OpenAudioDevice(AudioMixer& mixer);

}  // namespace engine

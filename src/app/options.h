// Command-line options of the orerush program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

enum class Mode { Window, Headless, StoreDump, ContentCheck };

struct Options {
  Mode mode = Mode::Window;
  std::optional<double> seconds;   // --seconds S
  std::optional<uint64_t> frames;  // --frames N
  std::optional<uint64_t> seed;    // --seed N
  std::optional<int> level;        // --level N: the run starts on level N (checked against the grid file)
  std::string saveDir;             // --save-dir DIR (default: the per-user data folder)
  std::string dataPath;            // --data-path DIR (default: found next to the program)
  std::string reportPath;          // --report FILE
  std::string screenshotPath;      // --screenshot FILE
  std::string ads;                 // --ads ready|none|offline (desktop ad stand-in; "" = settings)
  std::string channel;             // --channel NAME (app-store channel; "" = settings, else NoAd)
  bool bot = false;                // --bot: the autoplayer steers the character
  bool dev = false;                // --dev: developer keys and panels answer
  bool layoutTool = false;         // --layout-tool: the layout capture tool's S and L keys answer
  std::string recordPath;          // --record FILE: writes the run's input
  std::string replayPath;          // --replay FILE: feeds a recorded input instead of live input
  int windowWidth = 0, windowHeight = 0;  // --window WxH (0: the default size); window runs only
  bool gles = false;               // --gles: the window on an OpenGL ES 3.0 context (also settings.json "gles")
  bool untilNextLevel = false;     // --until-next-level: a headless run ends once a level is left for the next
};

// Bounds of --seconds and --frames: some eleven days of game time, far beyond any soak run
// and short of where a frame count or a float time stops being exact.
inline constexpr uint64_t kMaxSeconds = 1'000'000;
inline constexpr uint64_t kMaxFrames = kMaxSeconds * 60;
// Beyond any grid file; the real bound is the file's level count.
inline constexpr uint64_t kMaxLevel = 1'000'000;
// Bounds of each side of --window.
inline constexpr int kMinWindowSide = 240;
inline constexpr int kMaxWindowSide = 4096;

// Parses argv. Numbers are plain decimal and no value may be empty. On a bad command line returns nullopt and sets `error` to one line.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error);

const char* UsageText();

}  // namespace app

/*
 * Turns the words of the command line into an Options value or a one-line error. The leading words
 * choose the mode, and with it one bit of Where; without a command the game is meant. Each later
 * word is looked up in kFlags, whose row says whether a value follows, in which modes the flag
 * applies and which function checks and stores it. Combinations that exclude each other are
 * refused only after the last word is read, so the order of the flags does not matter.
 */
#include "app/options.h"

#include <charconv>
#include <cstdlib>
#include <utility>

#include "game/services/game_setting.h"

namespace app {
namespace {

// Where a flag applies: the game (window or headless), `store dump`, `content check`.
enum Where : unsigned { kGame = 1, kStoreDump = 2, kContentCheck = 4 };

// Plain decimal digits only: no sign, blanks or "0x", nothing after them.
bool ParseUnsigned(const std::string& s, uint64_t max, uint64_t* out) {
  if (s.empty() || s[0] < '0' || s[0] > '9') return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  // Parsing stops at the first character that is no digit, so "12x" ends early and fails, and a
  // number beyond 64 bits sets ec. The output may be changed even on failure: "5000" with a
  // maximum of 4096 stores 5000 and returns false.
  return ec == std::errc() && end == s.data() + s.size() && *out <= max;
}

// Digits with an optional fraction ("2", "0.5", ".5"): no sign, exponent, blanks or hex.
bool ParseSeconds(const std::string& s, double* out) {
  size_t digits = 0, points = 0;
  for (char c : s) {
    if (c >= '0' && c <= '9')
      ++digits;
    else if (c == '.')
      ++points;
    else
      return false;
  }
  // Refuses "", "." and "1.2.3"; what passes holds only digits and at most one point, so strtod
  // never sees a sign, an exponent or a word such as "inf".
  if (digits == 0 || points > 1) return false;
  *out = std::strtod(s.c_str(), nullptr);
  // The bound itself is allowed: 1000000 passes, 1000000.5 does not.
  return *out <= static_cast<double>(kMaxSeconds);
}

// Returns false so that a setter can store its message and fail in one return statement.
bool Fail(std::string* error, std::string text) {
  *error = std::move(text);
  return false;
}

using Apply = bool (*)(Options&, const std::string& value, std::string* error);

// The member is a template argument, so each instance is a plain function that fits the Apply
// pointer. It accepts any text, as ParseOptions has already refused empty values.
template <std::string Options::*Field>
bool SetText(Options& o, const std::string& v, std::string*) {
  o.*Field = v;
  return true;
}

// The value is ignored: a switch gets an empty one, and there is no way to turn it off again.
template <bool Options::*Field>
bool SetSwitch(Options& o, const std::string&, std::string*) {
  o.*Field = true;
  return true;
}

bool SetHeadless(Options& o, const std::string&, std::string*) {
  // The flag applies to the game only, so it cannot overwrite the mode of a store or content
  // command.
  o.mode = Mode::Headless;
  return true;
}

bool SetSeconds(Options& o, const std::string& v, std::string* error) {
  double s;
  if (!ParseSeconds(v, &s))
    return Fail(error, "--seconds needs a number of seconds from 0 to " + std::to_string(kMaxSeconds) +
                           " in plain decimals, not '" + v + "'");
  o.seconds = s;
  return true;
}

bool SetFrames(Options& o, const std::string& v, std::string* error) {
  uint64_t n;
  if (!ParseUnsigned(v, kMaxFrames, &n))
    return Fail(error, "--frames needs a whole number from 0 to " + std::to_string(kMaxFrames) + ", not '" + v + "'");
  o.frames = n;
  return true;
}

bool SetSeed(Options& o, const std::string& v, std::string* error) {
  uint64_t n;
  if (!ParseUnsigned(v, UINT64_MAX, &n))
    return Fail(error, "--seed needs a whole number from 0 to " + std::to_string(UINT64_MAX) + ", not '" + v + "'");
  o.seed = n;
  return true;
}

bool SetLevel(Options& o, const std::string& v, std::string* error) {
  uint64_t n;
  // The upper bound is the grid file's level count, checked when the game opens its data.
  if (!ParseUnsigned(v, kMaxLevel, &n)) return Fail(error, "--level needs a level number, not '" + v + "'");
  // The cast cannot overflow, as kMaxLevel is far below the largest int.
  o.level = static_cast<int>(n);
  return true;
}

bool SetAds(Options& o, const std::string& v, std::string* error) {
  if (v != "ready" && v != "none" && v != "offline")
    return Fail(error, "--ads must be ready, none or offline, not '" + v + "'");
  o.ads = v;
  return true;
}

bool SetChannel(Options& o, const std::string& v, std::string* error) {
  game::ChannelType channel;
  if (!game::ParseChannelType(v, &channel))
    return Fail(error, "unknown channel '" + v + "' (expected one of " + game::ChannelNames() + ")");
  // The parsed channel only proves that the name is known; the options keep the text.
  o.channel = v;
  return true;
}

// "WxH", both sides plain decimals within the window bounds.
bool SetWindow(Options& o, const std::string& v, std::string* error) {
  // Splits at the first 'x': "540x960" gives "540" and "960". A second 'x' stays in the height,
  // and a missing side is an empty string; ParseUnsigned refuses both.
  const size_t x = v.find('x');
  uint64_t w = 0, h = 0;
  if (x == std::string::npos || !ParseUnsigned(v.substr(0, x), kMaxWindowSide, &w) ||
      !ParseUnsigned(v.substr(x + 1), kMaxWindowSide, &h) || w < kMinWindowSide || h < kMinWindowSide)
    return Fail(error, "--window needs WIDTHxHEIGHT, each from " + std::to_string(kMinWindowSide) + " to " +
                           std::to_string(kMaxWindowSide) + ", not '" + v + "'");
  o.windowWidth = int(w);
  o.windowHeight = int(h);
  return true;
}

// One row of the flag table. `where` joins Where bits with |, and `apply` returns false after it
// has set the error.
struct Flag {
  const char* name;
  bool takesValue;  // false: a switch
  unsigned where;
  Apply apply;
};

// Every flag of the program.
constexpr Flag kFlags[] = {
    {"--headless", false, kGame, SetHeadless},
    {"--save-dir", true, kGame | kStoreDump, SetText<&Options::saveDir>},
    {"--data-path", true, kGame | kContentCheck, SetText<&Options::dataPath>},
    {"--seconds", true, kGame, SetSeconds},
    {"--frames", true, kGame, SetFrames},
    {"--seed", true, kGame, SetSeed},
    {"--level", true, kGame, SetLevel},
    {"--ads", true, kGame, SetAds},
    {"--channel", true, kGame, SetChannel},
    {"--bot", false, kGame, SetSwitch<&Options::bot>},
    {"--dev", false, kGame, SetSwitch<&Options::dev>},
    {"--layout-tool", false, kGame, SetSwitch<&Options::layoutTool>},
    {"--gles", false, kGame, SetSwitch<&Options::gles>},
    {"--window", true, kGame, SetWindow},
    {"--record", true, kGame, SetText<&Options::recordPath>},
    {"--replay", true, kGame, SetText<&Options::replayPath>},
    {"--report", true, kGame, SetText<&Options::reportPath>},
    {"--screenshot", true, kGame, SetText<&Options::screenshotPath>},
    {"--until-next-level", false, kGame, SetSwitch<&Options::untilNextLevel>},
};

}  // namespace

// This text is written by hand, not built from kFlags, so a new flag has to be added in both
// places.
const char* UsageText() {
  return "usage: orerush [--screenshot FILE [--seconds S]] [--seed N] [--level N] [--save-dir DIR] [--data-path DIR]\n"
         "               [--ads ready|none|offline] [--channel NAME] [--bot] [--dev] [--gles]\n"
         "               [--window WxH] [--layout-tool]\n"
         "               [--record FILE | --replay FILE]\n"
         "       orerush --headless [--seconds S | --frames N] [--until-next-level] [--seed N] [--level N]\n"
         "               [--save-dir DIR] [--data-path DIR] [--report FILE] [--ads ready|none|offline] [--channel NAME] [--bot] [--dev]\n"
         "               [--record FILE | --replay FILE]\n"
         "       orerush store dump [--save-dir DIR]\n"
         "       orerush content check [--data-path DIR]\n";
}

// A flag given twice is no error: the setters overwrite, so the last value counts.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error) {
  Options o;
  size_t i = 0;
  unsigned where = kGame;
  // A command counts only as the first word; after a flag, "store" is refused as an unknown
  // option.
  if (args.size() >= 2 && args[0] == "store") {
    if (args[1] != "dump") {
      *error = "unknown store command '" + args[1] + "' (expected: store dump)";
      return std::nullopt;
    }
    o.mode = Mode::StoreDump;
    where = kStoreDump;
    i = 2;
  } else if (!args.empty() && args[0] == "store") {
    *error = "missing store command (expected: store dump)";
    return std::nullopt;
  } else if (!args.empty() && args[0] == "content") {
    if (args.size() < 2 || args[1] != "check") {
      *error = args.size() < 2 ? "missing content command (expected: content check)"
                               : "unknown content command '" + args[1] + "' (expected: content check)";
      return std::nullopt;
    }
    o.mode = Mode::ContentCheck;
    where = kContentCheck;
    i = 2;
  }

  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    const Flag* flag = nullptr;
    for (const Flag& f : kFlags)
      if (a == f.name) flag = &f;
    if (!flag) {
      *error = "unknown option '" + a + "'";
      return std::nullopt;
    }
    // Each row of kFlags includes kGame, so this can fail only under one of the two commands, and
    // the message needs just their names.
    if (!(flag->where & where)) {
      *error = "option " + a + " does not apply to '" + (where == kStoreDump ? "store dump" : "content check") + "'";
      return std::nullopt;
    }
    std::string value;
    if (flag->takesValue) {
      // A word that starts with "--" is taken as the next flag, so "--record --bot" reports a
      // missing value. A single dash passes: in "--seconds -1" it is the number check that refuses
      // the value.
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        *error = "option " + a + " needs a value";
        return std::nullopt;
      }
      // "" would read as "not given" further on: an empty --save-dir is the real save folder.
      if (args[i + 1].empty()) {
        *error = "option " + a + " needs a value, not an empty one";
        return std::nullopt;
      }
      // Steps over the value so that the loop does not read it as a flag.
      value = args[++i];
    }
    if (!flag->apply(o, value, error)) return std::nullopt;
  }

  // Tests whether the options were given, not their numbers, so "--seconds 0 --frames 0" is
  // refused too.
  if (o.seconds && o.frames) {
    *error = "give --seconds or --frames, not both";
    return std::nullopt;
  }
  if (!o.replayPath.empty() && !o.recordPath.empty()) {
    *error = "give --record or --replay, not both";
    return std::nullopt;
  }
  if (!o.replayPath.empty() && o.bot) {
    *error = "--replay feeds the recorded input, the bot's keys included; replay a bot run without --bot";
    return std::nullopt;
  }
  if (o.mode == Mode::Headless && !o.screenshotPath.empty()) {
    *error = "--screenshot needs the window; it cannot be combined with --headless";
    return std::nullopt;
  }
  // Window is the default mode, so this is also what a user sees after leaving out --headless.
  if (o.mode == Mode::Window && (o.frames || !o.reportPath.empty() || o.untilNextLevel)) {
    *error = "--frames, --report and --until-next-level are for --headless runs";
    return std::nullopt;
  }
  return o;
}

}  // namespace app

#include "app/options.h"

#include <charconv>
#include <cmath>

#include "game/services/game_setting.h"

namespace app {
namespace {

bool ParseUnsigned(const std::string& s, uint64_t* out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

bool ParseSeconds(const std::string& s, double* out) {
  try {
    size_t used = 0;
    *out = std::stod(s, &used);
    return used == s.size() && std::isfinite(*out) && *out >= 0;
  } catch (...) {
    return false;
  }
}

}  // namespace

const char* UsageText() {
  return "usage: orerush [--screenshot FILE [--seconds S]] [--seed N] [--save-dir DIR] [--data-path DIR]\n"
         "               [--ads ready|none|offline] [--channel NAME] [--bot] [--gles]\n"
         "       orerush --headless [--seconds S | --frames N] [--seed N] [--save-dir DIR] [--data-path DIR]\n"
         "               [--report FILE] [--ads ready|none|offline] [--channel NAME] [--bot]\n"
         "       orerush store dump [--save-dir DIR]\n"
         "       orerush content check [--data-path DIR]\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error) {
  Options o;
  size_t i = 0;
  if (args.size() >= 2 && args[0] == "store") {
    if (args[1] != "dump") {
      *error = "unknown store command '" + args[1] + "' (expected: store dump)";
      return std::nullopt;
    }
    o.mode = Mode::StoreDump;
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
    i = 2;
  }

  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        *error = "option " + a + " needs a value";
        return false;
      }
      *out = args[++i];
      return true;
    };
    std::string v;
    if (o.mode == Mode::ContentCheck) {
      if (a != "--data-path") {
        *error = "option " + a + " does not apply to 'content check'";
        return std::nullopt;
      }
      if (!value(&o.dataPath)) return std::nullopt;
      continue;
    }
    if (a == "--headless" && o.mode != Mode::StoreDump) {
      o.mode = Mode::Headless;
    } else if (a == "--save-dir") {
      if (!value(&o.saveDir)) return std::nullopt;
    } else if (o.mode == Mode::StoreDump) {
      *error = "option " + a + " does not apply to 'store dump'";
      return std::nullopt;
    } else if (a == "--seconds") {
      double s;
      if (!value(&v)) return std::nullopt;
      if (!ParseSeconds(v, &s)) {
        *error = "--seconds needs a number of seconds >= 0, not '" + v + "'";
        return std::nullopt;
      }
      o.seconds = s;
    } else if (a == "--frames") {
      uint64_t n;
      if (!value(&v)) return std::nullopt;
      if (!ParseUnsigned(v, &n)) {
        *error = "--frames needs a whole number, not '" + v + "'";
        return std::nullopt;
      }
      o.frames = n;
    } else if (a == "--seed") {
      uint64_t n;
      if (!value(&v)) return std::nullopt;
      if (!ParseUnsigned(v, &n)) {
        *error = "--seed needs a whole number, not '" + v + "'";
        return std::nullopt;
      }
      o.seed = n;
    } else if (a == "--data-path") {
      if (!value(&o.dataPath)) return std::nullopt;
    } else if (a == "--ads") {
      if (!value(&o.ads)) return std::nullopt;
      if (o.ads != "ready" && o.ads != "none" && o.ads != "offline") {
        *error = "--ads must be ready, none or offline, not '" + o.ads + "'";
        return std::nullopt;
      }
    } else if (a == "--channel") {
      game::ChannelType channel;
      if (!value(&o.channel)) return std::nullopt;
      if (!game::ParseChannelType(o.channel, &channel)) {
        *error = "unknown channel '" + o.channel + "' (expected one of " + game::ChannelNames() + ")";
        return std::nullopt;
      }
    } else if (a == "--bot") {
      o.bot = true;
    } else if (a == "--gles") {
      o.gles = true;
    } else if (a == "--report") {
      if (!value(&o.reportPath)) return std::nullopt;
    } else if (a == "--screenshot") {
      if (!value(&o.screenshotPath)) return std::nullopt;
    } else {
      *error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }

  if (o.seconds && o.frames) {
    *error = "give --seconds or --frames, not both";
    return std::nullopt;
  }
  if (o.mode == Mode::Headless && !o.screenshotPath.empty()) {
    *error = "--screenshot needs the window; it cannot be combined with --headless";
    return std::nullopt;
  }
  if (o.mode == Mode::Window && (o.frames || !o.reportPath.empty())) {
    *error = "--frames and --report are for --headless runs";
    return std::nullopt;
  }
  return o;
}

}  // namespace app

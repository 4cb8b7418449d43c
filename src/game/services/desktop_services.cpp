/*
 * Turns a settings file in the save folder and the command-line flags into one setup, then
 * installs the desktop services host with it. SetUpDesktopServices starts from the defaults, lets
 * the file overwrite them and applies the flags last, so the ads and channel flags win over the
 * file. The file is read through a table that pairs each key with a reader for its value. A bad
 * file or flag ends the set-up with false and a message in *error, before anything is installed.
 */
#include "game/services/desktop_services.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <utility>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/world.h"
#include "game/core/game_session.h"

namespace game {
namespace fs = std::filesystem;

// Each online mode sets the network as well as adsReady, so a "ready" flag undoes an "offline"
// from the file. "offline" leaves adsReady as it was. An unknown mode changes nothing and returns
// false.
bool ApplyAdsMode(std::string_view mode, engine::DesktopServicesSettings* s) {
  if (mode == "ready") {
    s->adsReady = true;
    s->network = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
  } else if (mode == "none") {
    s->adsReady = false;
    s->network = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
  } else if (mode == "offline") {
    s->network = engine::NetworkReachability::NotReachable;
  } else {
    return false;
  }
  return true;
}

namespace {
using Json = nlohmann::json;

// A settings file is a few lines; anything far bigger is not one.
constexpr std::uintmax_t kMaxSettingsBytes = 64 * 1024;
// Ad loads and videos last seconds; an hour is far past any real one.
constexpr double kMaxServiceSeconds = 3600;

// Always returns false, so a reader can store its message and fail in a single return statement.
bool Expect(std::string* expected, std::string text) {
  *expected = std::move(text);
  return false;
}

// Each reader takes one key's value into the setup; on a wrong value it says what is expected.
using ReadKey = bool (*)(const Json& value, DesktopServicesSetup* setup, std::string* expected);

bool ReadSwitch(const Json& v, bool* out, std::string* expected) {
  if (!v.is_boolean()) return Expect(expected, "true or false");
  *out = v.get<bool>();
  return true;
}

// A value that is not a number becomes -1 and fails the range test like a negative one. 3600 is
// still accepted; 0 passes for ad_load_seconds but not for video_seconds. On failure *out is
// untouched.
bool ReadSeconds(const Json& v, bool zeroAllowed, double* out, std::string* expected) {
  const double s = v.is_number() ? v.get<double>() : -1;
  if (!(s >= 0 && s <= kMaxServiceSeconds) || (!zeroAllowed && s == 0)) {
    return Expect(expected, std::string("a number of seconds ") + (zeroAllowed ? "from 0" : "above 0") + " up to 3600");
  }
  *out = s;
  return true;
}

struct SettingsKey {
  const char* name;
  ReadKey read;
};

// Every key settings.json may hold; any other is a mistake.
const SettingsKey kSettingsKeys[] = {
    {"channel",
     [](const Json& v, DesktopServicesSetup* s, std::string* e) {
       // The is_string test must come first: get<std::string>() throws on another type, and the
       // readers run outside the parser's try block.
       if (v.is_string() && ParseChannelType(v.get<std::string>(), &s->channel)) return true;
       return Expect(e, "one of " + ChannelNames());
     }},
    {"ads",
     [](const Json& v, DesktopServicesSetup* s, std::string* e) {
       if (v.is_string() && ApplyAdsMode(v.get<std::string>(), &s->host)) return true;
       return Expect(e, "\"ready\", \"none\" or \"offline\"");
     }},
    {"ad_load_seconds",
     [](const Json& v, DesktopServicesSetup* s, std::string* e) { return ReadSeconds(v, true, &s->host.loadSeconds, e); }},
    {"video_seconds",
     [](const Json& v, DesktopServicesSetup* s, std::string* e) { return ReadSeconds(v, false, &s->host.videoSeconds, e); }},
    {"native_calls_fail",
     [](const Json& v, DesktopServicesSetup* s, std::string* e) { return ReadSwitch(v, &s->host.callsFail, e); }},
    {"login", [](const Json& v, DesktopServicesSetup* s, std::string* e) { return ReadSwitch(v, &s->host.autoLogin, e); }},
    {"dev", [](const Json& v, DesktopServicesSetup* s, std::string* e) { return ReadSwitch(v, &s->developer, e); }},
    {"gles", [](const Json& v, DesktopServicesSetup* s, std::string* e) { return ReadSwitch(v, &s->gles, e); }},
};

}  // namespace

// A missing file counts as success and leaves the setup as it came. Values are written key by key,
// so after a failure the setup may be partly changed and should be dropped, as
// SetUpDesktopServices does.
bool ReadServicesSettingsFile(const std::string& path, DesktopServicesSetup* setup, std::string* error) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status)) return true;
  const std::string file = "settings file '" + path + "'";
  // A folder or a pipe under this name would fail or block the read.
  if (!fs::is_regular_file(status)) {
    *error = file + " is not a regular file";
    return false;
  }
  // Exactly 65536 bytes still pass; one more is refused before anything is read into memory.
  if (fs::file_size(path, ec) > kMaxSettingsBytes) {
    *error = file + " is larger than 64 KiB";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  if (!in) {
    *error = "cannot read " + file;
    return false;
  }
  // The parser keeps the last of two equal keys: note the first one given twice.
  std::string twice;
  std::set<std::string, std::less<>> seen;
  // Depth 1 means a key of the outermost object, so repeats inside nested values are ignored here.
  // Returning true keeps the parsed element.
  auto onEvent = [&](int depth, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::key && depth == 1 && !seen.insert(parsed.get<std::string>()).second &&
        twice.empty())
      twice = parsed.get<std::string>();
    return true;
  };
  Json j;
  try {
    j = Json::parse(buffer.str(), onEvent);
  } catch (const Json::exception& e) {  // a syntax error, or a number beyond a double
    // "[json.exception.parse_error.101] parse error at line 1, column 2: ..." without its tag.
    std::string what = e.what();
    if (auto tag = what.find("] "); tag != std::string::npos) what.erase(0, tag + 2);
    *error = file + " is not a JSON object (" + what + ")";
    return false;
  }
  // Valid JSON such as [] or 3 gets through the parser and is stopped here.
  if (!j.is_object()) {
    *error = file + " is not a JSON object";
    return false;
  }
  if (!twice.empty()) {
    *error = file + ": " + Json(twice).dump() + " is given twice";
    return false;
  }
  for (const auto& [key, value] : j.items()) {
    const SettingsKey* known = nullptr;
    for (const SettingsKey& k : kSettingsKeys)
      if (key == k.name) known = &k;
    if (!known) {
      // Built from the table, so the message lists a newly added key without further work.
      std::string names;
      for (const SettingsKey& k : kSettingsKeys) names += std::string(names.empty() ? "" : ", ") + k.name;
      *error = file + ": unknown key " + Json(key).dump() + " (known: " + names + ")";
      return false;
    }
    std::string expected;
    // The reader's text completes the sentence, as in: "video_seconds" must be a number of seconds
    // above 0 up to 3600.
    if (!known->read(value, setup, &expected)) {
      *error = file + ": \"" + key + "\" must be " + expected;
      return false;
    }
  }
  return true;
}

void InstallDesktopServices(GameSession& session, const DesktopServicesSetup& setup) {
  session.Singleton<ServicesConfig>().channel = setup.channel;
  engine::World& world = session.world();
  engine::InstallServicesHost(world, std::make_unique<engine::DesktopServicesHost>(world.mainThread(), setup.host));
}

// An empty adsFlag or channelFlag means the flag was not given, and the file's value or the
// default stands.
bool SetUpDesktopServices(GameSession& session, const std::string& saveDir, const std::string& adsFlag,
                          const std::string& channelFlag, std::string* error, bool devFlag) {
  DesktopServicesSetup setup;
  if (!ReadServicesSettingsFile((fs::path(saveDir) / kServicesSettingsFile).string(), &setup, error)) return false;
  if (!adsFlag.empty() && !ApplyAdsMode(adsFlag, &setup.host)) {
    *error = "--ads must be ready, none or offline, not '" + adsFlag + "'";
    return false;
  }
  if (!channelFlag.empty() && !ParseChannelType(channelFlag, &setup.channel)) {
    *error = "unknown channel '" + channelFlag + "' (expected one of " + ChannelNames() + ")";
    return false;
  }
  setup.host.analyticsPath = (fs::path(saveDir) / kAnalyticsLogFile).string();
  InstallDesktopServices(session, setup);
  // Either source can switch developer mode on; a false devFlag does not cancel "dev": true in the
  // file.
  session.SetDeveloper(setup.developer || devFlag);
  return true;
}

}  // namespace game

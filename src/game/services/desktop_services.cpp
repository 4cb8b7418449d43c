#include "game/services/desktop_services.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/world.h"
#include "game/core/game_session.h"

namespace game {
namespace fs = std::filesystem;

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

bool ReadServicesSettingsFile(const std::string& path, DesktopServicesSetup* setup, std::string* error) {
  std::error_code ec;
  if (!fs::exists(path, ec)) return true;
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  if (!in) {
    *error = "cannot read settings file '" + path + "'";
    return false;
  }
  using Json = nlohmann::json;
  Json j = Json::parse(buffer.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    *error = "settings file '" + path + "' is not a JSON object";
    return false;
  }
  auto bad = [&](const char* key, const std::string& expected) {
    *error = "settings file '" + path + "': \"" + key + "\" must be " + expected;
    return false;
  };
  if (auto it = j.find("channel"); it != j.end()) {
    if (!it->is_string() || !ParseChannelType(it->get<std::string>(), &setup->channel))
      return bad("channel", "one of " + ChannelNames());
  }
  if (auto it = j.find("ads"); it != j.end()) {
    if (!it->is_string() || !ApplyAdsMode(it->get<std::string>(), &setup->host))
      return bad("ads", "\"ready\", \"none\" or \"offline\"");
  }
  auto seconds = [&](const char* key, double* out, bool zeroAllowed) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0 ||
        (!zeroAllowed && it->get<double>() == 0))
      return bad(key, zeroAllowed ? "a number of seconds >= 0" : "a number of seconds > 0");
    *out = it->get<double>();
    return true;
  };
  if (!seconds("ad_load_seconds", &setup->host.loadSeconds, true)) return false;
  if (!seconds("video_seconds", &setup->host.videoSeconds, false)) return false;
  auto flag = [&](const char* key, bool* out) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_boolean()) return bad(key, "true or false");
    *out = it->get<bool>();
    return true;
  };
  return flag("native_calls_fail", &setup->host.callsFail) && flag("login", &setup->host.autoLogin) &&
         flag("dev", &setup->developer);
}

void InstallDesktopServices(GameSession& session, const DesktopServicesSetup& setup) {
  session.Singleton<ServicesConfig>().channel = setup.channel;
  engine::World& world = session.world();
  engine::InstallServicesHost(world, std::make_unique<engine::DesktopServicesHost>(world.mainThread(), setup.host));
}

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
  session.SetDeveloper(setup.developer || devFlag);
  return true;
}

}  // namespace game

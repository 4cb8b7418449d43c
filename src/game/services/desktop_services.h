// The desktop's services set-up: the stand-in for the phone's native services, configured
// from settings.json in the save folder and the command line.
//
// settings.json (optional; one JSON object of at most 64 KiB; an unknown key, a key given
// twice or a value of the wrong type is an error, so a misspelt key never falls back in silence):
//   "channel"            text   the app-store channel: XiaoMi, Oppo, Vivo, TikTaok, _233, Ios,
//                               Huawei, HuaweiTest, NoAd (default NoAd)
//   "ads"                text   "ready" (default), "none" (no ad ever ready), "offline" (no network)
//   "ad_load_seconds"    number  a show request's load time, 0 to 3600 (default 0.3)
//   "video_seconds"      number  the rewarded video's countdown, above 0 up to 3600 (default 5)
//   "native_calls_fail"  bool    every native call fails, as on a phone without the SDK
//   "login"              bool    the stand-in reports an account login after its start
//   "dev"                bool    developer keys and panels answer (default false)
//   "gles"               bool    the window on an OpenGL ES 3.0 context (default false)
// Every key is one line of the key table in desktop_services.cpp. --ads and --channel override
// the file; --dev turns the developer keys on either way. Analytics events go to
// analytics.jsonl beside it.
#pragma once

#include <string>
#include <string_view>

#include "engine/services_host.h"
#include "game/services/game_setting.h"

namespace game {

class GameSession;

struct DesktopServicesSetup {
  ChannelType channel = ChannelType::NoAd;
  engine::DesktopServicesSettings host;
  bool developer = false;
  bool gles = false;  // the window asks for an OpenGL ES 3.0 context (read by the window app)
};

inline constexpr const char* kServicesSettingsFile = "settings.json";
inline constexpr const char* kAnalyticsLogFile = "analytics.jsonl";

// Reads the file at `path` into `setup`; a missing file changes nothing. False, with one
// line naming the file and the key in *error, when it cannot be read or a key is bad.
bool ReadServicesSettingsFile(const std::string& path, DesktopServicesSetup* setup, std::string* error);
// "ready", "none" or "offline"; false for anything else.
bool ApplyAdsMode(std::string_view mode, engine::DesktopServicesSettings* settings);

// Installs the stand-in into the session's world and sets the session's channel. Call
// before the entry scene loads.
void InstallDesktopServices(GameSession& session, const DesktopServicesSetup& setup);

// All of it for the program: the file in `saveDir`, then the flags ("" = not given). Also
// sets the session's developer flag (from the file or `devFlag`).
bool SetUpDesktopServices(GameSession& session, const std::string& saveDir, const std::string& adsFlag,
                          const std::string& channelFlag, std::string* error, bool devFlag = false);

}  // namespace game

// GameSetting: the app-store channel of this build, and the run's services configuration.
//
//   ChannelType      the channels; only HuaweiTest (no banners, no large native ads) and
//                    NoAd (the no-advertisement adapter) change behaviour
//   ChannelName / ParseChannelType   names both ways ("XiaoMi", "_233", "NoAd", ...)
//   ServicesConfig   the channel chosen for this session (settings file or --channel);
//                    set before the entry scene loads
//   GameSetting      the single scene component holding `appChannelType`
#pragma once

#include <string>
#include <string_view>

#include "engine/component.h"

namespace game {

enum class ChannelType {
  XiaoMi = 0, Oppo = 1, Vivo = 2, TikTaok = 3, _233 = 4, Ios = 5, Huawei = 6, HuaweiTest = 7, NoAd = 8
};

std::string ChannelName(ChannelType channel);
// A member name, or its number 0..8. False for anything else.
bool ParseChannelType(std::string_view text, ChannelType* out);
// "XiaoMi, Oppo, ..." for error messages.
std::string ChannelNames();

struct ServicesConfig {
  static ServicesConfig& Instantce();
  ChannelType channel = ChannelType::NoAd;  // the desktop build's default: the app store build
};

class GameSetting : public engine::Component {
 public:
  // The published instance. When none exists one is created on an object "GameSetting" kept
  // across scene loads, holding the session's configured channel.
  static GameSetting* Instance();

  ChannelType appChannelType = ServicesConfig::Instantce().channel;

  // Publishes this one; a second GameSetting destroys itself.
  void Awake() override;
};

}  // namespace game

/*
 * Translates channels to and from text and gives the session its single GameSetting. The channel
 * choice sits in ServicesConfig, and a GameSetting copies it when constructed. The configuration
 * must therefore be set before the first GameSetting exists, since a later change does not reach
 * it.
 */
#include "game/services/game_setting.h"

#include <array>
#include <utility>

#include "engine/world.h"
#include "game/core/game_session.h"
#include "game/services/session_ref.h"

namespace game {
namespace {

// Row order is the order ChannelNames lists. A channel without a row would print as its number.
constexpr std::array<std::pair<ChannelType, std::string_view>, 9> kChannels{{
    {ChannelType::XiaoMi, "XiaoMi"},
    {ChannelType::Oppo, "Oppo"},
    {ChannelType::Vivo, "Vivo"},
    {ChannelType::TikTaok, "TikTaok"},
    {ChannelType::_233, "_233"},
    {ChannelType::Ios, "Ios"},
    {ChannelType::Huawei, "Huawei"},
    {ChannelType::HuaweiTest, "HuaweiTest"},
    {ChannelType::NoAd, "NoAd"},
}};

}  // namespace

std::string ChannelName(ChannelType channel) {
  for (auto& [c, name] : kChannels)
    if (c == channel) return std::string(name);
  return std::to_string(static_cast<int>(channel));
}

bool ParseChannelType(std::string_view text, ChannelType* out) {
  for (auto& [c, name] : kChannels)
    if (name == text) {
      *out = c;
      return true;
    }
  // Exactly one digit is taken, so "3" gives TikTaok while "9" and "03" are refused and leave *out
  // untouched.
  if (text.size() == 1 && text[0] >= '0' && text[0] <= '8') {
    *out = static_cast<ChannelType>(text[0] - '0');
    return true;
  }
  return false;
}

std::string ChannelNames() {
  std::string out;
  for (auto& [c, name] : kChannels) {
    if (!out.empty()) out += ", ";
    out += name;
  }
  return out;
}

ServicesConfig& ServicesConfig::Instantce() { return GameSession::Current().Singleton<ServicesConfig>(); }

GameSetting* GameSetting::Instance() {
  if (GameSetting* s = SessionRef<GameSetting>::Get()) return s;
  engine::World& world = GameSession::Current().world();
  engine::GameObject& obj = world.CreateObject("GameSetting");
  world.DontDestroyOnLoad(obj);
  return &obj.AddComponent<GameSetting>();  // publishes itself in Awake
}

void GameSetting::Awake() {
  auto& ref = SessionRef<GameSetting>::Of();
  if (!ref) ref = this;
  // Only the surplus component is destroyed; the object carrying it stays.
  if (ref.Get() != this) world().Destroy(*this);
}

}  // namespace game

// SaveSystem: values in the game's key-value store under keys scoped to the active scene
// (the scene's name immediately followed by the key). Same store as LocalStrongth, without
// its flush on every write. Main thread only; needs a running GameSession.
#pragma once

#include <string>
#include <string_view>

namespace game {

class SaveSystem {
 public:
  // The scoped key: active scene name + key.
  static std::string Key(std::string_view key);

  // The store's defaults (0, 0, "") when absent.
  static int GetInt(std::string_view key);
  static float GetFloat(std::string_view key);
  static std::string GetString(std::string_view key);
  static int GetInt(std::string_view key, int defaultValue);
  static float GetFloat(std::string_view key, float defaultValue);
  static std::string GetString(std::string_view key, std::string_view defaultValue);
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
};

}  // namespace game

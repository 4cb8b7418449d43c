/*
 * Forwards each read, write, check and delete to the current session's store, after passing the
 * key through Key. The scene name is looked up on every call, so a value written in one scene is
 * not found under the same key once another scene is active. Nothing is cached here.
 */
#include "game/mining/save_system.h"

#include "engine/store.h"
#include "engine/world.h"
#include "game/core/game_session.h"

namespace game {

namespace {
engine::KeyValueStore& Store() { return GameSession::Current().store(); }
}  // namespace

std::string SaveSystem::Key(std::string_view key) {
  // Joined without a separator: scene "Mine" and key "gold" give "Minegold". Changing this form
  // would orphan values already saved.
  std::string k = GameSession::Current().world().activeSceneName();
  k += key;
  return k;
}

int SaveSystem::GetInt(std::string_view key) { return Store().GetInt(Key(key)); }
float SaveSystem::GetFloat(std::string_view key) { return Store().GetFloat(Key(key)); }
std::string SaveSystem::GetString(std::string_view key) { return Store().GetString(Key(key)); }
int SaveSystem::GetInt(std::string_view key, int defaultValue) { return Store().GetInt(Key(key), defaultValue); }
float SaveSystem::GetFloat(std::string_view key, float defaultValue) {
  return Store().GetFloat(Key(key), defaultValue);
}
std::string SaveSystem::GetString(std::string_view key, std::string_view defaultValue) {
  return Store().GetString(Key(key), defaultValue);
}
void SaveSystem::SetInt(std::string_view key, int value) { Store().SetInt(Key(key), value); }
void SaveSystem::SetFloat(std::string_view key, float value) { Store().SetFloat(Key(key), value); }
void SaveSystem::SetString(std::string_view key, std::string_view value) { Store().SetString(Key(key), value); }
bool SaveSystem::HasKey(std::string_view key) { return Store().HasKey(Key(key)); }
void SaveSystem::DeleteKey(std::string_view key) { Store().DeleteKey(Key(key)); }

}  // namespace game

/*
 * Passes reads and writes to the current session's store, looked up on every call so that a new
 * session's store is used at once. SetItem and the deletes flush before returning. A missing key
 * reads as "" or 0, so callers that must tell absent from empty ask HasKey first.
 */
#include "game/core/local_strongth.h"

#include "engine/log.h"
#include "engine/store.h"
#include "game/core/game_session.h"
#include "game/core/run_report.h"

namespace game {
namespace {
engine::KeyValueStore& Store() { return GameSession::Current().store(); }
}  // namespace

bool LocalStrongth::HasKey(std::string_view key) { return Store().HasKey(key); }

void LocalStrongth::SetItem(std::string_view key, std::string_view text) {
  Store().SetString(key, text);
  Store().Flush();
}

void LocalStrongth::SetItem(std::string_view key, float value) {
  Store().SetFloat(key, value);
  Store().Flush();
}

void LocalStrongth::SetItem(std::string_view key, int value) {
  Store().SetInt(key, value);
  Store().Flush();
}

std::string LocalStrongth::GetStringItem(std::string_view key) { return Store().GetString(key, ""); }
float LocalStrongth::GetFloatItem(std::string_view key) { return Store().GetFloat(key, 0.f); }
int LocalStrongth::GetIntItem(std::string_view key) { return Store().GetInt(key, 0); }

void LocalStrongth::DeleteKey(std::string_view key) {
  Store().DeleteKey(key);
  Store().Flush();
}

void LocalStrongth::DeleteAll() {
  Store().DeleteAll();
  Store().Flush();
}

std::string LocalStrongth::KeepUnreadable(std::string_view key, std::string_view why) {
  const std::string text = Store().GetString(key, "");
  std::string backup = std::string(key) + ".unreadable";
  // Stops at the first name that is free or already holds this text, so meeting the same bad
  // record again adds no second copy. If ".unreadable" holds "x" and the text is "y", the next
  // name tried is ".unreadable-2".
  for (int n = 2; Store().HasKey(backup) && Store().GetString(backup) != text; ++n)
    backup = std::string(key) + ".unreadable-" + std::to_string(n);
  const bool kept = Store().HasKey(backup) || Store().SetString(backup, text);  // same text: kept already
  std::string line = "saved \"" + std::string(key) + "\" could not be read (" + std::string(why) + "); ";
  line += kept ? "its text is kept under \"" + backup + "\"" : "its text could not be kept";
  ReportSaveWarning(line);  // the reader has logged what it found
  return backup;
}

// Gives one piece more than there are commas, empty ones included: "a,,b" becomes "a", "", "b",
// and "a," becomes "a", "".
std::vector<std::string> LocalStrongth::SplitList(std::string_view text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    out.emplace_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

void LocalStrongth::WarnBadItem(std::string_view key, std::string_view piece) {
  engine::LogWarning("[LocalStrongth] stored list \"" + std::string(key) + "\" holds \"" + std::string(piece) +
                     "\", which is no known name; skipped");
}

}  // namespace game

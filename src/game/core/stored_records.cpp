#include "game/core/stored_records.h"

#include <charconv>
#include <cstdint>

namespace game {

std::optional<nlohmann::ordered_json> ParseStoredObject(std::string_view text) {
  nlohmann::ordered_json j = nlohmann::ordered_json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

std::optional<int> StoredIntMember(const nlohmann::ordered_json& obj, const std::string& member, bool* present) {
  auto it = obj.find(member);
  *present = it != obj.end();
  if (!*present) return std::nullopt;
  if (it->is_number_integer()) {
    auto v = it->get<long long>();
    if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<int>(v);
  } else if (it->is_string()) {
    const std::string& s = it->get_ref<const std::string&>();
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) return v;
  }
  return std::nullopt;
}

}  // namespace game

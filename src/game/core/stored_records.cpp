/*
 * Parses stored text with exceptions turned off and reads whole numbers from its members,
 * answering nullopt for what does not fit.
 */
#include "game/core/stored_records.h"

#include <charconv>
#include <climits>

namespace game {

std::optional<nlohmann::ordered_json> ParseStoredObject(std::string_view text) {
  nlohmann::ordered_json j = nlohmann::ordered_json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

std::optional<long long> StoredWholeNumber(const nlohmann::ordered_json& value) {
  if (value.is_number_integer()) {
    // Converting this to long long would not keep the value: 9223372036854775808 reads as
    // LLONG_MAX.
    if (value.is_number_unsigned() && value.get<unsigned long long>() > LLONG_MAX) return LLONG_MAX;
    return value.get<long long>();
  }
  if (value.is_string()) {
    const std::string& s = value.get_ref<const std::string&>();
    long long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // On overflow from_chars leaves v unchanged, so the sign character picks the end.
    if (ec == std::errc::result_out_of_range) return s[0] == '-' ? LLONG_MIN : LLONG_MAX;
    // The whole text must be consumed: "12" gives 12, while "12a" and "" give nothing.
    if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) return v;
  }
  return std::nullopt;
}

}  // namespace game

// Reading the JSON records the game keeps in its store ("playerData", "current_data").
// Whatever is stored is outside input: these accept any text and never throw.
#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game {

// The text as a JSON object, or nothing when it is not one.
std::optional<nlohmann::ordered_json> ParseStoredObject(std::string_view text);

// What a stored member holds as a whole number: a JSON integer, or a text that is exactly one
// (beyond the range of long long it reads as the nearer end). Nothing for anything else.
std::optional<long long> StoredWholeNumber(const nlohmann::ordered_json& value);

}  // namespace game

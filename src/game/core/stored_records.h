// Reading the JSON records the game keeps in its store ("playerData", "current_data").
// Whatever is stored is outside input: these accept any text and never throw.
#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game {

// The text as a JSON object, or nothing when it is not one.
std::optional<nlohmann::ordered_json> ParseStoredObject(std::string_view text);

// Member `member` of a stored object as an int: a JSON integer in range, or a text that is
// exactly one. Nothing when absent (*present false) or of another kind (*present true).
std::optional<int> StoredIntMember(const nlohmann::ordered_json& obj, const std::string& member, bool* present);

}  // namespace game

// LocalStrongth: the game's one facade over the key-value store. Every write is flushed
// at once. Value conventions: lists are their items' text forms joined with "," (no
// escaping; "" reads back as one empty item), enumerations by member name, records as
// two-space indented JSON objects, flags as 1/0.
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "game/core/enums.h"

namespace game {

class LocalStrongth {
 public:
  static bool HasKey(std::string_view key);
  static void SetItem(std::string_view key, std::string_view text);
  static void SetItem(std::string_view key, const char* text) { SetItem(key, std::string_view(text)); }
  static void SetItem(std::string_view key, const std::string& text) { SetItem(key, std::string_view(text)); }
  static void SetItem(std::string_view key, float value);
  static void SetItem(std::string_view key, int value);
  template <class T>
  static void SetListItem(std::string_view key, const std::vector<T>& list) {
    SetItem(key, JoinList(list));
  }
  static std::string GetStringItem(std::string_view key);
  static float GetFloatItem(std::string_view key);
  static int GetIntItem(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Before a stored value that does not read is replaced: copies its text under
  // "<key>.unreadable" (or "<key>.unreadable-2", ... when that holds something else) and
  // reports a save warning naming the key, `why` and the backup. Returns the backup key.
  static std::string KeepUnreadable(std::string_view key, std::string_view why);

  // The comma list convention, both ways.
  template <class T>
  static std::string JoinList(const std::vector<T>& list) {
    std::string out;
    for (size_t i = 0; i < list.size(); ++i) {
      if (i) out += ',';
      out += TextForm(list[i]);
    }
    return out;
  }
  static std::vector<std::string> SplitList(std::string_view text);
  // Members read by name; a piece that names no member is skipped with a warning.
  template <class E>
  static std::vector<E> SplitEnumList(std::string_view key, std::string_view text) {
    std::vector<E> out;
    for (const std::string& piece : SplitList(text)) {
      E value;
      if (ParseEnum(piece, &value))
        out.push_back(value);
      else
        WarnBadItem(key, piece);
    }
    return out;
  }

 private:
  template <class T>
  static std::string TextForm(const T& v) {
    if constexpr (std::is_enum_v<T>) {
      return EnumName(v);
    } else if constexpr (std::is_convertible_v<T, std::string_view>) {
      return std::string(std::string_view(v));
    } else {
      std::ostringstream s;
      s << v;
      return s.str();
    }
  }
  static void WarnBadItem(std::string_view key, std::string_view piece);
};

}  // namespace game

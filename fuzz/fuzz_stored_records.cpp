// The stored JSON records ("playerData", "current_data") from the fuzzer's bytes, read as
// the game reads them at start.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/core/stored_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto record = game::ParseStoredObject(text);
  if (!record) return 0;
  if (!record->is_object()) std::abort();
  // Every member as the game reads a level or an amount: a number only for an integer or a
  // text that is exactly one.
  for (auto it = record->begin(); it != record->end(); ++it) {
    auto v = game::StoredWholeNumber(it.value());
    if (v && !it.value().is_number_integer() && !it.value().is_string()) std::abort();
  }
  return 0;
}

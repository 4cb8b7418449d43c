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
  static const std::string members[] = {"player_lv", "helper_lv", "weapon_lv", "mining_pick_lv", "Ore01", "Ore09",
                                        "Ore16"};
  for (const std::string& m : members) {
    bool present = true;
    auto v = game::StoredIntMember(*record, m, &present);
    if (v && !present) std::abort();
    if (present != record->contains(m)) std::abort();
  }
  // Every member by its own name, as a record with other keys would be read.
  for (auto it = record->begin(); it != record->end(); ++it) {
    bool present = false;
    (void)game::StoredIntMember(*record, it.key(), &present);
    if (!present) std::abort();
  }
  return 0;
}

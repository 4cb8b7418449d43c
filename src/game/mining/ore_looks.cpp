/*
 * Turns colour strings into lit materials, replacing text that does not parse with grey, and looks
 * up the current ore table afresh on each call.
 */
#include "game/mining/ore_looks.h"

#include <charconv>
#include <cstdint>
#include <string>

#include "engine/log.h"
#include "game/core/data_manager.h"

namespace game {

const OreTable* ActiveOreTable() {
  DataManager* dm = DataManager::Instance.Get();
  return dm ? dm->oreTable : nullptr;
}

// On failure *out is left untouched; a null `out` just tests the text.
bool ParseOreColour(std::string_view text, engine::Color* out) {
  if (text.size() != 7 || text[0] != '#') return false;
  uint32_t rgb = 0;
  auto [end, ec] = std::from_chars(text.data() + 1, text.data() + 7, rgb, 16);
  // from_chars stops quietly at the first non-hex character: "#12G456" yields 0x12 without an
  // error, and only the end check rejects it.
  if (ec != std::errc() || end != text.data() + 7) return false;
  if (out) *out = engine::Color::RGB(rgb);
  return true;
}

engine::Material OreMaterial(std::string_view colour, std::string_view ore, std::string_view field) {
  engine::Color c;
  if (!ParseOreColour(colour, &c)) {
    engine::LogWarning("[OreTable] " + std::string(ore) + "." + std::string(field) + ": \"" + std::string(colour) +
                       "\" is not a colour \"#RRGGBB\"; grey is used");
    c = engine::Color::RGB(0x8a8a8a);
  }
  return engine::Material::Lit(c);
}

}  // namespace game

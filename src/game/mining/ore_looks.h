// The ore table as the mining code uses it: which table is in force, and the materials
// built from its "#RRGGBB" colours.
//
//   ActiveOreTable   the table of the scene's DataManager (null before it wakes)
//   ParseOreColour   "#RRGGBB" -> colour
//   OreMaterial      a lit material of one of a definition's colours
//
// OreTable::SetData itself lives with the table records (core/tables/ore_table.h). Materials
// are plain values: an ore's blocks share equal materials and so draw in one batch. Render
// side (engine/render.h). Main thread only.
#pragma once

#include <string_view>

#include "engine/render.h"
#include "game/core/tables/ore_table.h"

namespace game {

const OreTable* ActiveOreTable();

// True for "#RRGGBB" (either letter case), with the colour in *out.
bool ParseOreColour(std::string_view text, engine::Color* out);

// The material of `colour`, one of `ore`'s colour fields named `field` ("blockMaterial", ...).
// A colour that does not parse logs a warning naming the ore and the field and gives a
// neutral grey (the content check refuses such tables, so only hand-made data gets here).
engine::Material OreMaterial(std::string_view colour, std::string_view ore, std::string_view field);

}  // namespace game

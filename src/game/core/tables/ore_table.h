// The ore table: one definition per ore id ("Ore01" ... "Ore16"), for the looks of blocks and
// pickups, the block hit effect and the UI's ore icons.
//
// Materials are colours written "#RRGGBB" (the game builds its materials from them); the
// icon is a sprite name of the icon atlas; the hit effect is an object-pool id.
#pragma once

#include <string>
#include <string_view>

#include "game/core/ordered_map.h"

namespace game {

struct OreDefinition {
  std::string name;
  std::string oreTemplate;  // template, not read
  double price = 0;
  std::string hudSprite;    // the ore icon shown by the UI
  std::string oreMaterial;  // "#RRGGBB": the ore pickup
  std::string blockTemplate;  // template, not read
  double blockHp = 0;
  int blockOreWorth = 0;
  std::string blockMaterial;       // "#RRGGBB": an intact block and its intact top piece
  std::string rockInsideMaterial;  // "#RRGGBB": the first material of the damaged top pieces
  std::string hitEffectName;       // object-pool id of the hit effect
};

struct OreTable {
  OrderedMap<std::string, OreDefinition> definitionsDictionary;

  // Overwrites those three fields of an existing definition; an absent ore id does nothing.
  void SetData(std::string_view ore, double blockHp, int blockOreWorth, double price) {
    if (OreDefinition* d = definitionsDictionary.Find(ore)) {
      d->blockHp = blockHp;
      d->blockOreWorth = blockOreWorth;
      d->price = price;
    }
  }
};

}  // namespace game

// The templates of the drops (drops.h), low-poly and bright: they are what the player
// chases, so each reads at a glance from the game camera and floats, bobbing and turning,
// over a glow on the ground.
//
//   "specialPickaxe"         a wooden crate banded and lit in its boost's colour, a pick
//                            turning over it (SpecialPickaxe; the colour is set by Init)
//   "specialOre"             an open money chest heaped with gold, a coin turning over it
//   "packageItemSkill"       a violet orb in a golden ring (a skill offer)
//   "packageItemRarity"      a tall gift crowned with a pink gem
//   "packageItemOrdinary"    a flat gift tied with a bow
//   "packageItemExperience"  a cube gift under a green arrow
//                            (each gift wrapped blue, or orange for a character skin)
//   "hpPackage"              a white case with red crosses and a heart over it
//
// Each carries its component and a trigger box the character walks into.
#pragma once

#include <string_view>

namespace engine {
class World;
}

namespace game {

inline constexpr std::string_view kSpecialPickaxeTemplate = "specialPickaxe";
inline constexpr std::string_view kSpecialOreTemplate = "specialOre";
inline constexpr std::string_view kHpPackageTemplate = "hpPackage";
// Package templates are named like their pool keys (PackagePoolKey in drops.h).

// Registers the templates above with `world` (once per world).
void RegisterDropTemplates(engine::World& world);

}  // namespace game

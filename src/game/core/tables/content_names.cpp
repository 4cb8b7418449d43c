/*
 * Builds four fixed lists of names and answers whether a name is in one of them. Each list is a
 * function-local static, built on the first call and then handed out by const reference, so
 * callers may keep the reference. The Is... functions search those same lists, so a name added to
 * a list is accepted by its check at once.
 */
#include "game/core/tables/content_names.h"

#include <algorithm>

namespace game {
namespace {

// Both ends are included and numbers are not padded: ("skin_", 2001, 2005) gives the five names
// skin_2001 ... skin_2005. With first above last the result is empty.
std::vector<std::string> Numbered(const std::string& prefix, int first, int last) {
  std::vector<std::string> v;
  for (int i = first; i <= last; ++i) v.push_back(prefix + std::to_string(i));
  return v;
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

// A linear search for the exact text; upper and lower case differ.
bool Contains(const std::vector<std::string>& list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

const std::vector<std::string>& ContentNames::Sprites() {
  static const std::vector<std::string> names = [] {
    // Ore icons: one shape per ore, so the ores differ by more than colour.
    std::vector<std::string> v = {"ore_round",   "ore_square", "ore_triangle", "ore_diamond", "ore_hexagon", "ore_star",
                                  "ore_crown",   "ore_drop",   "ore_heart",    "ore_pentagon", "ore_shard",  "ore_ring",
                                  "ore_octagon", "ore_crescent", "ore_bolt",   "ore_cross"};
    // Two names per skill, such as skill_JS and skill_JS_gray, for the skill table's icon and
    // icon_gary fields.
    for (const char* skill : {"QLYJ", "LTGM", "JS", "WD", "SYJB", "JSKG", "TJSB", "FWGJ"}) {
      v.push_back(std::string("skill_") + skill);
      v.push_back(std::string("skill_") + skill + "_gray");
    }
    Append(v, Numbered("skin_", 1000, 1010));  // body skins
    Append(v, Numbered("skin_", 2001, 2005));  // weapon skins
    Append(v, Numbered("skin_", 3001, 3007));  // pick skins
    Append(v, Numbered("helper_", 0, 5));      // helper tiers
    Append(v, Numbered("weapon_", 0, 4));      // weapon models
    Append(v, Numbered("pick_", 0, 6));        // pick models
    for (const char* boost : {"Strength", "Reach", "DoubleOres", "Speed", "Magnet", "Money", "Random", "MoveSpeed"})
      v.push_back(std::string("boost_") + boost);
    return v;
  }();
  return names;
}

const std::vector<std::string>& ContentNames::Textures() {
  static const std::vector<std::string> names = [] {
    // The numbers match the helper_, weapon_ and pick_ ranges in Sprites(); a new tier or model
    // needs both ranges extended.
    std::vector<std::string> v = Numbered("tex_helper_", 0, 5);
    Append(v, Numbered("tex_weapon_", 0, 4));
    Append(v, Numbered("tex_pick_", 0, 6));
    return v;
  }();
  return names;
}

const std::vector<std::string>& ContentNames::Templates() {
  static const std::vector<std::string> names = {"EnemySmall", "EnemyMedium", "EnemyLarge", "EnemyBoss"};
  return names;
}

const std::vector<std::string>& ContentNames::PoolIds() {
  static const std::vector<std::string> names = {"BaseOre", "hit_rock", "hit_metal", "hit_gem", "hit_crystal"};
  return names;
}

bool ContentNames::IsSprite(std::string_view name) { return Contains(Sprites(), name); }
bool ContentNames::IsTexture(std::string_view name) { return Contains(Textures(), name); }
bool ContentNames::IsTemplate(std::string_view name) { return Contains(Templates(), name); }
bool ContentNames::IsPoolId(std::string_view name) { return Contains(PoolIds(), name); }

}  // namespace game

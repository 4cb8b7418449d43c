// The names content may refer to, and that the code must provide:
//   sprites    drawn into the icon atlas at start-up (ore icons are drawn in the ore's colour
//              from the ore table, in the shape their name gives)
//   textures   the upgrade stations' next-look previews
//   templates  object templates the game registers
//   pool ids   definitions of the scene's object pool (the block hit effects)
// The content check holds every table to these lists; whoever draws the atlas or registers
// the templates provides every name here. Adding content that needs a new name means adding
// it here and drawing or registering it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace game {

struct ContentNames {
  static const std::vector<std::string>& Sprites();
  static const std::vector<std::string>& Textures();
  static const std::vector<std::string>& Templates();
  static const std::vector<std::string>& PoolIds();

  static bool IsSprite(std::string_view name);
  static bool IsTexture(std::string_view name);
  static bool IsTemplate(std::string_view name);
  static bool IsPoolId(std::string_view name);
};

}  // namespace game

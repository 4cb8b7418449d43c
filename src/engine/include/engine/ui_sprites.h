// SpriteAtlas: the UI's icons packed into one RGBA texture.
//
// The game draws its icons in code at start-up and adds them here; images name them.
// Packing is by shelves with a 1-pixel border of repeated edge texels around each sprite so
// filtering never bleeds a neighbour in. The texture grows (taller) when full, up to
// kMaxSize; existing sprites keep their pixels, their uv rects are updated.
// Texture rows are stored top first: v = 0 is the top row.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/math.h"
#include "engine/ui_draw.h"

namespace engine {

struct Sprite {
  std::string name;
  int width = 0, height = 0;  // pixels
  int x = 0, y = 0;           // top-left texel in the atlas
  Vec2 uvMin{0, 0};           // top-left
  Vec2 uvMax{0, 0};           // bottom-right
  // Sliced images keep these pixel borders unscaled: left, bottom, right, top.
  Vec4 border{0, 0, 0, 0};
};

class SpriteAtlas {
 public:
  static constexpr int kWidth = 1024;
  static constexpr int kMaxSize = 4096;

  SpriteAtlas();

  // Copies `rgba` (width * height * 4 bytes, straight alpha, top row first) into the atlas
  // under `name`; a sprite of the same name is replaced. Bumps the texture version.
  // Returns the sprite id, or -1 (logged) when it cannot fit or the arguments are bad.
  int Add(std::string name, int width, int height, const uint8_t* rgba, Vec4 border = {0, 0, 0, 0});

  // -1 when missing (silent).
  int Find(std::string_view name) const;
  // Like Find, but logs the first miss of each name, naming `who` (an object path).
  int Lookup(std::string_view name, std::string_view who) const;
  const Sprite* Get(int id) const { return id >= 0 && id < int(sprites_.size()) ? &sprites_[id] : nullptr; }
  size_t count() const { return sprites_.size(); }

  const TextureImage& texture() const { return texture_; }
  // Changes whenever a sprite is added or the texture grows (images re-resolve on it).
  uint64_t revision() const { return revision_; }

 private:
  bool Allocate(int w, int h, int* x, int* y);
  void Grow(int minHeight);
  void Blit(const Sprite& s, const uint8_t* rgba);
  void UpdateUv(Sprite& s) const;

  TextureImage texture_;
  std::vector<Sprite> sprites_;
  std::unordered_map<std::string, int> byName_;
  mutable std::unordered_set<std::string> missed_;
  uint64_t revision_ = 1;
  // Shelf packer state.
  int shelfY_ = 0, shelfHeight_ = 0, cursorX_ = 0;
};

}  // namespace engine

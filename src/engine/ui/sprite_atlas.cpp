// Sprite atlas: shelf packing with edge extrusion, growth, lookups.
#include "engine/ui_sprites.h"

#include <algorithm>
#include <cstring>

#include "engine/log.h"

namespace engine {

namespace {
// Packs sprite pixels into one RGBA texture of fixed width, filling shelves left to right and
// stacking them downwards. Add finds a slot, updates the UVs, copies the pixels and raises the
// texture version and revision. Ids are indices into sprites_, where entries are replaced but not
// removed, so an id outlives a change of size. Growing changes the v coordinates of every sprite,
// so UVs copied before an Add may be stale after it.
constexpr int kPad = 1;  // repeated edge texels on each side of a sprite
constexpr int kStartHeight = 256;
}  // namespace

SpriteAtlas::SpriteAtlas() {
  texture_.width = kWidth;
  texture_.height = kStartHeight;
  texture_.channels = 4;
  texture_.pixels.assign(size_t(kWidth) * kStartHeight * 4, 0);
  texture_.version = 1;
}

int SpriteAtlas::Add(std::string name, int width, int height, const uint8_t* rgba, Vec4 border) {
  if (!rgba || width <= 0 || height <= 0 || width + 2 * kPad > kWidth || height + 2 * kPad > kMaxSize) {
    LogError("SpriteAtlas: cannot add sprite '" + name + "' of " + std::to_string(width) + "x" +
             std::to_string(height) + " (atlas is " + std::to_string(kWidth) + " wide)");
    return -1;
  }
  int id;
  auto it = byName_.find(name);
  // The slot can be reused only if the size is unchanged, since its neighbours are packed right
  // against it.
  if (it != byName_.end() && sprites_[it->second].width == width && sprites_[it->second].height == height) {
    id = it->second;  // same size: overwrite in place
  } else {
    int x, y;
    if (!Allocate(width + 2 * kPad, height + 2 * kPad, &x, &y)) {
      LogError("SpriteAtlas: no room for sprite '" + name + "' (atlas at its largest, " + std::to_string(kWidth) +
               "x" + std::to_string(kMaxSize) + ")");
      return -1;
    }
    Sprite s;
    s.name = name;
    s.width = width;
    s.height = height;
    // The stored position is that of the interior; the padding lies outside it.
    s.x = x + kPad;
    s.y = y + kPad;
    if (it != byName_.end()) {
      id = it->second;  // a new size: the old pixels stay as unused space
      sprites_[id] = s;
    } else {
      id = int(sprites_.size());
      sprites_.push_back(s);
      // The name is moved away here, so the code below uses s.name.
      byName_.emplace(std::move(name), id);
    }
  }
  // Taken only after push_back, which may move the array. The UV update also has to wait until
  // here, because Grow refreshes only sprites already in the list.
  Sprite& s = sprites_[id];
  s.border = border;
  UpdateUv(s);
  Blit(s, rgba);
  missed_.erase(s.name);
  ++texture_.version;
  ++revision_;
  return id;
}

bool SpriteAtlas::Allocate(int w, int h, int* x, int* y) {
  // A full shelf is closed for good, and the space left at its right end is not revisited.
  if (cursorX_ + w > kWidth) {
    shelfY_ += shelfHeight_;
    shelfHeight_ = 0;
    cursorX_ = 0;
  }
  if (shelfY_ + h > texture_.height) {
    if (shelfY_ + h > kMaxSize) return false;
    Grow(shelfY_ + h);
  }
  *x = cursorX_;
  *y = shelfY_;
  cursorX_ += w;
  // The tallest sprite so far decides where the next shelf starts.
  shelfHeight_ = std::max(shelfHeight_, h);
  return true;
}

void SpriteAtlas::Grow(int minHeight) {
  int h = texture_.height;
  while (h < minHeight) h *= 2;
  // Allocate has checked minHeight against kMaxSize, so the cap still leaves enough room. From
  // 256, a need of 700 gives 1024 if the cap allows.
  h = std::min(h, kMaxSize);
  // Rows are stored top first, so growing downwards keeps every texel where it was.
  texture_.pixels.resize(size_t(kWidth) * h * 4, 0);
  texture_.height = h;
  // A sprite at y 128 has v 0.5 at height 256 but 0.25 at 512.
  for (Sprite& s : sprites_) UpdateUv(s);
}

void SpriteAtlas::UpdateUv(Sprite& s) const {
  const float w = float(texture_.width), h = float(texture_.height);
  s.uvMin = {s.x / w, s.y / h};
  s.uvMax = {(s.x + s.width) / w, (s.y + s.height) / h};
}

void SpriteAtlas::Blit(const Sprite& s, const uint8_t* rgba) {
  uint8_t* dst = texture_.pixels.data();
  const size_t stride = size_t(kWidth) * 4;
  // Interior plus the padding ring, each padding texel copying its nearest edge texel.
  for (int y = -kPad; y < s.height + kPad; ++y) {
    // Row -1 reads source row 0, and row height reads the last one.
    const int sy = std::clamp(y, 0, s.height - 1);
    uint8_t* row = dst + size_t(s.y + y) * stride;
    for (int x = -kPad; x < s.width + kPad; ++x) {
      const int sx = std::clamp(x, 0, s.width - 1);
      std::memcpy(row + size_t(s.x + x) * 4, rgba + (size_t(sy) * s.width + sx) * 4, 4);
    }
  }
}

int SpriteAtlas::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? -1 : it->second;
}

int SpriteAtlas::Lookup(std::string_view name, std::string_view who) const {
  int id = Find(name);
  // insert reports whether the name is new, so each missing sprite is logged once, with its first
  // user, rather than on every lookup.
  if (id < 0 && missed_.insert(std::string(name)).second)
    LogWarning("UI: sprite '" + std::string(name) + "' is not in the atlas (used by '" + std::string(who) +
               "'); drawing a plain quad");
  return id;
}

}  // namespace engine

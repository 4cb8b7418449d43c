#include "game/mining/block_placer.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstring>
#include <iterator>
#include <string_view>

#include "engine/game_object.h"
#include "game/core/game_data.h"
#include "game/map/level_map.h"
#include "game/mining/ore_looks.h"

namespace game {
namespace {

// "MiningBlock" + column + line, e.g. "MiningBlock-3-12", without a heap string per block.
struct BlockName {
  char text[48];
  size_t size;
  BlockName(int colum, int line) {
    constexpr std::string_view kPrefix = "MiningBlock";
    std::memcpy(text, kPrefix.data(), kPrefix.size());
    char* end = text + sizeof text;
    char* p = std::to_chars(text + kPrefix.size(), end, colum).ptr;
    p = std::to_chars(p, end, line).ptr;
    size = static_cast<size_t>(p - text);
  }
  operator std::string_view() const { return {text, size}; }
};

// The ore id of a block code, made once per code: a level asks for ten thousand of them.
const std::string& OreIdOf(int code) {
  assert(IsBlockCell(code) && "OreIdOf takes block codes only");
  static std::string ids[kCellLastBlock - kCellFirstBlock + 1];
  std::string& id = ids[code - kCellFirstBlock];
  if (id.empty()) id = OreIdOfCode(code);
  return id;
}

}  // namespace

void BlockPlacer::Begin(GameData& data) {
  data_ = &data;
  std::fill(std::begin(oreListed_), std::end(oreListed_), false);
  std::fill(std::begin(oreLookState_), std::end(oreLookState_), 0);
}

void BlockPlacer::End() {
  data_ = nullptr;
  std::fill(std::begin(oreLookState_), std::end(oreLookState_), 0);
}

bool BlockPlacer::setBlockByNum(int code, int line, int colum, double hp, const std::string& templ,
                                engine::Transform& box) {
  std::string other;
  const std::string& ore = IsBlockCell(code) ? OreIdOf(code) : (other = OreIdOfCode(code));
  // The level's ore list only grows while the grid is placed: once an ore code has been
  // listed in this build, its later blocks need no search of the list.
  GameData& data = data_ ? *data_ : GameData::Instantce();
  const bool inBuild = data_ && IsBlockCell(code);
  const size_t k = inBuild ? static_cast<size_t>(code - kCellFirstBlock) : 0;
  if (!inBuild || !oreListed_[k]) {
    data.SetLevelOreList(ore);
    if (inBuild) oreListed_[k] = true;
  }
  // One table lookup per ore for the whole grid instead of three per block.
  const MiningBlock::OreLook* look = nullptr;
  if (inBuild) {
    if (oreLookState_[k] == 0)
      oreLookState_[k] = MiningBlock::ResolveLook(ActiveOreTable(), ore, oreLooks_[k]) ? 1 : -1;
    if (oreLookState_[k] > 0) look = &oreLooks_[k];
  }
  const engine::Vec3 at(static_cast<float>(colum), 0, static_cast<float>(line));
  MiningBlock* block = MiningBlock::GetMiningBlock(ore, at, 1, templ, &box, 0, look);
  if (!block) return false;
  engine::GameObject& obj = block->gameObject();
  obj.SetName(BlockName(colum, line));
  obj.SetActive(true);
  obj.transform().SetParent(&box, false);
  obj.transform().SetLocalPosition(at);
  block->Init(hp, look);
  return true;
}

}  // namespace game

#include "game/core/tables/door_reach.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include <glm/geometric.hpp>

#include "game/core/tables/content_bounds.h"
#include "game/core/tables/content_validation.h"
#include "game/map/map_template_sizes.h"

namespace game {
namespace {

using engine::Vec3;

// Sample spacing of the walk: below the thinnest blocker (a wall piece, 0.6), so a standing
// wall or door always covers a sample in every row and column it crosses.
constexpr float kStep = 0.5f;
// Doors are tried in every order; a level whose doors can be paid in more ways than this is
// reported rather than half checked.
constexpr size_t kMaxDoorSets = 256;
constexpr size_t kMaxDoors = 64;  // paid and open doors are bit sets

// A standing box of half extents (hx, hz) around (cx, cz), turned by `yaw` degrees (positive
// turns +z towards +x, as the pathfinder reads a piece's turn).
struct Footprint {
  float cx, cz, hx, hz, yaw;
};

struct DoorSpec {
  std::string id, where;
  std::vector<std::pair<std::string, int>> cost;  // per ore id, repeated ids summed
  Footprint foot;
  std::vector<std::string> bindDoors, bindWalls;
};

std::vector<std::string> SplitIds(std::string_view list) {
  std::vector<std::string> out;
  while (!list.empty()) {
    size_t comma = list.find(',');
    if (std::string_view piece = list.substr(0, comma); !piece.empty()) out.emplace_back(piece);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return out;
}

std::vector<std::pair<std::string, int>> SummedCost(const std::vector<ConsumeMaterial>& list) {
  std::vector<std::pair<std::string, int>> out;
  for (const ConsumeMaterial& m : list) {
    std::string id = NormaliseOreId(m.id);
    auto it = std::find_if(out.begin(), out.end(), [&](const auto& p) { return p.first == id; });
    if (it == out.end())
      out.emplace_back(id, m.count);
    else
      it->second += m.count;
  }
  return out;
}

// The build's placement (grid cell to world, a run's direction and length), which needs no
// running game here.
Vec3 GridToWorld(const Vec3& cell, int width, int height) {
  return {cell.x - static_cast<float>(width / 2), cell.y, static_cast<float>(height / 2) - cell.z};
}

double RunAngle(float x1, float z1, float x2, float z2) {
  const double dx = static_cast<double>(x2) - x1, dz = static_cast<double>(z2) - z1;
  const double c = std::atan2(std::fabs(dz), std::fabs(dx)) * 180.0 / M_PI;
  if (dx > 0) return dz > 0 ? c : (dz < 0 ? -c : 0);
  if (dx < 0) return dz > 0 ? 180 - c : (dz < 0 ? 180 + c : 180);
  return dz > 0 ? 90 : (dz < 0 ? 270 : 0);
}

std::string OreId(int code) {
  int k = code - (kCellFirstBlock - 1);
  return std::string(k <= 9 ? "Ore0" : "Ore") + std::to_string(k);
}

// The ground between the border mountains, from just behind the start line to the top
// mountains, as samples kStep apart; what stands on it, and what has been reached.
class Walk {
 public:
  Walk(const BlockDataArr& grid, std::vector<DoorSpec> doors, const std::vector<Footprint>& walls,
       const std::vector<std::string>& wallIds)
      : doors_(std::move(doors)) {
    for (size_t d = 0; d < doors_.size(); ++d) doorById_[doors_[d].id] = d;  // the last of an id, as the build keeps
    const int H = grid.height + 4, W = grid.width + 4;
    const float A = W * 0.5f;
    const int B = H / 2;
    const float startZ = -(grid.height - 1) * 0.5f - 5;
    x0_ = -0.75f - A;  // the left mountains' foot
    z0_ = startZ - 1;
    nx_ = static_cast<int>(std::floor((A + 0.25f - x0_) / kStep));
    nz_ = static_cast<int>(std::floor((B + 0.75f - z0_) / kStep));
    cover_.assign(static_cast<size_t>(nx_) * nz_, 0);

    for (const DoorSpec& d : doors_) AddBlocker(d.foot);
    for (size_t i = 0; i < walls.size(); ++i) {
      wallsById_[wallIds[i]].push_back(static_cast<int>(blockers_.size()));
      AddBlocker(walls[i]);
    }

    const int w2 = grid.width / 2, h2 = grid.height / 2;
    for (size_t r = 0; r < grid.block_arr.size(); ++r)
      for (size_t c = 0; c < grid.block_arr[r].size(); ++c) {
        int code = grid.block_arr[r][c];
        if (!IsBlockCell(code)) continue;
        const float bx = static_cast<float>(static_cast<int>(c) - w2), bz = static_cast<float>(h2 - static_cast<int>(r));
        Block b;
        b.row = static_cast<int>(r);
        b.col = static_cast<int>(c);
        if (!Range(bx - 0.5f, bx + 0.5f, x0_, nx_, b.i0, b.i1) || !Range(bz - 0.5f, bz + 0.5f, z0_, nz_, b.j0, b.j1))
          continue;
        auto [it, added] = oreIndex_.try_emplace(OreId(code), static_cast<int>(oreNames_.size()));
        if (added) oreNames_.push_back(it->first);
        b.ore = it->second;
        blocks_.push_back(b);
      }

    // Which blocks' cells each sample lies in (up to four, on shared edges).
    firstBlock_.assign(cover_.size() + 1, 0);
    for (const Block& b : blocks_)
      for (int j = b.j0; j <= b.j1; ++j)
        for (int i = b.i0; i <= b.i1; ++i) ++firstBlock_[static_cast<size_t>(j) * nx_ + i + 1];
    for (size_t k = 1; k < firstBlock_.size(); ++k) firstBlock_[k] += firstBlock_[k - 1];
    blocksOf_.resize(firstBlock_.back());
    std::vector<int> fill(firstBlock_.begin(), firstBlock_.end() - 1);
    for (size_t b = 0; b < blocks_.size(); ++b)
      for (int j = blocks_[b].j0; j <= blocks_[b].j1; ++j)
        for (int i = blocks_[b].i0; i <= blocks_[b].i1; ++i)
          blocksOf_[fill[static_cast<size_t>(j) * nx_ + i]++] = static_cast<int>(b);

    const Vec3 bridge = GridToWorld(Vec3(grid.bridge_pos[1], 0, grid.bridge_pos[0]), grid.width, grid.height);
    startI_ = Sample(bridge.x, x0_, nx_);
    startJ_ = Sample(startZ, z0_, nz_);
  }

  // Where a player gets once every door stands open and the walls bound to doors have
  // fallen: the blocks never reached, and whether the ground at (x, z) is.
  struct Reach {
    std::vector<std::pair<int, int>> unreachedCells;  // (row, column) of each block not reached
    bool pointReached = false;
  };
  Reach WithEveryDoorOpen(float x, float z) {
    State s = Fresh();
    std::vector<int> freed;
    for (size_t d = 0; d < doors_.size(); ++d) {
      Fell(s, static_cast<int>(d), freed);
      for (const std::string& w : doors_[d].bindWalls)
        if (auto it = wallsById_.find(w); it != wallsById_.end())
          for (int piece : it->second) Fell(s, piece, freed);
    }
    std::vector<int> queue;
    if (const int start = startJ_ * nx_ + startI_; s.cover[start] == 0) {
      s.reached[start] = 1;
      queue.push_back(start);
    }
    Spread(s, queue);
    Reach out;
    for (size_t b = 0; b < blocks_.size(); ++b)
      if (!s.mined[b]) out.unreachedCells.emplace_back(blocks_[b].row, blocks_[b].col);
    out.pointReached = s.reached[static_cast<size_t>(Sample(z, z0_, nz_)) * nx_ + Sample(x, x0_, nx_)] != 0;
    return out;
  }

  // The doors still shut where the walk gets furthest, each with why: none when some order
  // of paying opens them all.
  std::vector<std::pair<size_t, std::string>> Unopened(std::string* levelProblem) {
    State s = Fresh();
    std::vector<int> queue;
    const int start = startJ_ * nx_ + startI_;
    if (s.cover[start] == 0) {
      s.reached[start] = 1;
      queue.push_back(start);
    }
    Spread(s, queue);
    Explore(s);
    std::vector<std::pair<size_t, std::string>> out;
    if (seen_.size() > kMaxDoorSets) {
      *levelProblem = "its doors can be paid in more than " + std::to_string(kMaxDoorSets) +
                      " ways; too many to prove each door payable";
      return out;
    }
    for (size_t d = 0; d < doors_.size(); ++d)
      if (!(best_.open >> d & 1)) out.emplace_back(d, Why(d));
    return out;
  }

 private:
  struct Block {
    int ore = 0;
    int row = 0, col = 0;  // its grid cell
    int i0 = 0, i1 = -1, j0 = 0, j1 = -1;
  };
  struct State {
    uint64_t paid = 0, open = 0;
    std::vector<uint32_t> cover;   // standing blockers over each sample
    std::vector<uint8_t> reached;  // samples walked to
    std::vector<uint8_t> mined;    // blocks whose cell was walked into
    std::vector<int> balance;      // ore mined minus ore paid, per ore
    std::vector<int> mined_ore;    // ore mined, per ore
    std::vector<uint8_t> fallen;   // blockers gone (opened doors, fallen walls)
  };

  State Fresh() const {
    State s;
    s.cover = cover_;
    s.reached.assign(cover_.size(), 0);
    s.mined.assign(blocks_.size(), 0);
    s.balance.assign(oreNames_.size(), 0);
    s.mined_ore.assign(oreNames_.size(), 0);
    s.fallen.assign(blockers_.size(), 0);
    return s;
  }

  // Samples k with lo <= x0 + (k + 0.5) kStep <= hi, clamped to [0, n).
  static bool Range(float lo, float hi, float origin, int n, int& k0, int& k1) {
    if (!std::isfinite(lo) || !std::isfinite(hi)) return false;
    auto at = [&](float v) { return std::clamp((v - origin) / kStep - 0.5f, -1.f, n + 1.f); };
    k0 = std::max(0, static_cast<int>(std::ceil(at(lo))));
    k1 = std::min(n - 1, static_cast<int>(std::floor(at(hi))));
    return k0 <= k1;
  }

  // The sample holding v, clamped to the field.
  static int Sample(float v, float origin, int n) {
    const float at = (v - origin) / kStep;
    return std::isfinite(at) ? static_cast<int>(std::clamp(at, 0.f, n - 1.f)) : 0;
  }

  void AddBlocker(const Footprint& f) {
    std::vector<int>& samples = blockers_.emplace_back();
    const float yaw = f.yaw * static_cast<float>(engine::kDeg2Rad);
    const float c = std::cos(yaw), s = std::sin(yaw);
    const float hx = std::fabs(f.hx), hz = std::fabs(f.hz);
    const float rx = hx * std::fabs(c) + hz * std::fabs(s), rz = hx * std::fabs(s) + hz * std::fabs(c);
    int i0, i1, j0, j1;
    if (!Range(f.cx - rx, f.cx + rx, x0_, nx_, i0, i1) || !Range(f.cz - rz, f.cz + rz, z0_, nz_, j0, j1)) return;
    constexpr float kEdge = 1e-4f;  // pieces laid end to end share an edge
    for (int j = j0; j <= j1; ++j)
      for (int i = i0; i <= i1; ++i) {
        const float dx = x0_ + (i + 0.5f) * kStep - f.cx, dz = z0_ + (j + 0.5f) * kStep - f.cz;
        // Local axes: x turns to (cos, -sin), z to (sin, cos).
        const float lx = dx * c - dz * s, lz = dx * s + dz * c;
        if (std::fabs(lx) <= hx + kEdge && std::fabs(lz) <= hz + kEdge) {
          const int k = j * nx_ + i;
          samples.push_back(k);
          ++cover_[k];
        }
      }
  }

  bool ReachedNext(const State& s, int k) const {
    const int i = k % nx_, j = k / nx_;
    return (i > 0 && s.reached[k - 1]) || (i + 1 < nx_ && s.reached[k + 1]) || (j > 0 && s.reached[k - nx_]) ||
           (j + 1 < nz_ && s.reached[k + nx_]);
  }

  // Walks on from the samples in `queue` (reached, not yet walked from), mining the blocks
  // whose cells it enters.
  void Spread(State& s, std::vector<int>& queue) const {
    while (!queue.empty()) {
      const int k = queue.back();
      queue.pop_back();
      for (int at = firstBlock_[k]; at < firstBlock_[k + 1]; ++at)
        if (const int b = blocksOf_[at]; !s.mined[b]) {
          s.mined[b] = 1;
          ++s.balance[blocks_[b].ore];
          ++s.mined_ore[blocks_[b].ore];
        }
      const int i = k % nx_, j = k / nx_;
      auto visit = [&](int n) {
        if (s.cover[n] == 0 && !s.reached[n]) {
          s.reached[n] = 1;
          queue.push_back(n);
        }
      };
      if (i > 0) visit(k - 1);
      if (i + 1 < nx_) visit(k + 1);
      if (j > 0) visit(k - nx_);
      if (j + 1 < nz_) visit(k + nx_);
    }
  }

  bool Touches(const State& s, size_t d) const {
    for (int k : blockers_[d])
      if (ReachedNext(s, k)) return true;
    return false;
  }

  int Missing(const State& s, size_t d) const {
    int missing = 0;
    for (const auto& [ore, count] : doors_[d].cost) {
      auto it = oreIndex_.find(ore);
      const int have = it == oreIndex_.end() ? 0 : s.balance[it->second];
      missing += std::max(0, count - have);
    }
    return missing;
  }

  void Fell(State& s, int blocker, std::vector<int>& freed) const {
    if (s.fallen[blocker]) return;
    s.fallen[blocker] = 1;
    for (int k : blockers_[blocker])
      if (--s.cover[k] == 0) freed.push_back(k);
  }

  void Explore(const State& s) {
    if (!seen_.insert(s.paid).second || seen_.size() > kMaxDoorSets) return;
    // The furthest a player gets: the most doors open, then the most ore mined.
    auto score = [](const State& x) {
      long long ore = 0;
      for (int v : x.mined_ore) ore += v;
      return std::pair{std::popcount(x.open), ore};
    };
    if (best_.cover.empty() || score(s) > score(best_)) best_ = s;
    if (std::popcount(s.open) == static_cast<int>(doors_.size())) done_ = true;
    for (size_t d = 0; d < doors_.size() && !done_; ++d) {
      if (s.open >> d & 1 || !Touches(s, d) || Missing(s, d) > 0) continue;
      State next = s;
      next.paid |= uint64_t{1} << d;
      for (const auto& [ore, count] : doors_[d].cost) next.balance[oreIndex_.at(ore)] -= count;
      // The door and those bound to it open together; their walls fall.
      std::vector<int> freed;
      std::vector<size_t> opening{d};
      while (!opening.empty()) {
        const size_t o = opening.back();
        opening.pop_back();
        if (next.open >> o & 1) continue;  // a cycle of bindings opens each door once
        next.open |= uint64_t{1} << o;
        Fell(next, static_cast<int>(o), freed);
        for (const std::string& w : doors_[o].bindWalls)
          if (auto it = wallsById_.find(w); it != wallsById_.end())
            for (int piece : it->second) Fell(next, piece, freed);
        for (const std::string& b : doors_[o].bindDoors)
          if (auto it = doorById_.find(b); it != doorById_.end()) opening.push_back(it->second);
      }
      std::vector<int> queue;
      for (int k : freed)
        if (next.cover[k] == 0 && !next.reached[k] && ReachedNext(next, k)) {
          next.reached[k] = 1;
          queue.push_back(k);
        }
      Spread(next, queue);
      Explore(next);
    }
  }

  // Why door d stays shut at the furthest point of the walk.
  std::string Why(size_t d) const {
    if (!Touches(best_, d))
      return "no area that can be opened before it reaches it (walls or closed doors shut it in)";
    const auto& cost = doors_[d].cost;
    std::string costs, have;
    bool paidElsewhere = false;
    for (const auto& [ore, count] : cost) {
      costs += (costs.empty() ? "" : ", ") + std::to_string(count) + " " + ore;
      auto it = oreIndex_.find(ore);
      const int left = it == oreIndex_.end() ? 0 : best_.balance[it->second];
      if (left >= count) continue;
      have += (have.empty() ? "" : ", ") + std::to_string(left) + (cost.size() == 1 ? "" : " " + ore);
      paidElsewhere = paidElsewhere || (it != oreIndex_.end() && best_.mined_ore[it->second] > left);
    }
    return "costs " + costs + " but only " + have + " can be mined before it" +
           (paidElsewhere ? ", after paying the doors opened first" : "");
  }

  std::vector<DoorSpec> doors_;
  std::vector<std::vector<int>> blockers_;  // doors first (same index), then wall pieces
  std::map<std::string, std::vector<int>> wallsById_;
  std::map<std::string, size_t> doorById_;
  std::vector<uint32_t> cover_;
  std::vector<Block> blocks_;
  std::vector<int> firstBlock_, blocksOf_;  // sample k lies in blocks blocksOf_[firstBlock_[k] ...]
  std::map<std::string, int> oreIndex_;
  std::vector<std::string> oreNames_;
  float x0_ = 0, z0_ = 0;
  int nx_ = 0, nz_ = 0, startI_ = 0, startJ_ = 0;
  std::set<uint64_t> seen_;
  State best_;
  bool done_ = false;  // a way to open every door was found
};

Footprint DoorFoot(const Vec3& at) { return {at.x, at.z, kDoorWidth * 0.5f, kDoorDepth * 0.5f, 0}; }

Footprint WallFoot(const Vec3& at, float yaw, const Vec3& scale) {
  return {at.x, at.z, kWallPieceLength * 0.5f * scale.x, kWallThickness * 0.5f * scale.z, yaw};
}

bool Inside(const Footprint& f, float x, float z) {
  const float yaw = f.yaw * static_cast<float>(engine::kDeg2Rad);
  const float c = std::cos(yaw), s = std::sin(yaw);
  const float dx = x - f.cx, dz = z - f.cz;
  return std::fabs(dx * c - dz * s) <= std::fabs(f.hx) && std::fabs(dx * s + dz * c) <= std::fabs(f.hz);
}

// What stands on a level as the build places it: doors and wall pieces.
struct LevelPlan {
  std::string where;  // "levelInfos[key n]" or "levelDatas[n - 1]"
  std::vector<DoorSpec> doors;
  std::vector<Footprint> walls;
  std::vector<std::string> wallIds;
};

// False for a level whose grid is malformed (reported elsewhere).
bool GridUsable(const BlockDataArr& grid) {
  return grid.width >= 1 && grid.width <= kMaxGridSide && grid.height >= 1 && grid.height <= kMaxGridSide &&
         grid.bridge_pos.size() >= 2;
}

// The doors and walls of level n + 1; false when the table has nothing for it.
bool PlanOf(const BlockDataArr& grid, const LevelTable& table, size_t n, LevelPlan& plan) {
  const int level = static_cast<int>(n + 1);
  const LevelInfo* layout = table.is_load_wall ? table.levelInfos.Find(level) : nullptr;
  if (!layout && n >= table.levelDatas.size()) return false;
  if (layout) {
    plan.where = "levelInfos[" + KeyText(level) + "]";
    for (const DoorInfo& d : layout->doorInfos)
      plan.doors.push_back({d.id, plan.where + ".doorInfos[" + KeyText(d.id) + "]", SummedCost(d.consumeMaterials),
                            DoorFoot(d.pos), SplitIds(d.bind_door_id), SplitIds(d.bind_wall_id)});
    for (const WallInfo& w : layout->wallInfos) {
      if (w.wall_name != kWallTemplate) continue;  // the build places no piece without a template
      plan.walls.push_back(WallFoot(w.pos, w.eulerAngles.y, w.scale));
      plan.wallIds.push_back(w.wall_id);
    }
    return true;
  }
  const LevelData& data = table.levelDatas[n];
  plan.where = "levelDatas[" + std::to_string(n) + "]";
  for (const Door& d : data.doorDatas)
    plan.doors.push_back({d.door_id, plan.where + ".doorDatas[" + KeyText(d.door_id) + "]",
                          SummedCost(d.material_list), DoorFoot(GridToWorld(d.pos, grid.width, grid.height)),
                          SplitIds(d.bind_door_id), SplitIds(d.bind_wall_id)});
  // Cut into pieces as the build cuts a run.
  const float len = kWallPieceLength;
  for (const WallData& w : data.wallDatas) {
    const Vec3 s = GridToWorld(w.begin_pos, grid.width, grid.height);
    const Vec3 e = GridToWorld(w.end_pos, grid.width, grid.height);
    const double a = RunAngle(s.x, s.z, e.x, e.z);
    const float d = glm::length(e - s);
    if (!std::isfinite(d)) continue;
    const int pieces = static_cast<int>(std::ceil(d / len));
    const float ca = static_cast<float>(std::cos(a * engine::kDeg2Rad));
    const float sa = static_cast<float>(std::sin(a * engine::kDeg2Rad));
    for (int j = 0; j <= pieces; ++j) {
      plan.walls.push_back(WallFoot(Vec3(s.x + len * ca * j + 0.25f * ca, 0, s.z + len * sa * j + 0.25f * sa),
                                    static_cast<float>(-a), Vec3(1)));
      plan.wallIds.push_back(w.wall_id);
    }
  }
  return true;
}

std::string Cell(int row, int col) { return "row " + std::to_string(row) + ", column " + std::to_string(col); }

}  // namespace

void CheckDoorsPayable(const std::vector<BlockDataArr>& levels, const LevelTable& table,
                       std::vector<ContentProblem>& out) {
  for (size_t n = 0; n < levels.size(); ++n) {
    const BlockDataArr& grid = levels[n];
    LevelPlan plan;
    if (!GridUsable(grid) || !PlanOf(grid, table, n, plan) || plan.doors.empty()) continue;
    if (plan.doors.size() > kMaxDoors) {
      out.push_back({"tables/LevelTable.json", plan.where,
                     std::to_string(plan.doors.size()) + " doors; a level's doors are checked up to " +
                         std::to_string(kMaxDoors)});
      continue;
    }
    std::vector<std::string> whereOf;
    for (const DoorSpec& d : plan.doors) whereOf.push_back(d.where);
    Walk walk(grid, std::move(plan.doors), plan.walls, plan.wallIds);
    std::string levelProblem;
    for (auto& [d, why] : walk.Unopened(&levelProblem)) out.push_back({"tables/LevelTable.json", whereOf[d], why});
    if (!levelProblem.empty()) out.push_back({"tables/LevelTable.json", plan.where, levelProblem});
  }
}

void CheckLevelReach(const std::vector<BlockDataArr>& levels, const LevelTable& table,
                     std::vector<ContentProblem>& out) {
  for (size_t n = 0; n < levels.size(); ++n) {
    const BlockDataArr& grid = levels[n];
    LevelPlan plan;
    if (!GridUsable(grid) || !PlanOf(grid, table, n, plan) || plan.doors.size() > kMaxDoors) continue;
    const std::string level = "[" + std::to_string(n) + "] (level " + std::to_string(n + 1) + ")";
    const int w2 = grid.width / 2, h2 = grid.height / 2;
    auto cellAt = [&](int r, int c) {
      return r >= 0 && static_cast<size_t>(r) < grid.block_arr.size() && c >= 0 &&
                     static_cast<size_t>(c) < grid.block_arr[static_cast<size_t>(r)].size()
                 ? grid.block_arr[static_cast<size_t>(r)][static_cast<size_t>(c)]
                 : 0;
    };

    // Enemies stand on open ground: not in a block's cell, a wall piece or a door.
    if (n < table.levelDatas.size()) {
      const auto& enemies = table.levelDatas[n].enemyDatas;
      for (size_t i = 0; i < enemies.size(); ++i) {
        const Vec3 at = GridToWorld(enemies[i].begin_pos, grid.width, grid.height);
        const std::string where = "levelDatas[" + std::to_string(n) + "].enemyDatas[" + std::to_string(i) + "].begin_pos";
        const int r = static_cast<int>(std::lround(enemies[i].begin_pos.z));
        const int c = static_cast<int>(std::lround(enemies[i].begin_pos.x));
        if (const int code = cellAt(r, c); IsBlockCell(code) || code == kCellBarrel) {
          out.push_back({"tables/LevelTable.json", where,
                         std::string("stands inside a ") + (code == kCellBarrel ? "barrel" : "block") + " (" +
                             Cell(r, c) + ")"});
          continue;
        }
        auto door = std::find_if(plan.doors.begin(), plan.doors.end(),
                                 [&](const DoorSpec& d) { return Inside(d.foot, at.x, at.z); });
        if (door != plan.doors.end()) {
          out.push_back({"tables/LevelTable.json", where, "stands inside door " + KeyText(door->id)});
          continue;
        }
        for (size_t k = 0; k < plan.walls.size(); ++k)
          if (Inside(plan.walls[k], at.x, at.z)) {
            out.push_back({"tables/LevelTable.json", where, "stands inside a piece of wall " + KeyText(plan.wallIds[k])});
            break;
          }
      }
    }

    // With every door open, every block and the portal can be walked to.
    int portalRow = -1, portalCol = -1;
    for (size_t r = 0; r < grid.block_arr.size() && portalRow < 0; ++r)
      for (size_t c = 0; c < grid.block_arr[r].size(); ++c)
        if (grid.block_arr[r][c] == kCellPortal) {
          portalRow = static_cast<int>(r);
          portalCol = static_cast<int>(c);
          break;
        }
    Walk walk(grid, std::move(plan.doors), plan.walls, plan.wallIds);
    const Walk::Reach reach = walk.WithEveryDoorOpen(static_cast<float>(portalCol - w2),
                                                     static_cast<float>(h2 - portalRow));
    if (!reach.unreachedCells.empty()) {
      const auto [r, c] = reach.unreachedCells.front();
      out.push_back({std::string(kLevelMapPath), level,
                     std::to_string(reach.unreachedCells.size()) +
                         " blocks cannot be reached even with every door open (walls shut them in; the first at " +
                         Cell(r, c) + ")"});
    }
    if (portalRow >= 0 && !reach.pointReached)
      out.push_back({std::string(kLevelMapPath), level,
                     "the portal (" + Cell(portalRow, portalCol) + ") cannot be reached even with every door open"});
  }
}

}  // namespace game

// Index:
//   helpers (pool access, start line)
//   start-up: Awake, Init, GetFile
//   transitions: ShowBlackMask, ShowMapByLevel, InvokeTimeAction, checkShowGuide
//   the build: the task, its four steps, the level check
//   placement: blocks, grid pickups, portal, mountains, doors, walls, enemies, magnets,
//              helpers, upgrade stations, smoke
//   teardown: clearMap
//   level flow, pathfinding, Update
#include "game/map/map_view.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>

#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/core/current_manager.h"
#include "game/core/data_manager.h"
#include "game/core/game_data.h"
#include "game/core/util.h"
#include "game/map/door_view.h"
#include "game/map/level_map.h"
#include "game/map/map_controller.h"
#include "game/map/map_model.h"
#include "game/map/map_templates.h"
#include "game/map/wall.h"
#include "game/mining/mining_block.h"
#include "game/mining/node_pool.h"
#include "game/mining/ore_looks.h"
#include "game/player/camera_manager.h"
#include "game/player/player_character_controller.h"
#include "game/player/player_controller.h"
#include "game/progression/guide_controller.h"
#include "game/services/quix_sdk_manager.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vec3;

constexpr const char* kWallPoolKey = "side_wall1";
constexpr const char* kDoorPoolKey = "door_door";
constexpr const char* kSmokePoolKey = "smoke_obj";
constexpr const char* kMountainPoolKey = "mountain";
constexpr const char* kMagnetPoolKey = "specialMagnet";

// Takes an object from the node pool; without one (a bare test world) a new instance.
GameObject& Take(engine::World& world, std::string_view key, std::string_view templ, engine::Transform* parent) {
  if (NodePool* pool = NodePool::instance.Get()) return pool->getObj(key, templ, parent);
  return world.Instantiate(templ, parent);
}

// Gives an object back to the node pool; without one it is destroyed.
void Give(std::string_view key, GameObject& obj) {
  if (NodePool* pool = NodePool::instance.Get()) {
    pool->putObj(key, obj);
    return;
  }
  obj.transform().SetParent(nullptr);
  obj.world().Destroy(obj);
}

engine::Transform* TransformOf(const MapView::ObjectRef& ref) {
  GameObject* obj = ref.Get();
  return obj ? &obj->transform() : nullptr;
}

// The start line: five units in front of the nearest row of cells.
float StartLineZ(int height) { return -(height - 1) * 0.5f - 2.f - 3.f; }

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

bool Contains(const std::vector<std::string>& list, const std::string& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

// --- start-up ------------------------------------------------------------------------------

void MapView::Awake() {
  engine::Pathfinder* pf = pathfinder();
  if (!pf) pf = &world().AddSystem<engine::Pathfinder>(world());
  // The source reads this view through a handle: after a scene load it scans nothing until
  // the new scene's view takes over.
  engine::WeakRef<MapView> self(this);
  pf->SetScanSource([self](engine::GridGraph& grid) {
    MapView* view = self.Get();
    if (!view) {
      grid.ClearBlocked();
      return;
    }
    view->CollectNavBoxes(view->navBoxes_);
    grid.Scan(view->navBoxes_);
  });
}

void MapView::Init() {
  mapController = &MapController::Instantce();
  mapModel = &MapModel::Instantce();
  if (DataManager* data = DataManager::Instance.Get()) levelTable = data->levelTable;
  mapModel->blockBox = blockBox;
  mapModel->enemyBox = enemyBox;
  mapModel->buffBox = buff_box;

  const int level = GameData::Instantce().level;
  if (level <= 10) QuixSDKManager::Instance()->UmCustomeEvent("StageData_" + std::to_string(level));
  if (engine::Pathfinder* pf = pathfinder()) pf->RemoveSurface();
  std::vector<GameObject*> helpers;
  for (const ObjectRef& h : helper_list)
    if (GameObject* obj = h.Get()) helpers.push_back(obj);
  PlayerController::Instantce().BindObject(player.Get(), helpers);
  engine::WeakRef<MapView> self(this);
  mapModel->GetLevelMapDatas([self](const std::vector<BlockDataArr>&) {
    MapView* view = self.Get();
    if (!view) return;
    const int lv = GameData::Instantce().level;
    view->StartTask(view->BuildLevelTask(lv));
    if (lv == 2) GuideController::Instantce().ShowGuideByStep(81);
    view->Invoke("checkShowGuide", 2.f, [view] { view->checkShowGuide(); });
  });
  ShowBlackMask(nullptr, nullptr, 0);
}

void MapView::GetFile(const std::string& url, std::function<void(bool, std::string)> callback) {
  StartTask(Util::Instantce().GetFileIenum(url, std::move(callback)));
}

// --- transitions -----------------------------------------------------------------------------

void MapView::ShowBlackMask(Action action, Action overAction, float wait_time) {
  GameObject* mask = blackMask.Get();
  engine::Image* image = mask ? mask->GetComponent<engine::Image>() : nullptr;
  if (!image) {
    // No overlay in this scene: the swap happens unhidden rather than not at all.
    engine::LogError("[MapView] blackMask has no image; the transition runs without the fade");
    if (action) action();
    if (overAction) overAction();
    return;
  }
  if (mask->activeSelf()) return;  // a fade is running: this one is dropped, actions included
  mask->SetActive(true);
  engine::World& w = world();
  engine::WeakRef<GameObject> maskRef(mask);
  // The sequence targets the mask, so it ends with the scene instead of calling into it.
  engine::SequenceRef fade = w.tweens().Sequence();
  fade.SetTarget(*mask);
  fade.AppendInterval(wait_time + 0.5f)
      .Append(engine::FadeGraphic(w, *image, 1.f, 1.5f))
      .AppendCallback([action] {
        if (action) action();
      })
      .AppendInterval(1.f)
      .Append(engine::FadeGraphic(w, *image, 0.f, 0.5f))
      .AppendCallback([maskRef, overAction] {
        if (GameObject* m = maskRef.Get()) m->SetActive(false);
        if (overAction) overAction();
      });
}

void MapView::ShowMapByLevel(int level) {
  if (GameObject* p = player.Get())
    if (auto* character = p->GetComponent<PlayerCharacterController>()) character->unPackInit();
  engine::WeakRef<MapView> self(this);
  ShowBlackMask(
      [self, level] {
        if (MapView* view = self.Get()) {
          view->clearMap();
          view->StartTask(view->BuildLevelTask(level));
        }
      },
      [self] {
        if (MapView* view = self.Get()) view->checkShowGuide();
      },
      0);
}

void MapView::InvokeTimeAction(float time, Action action) {
  if (!action) return;
  engine::SequenceRef delay = world().tweens().Sequence();
  delay.SetTarget(*this);
  delay.AppendInterval(time).AppendCallback(std::move(action));
}

void MapView::checkShowGuide() {
  if (GameData::Instantce().level == 2) GuideController::Instantce().ShowGuideByStep(8);
}

// --- the build ---------------------------------------------------------------------------------

engine::Task MapView::BuildLevelTask(int level) {
  BuildStart(level);
  co_await engine::EndOfFrame{};
  BuildSurface();
  co_await engine::EndOfFrame{};
  BuildContent(buildLevel_);
  co_await engine::EndOfFrame{};
  BuildFinish(buildLevel_);
  co_await engine::EndOfFrame{};
}

void MapView::BuildLevelNow(int level) {
  BuildStart(level);
  BuildSurface();
  BuildContent(buildLevel_);
  BuildFinish(buildLevel_);
}

int MapView::CheckedLevel(int level) const {
  const int count = static_cast<int>(MapModel::Instantce().levelMapDatas.size());
  if (count == 0) {
    engine::LogError("[MapView] no levels loaded; level " + std::to_string(level) + " is not built");
    return 0;
  }
  if (level >= 1 && level <= count) return level;
  // A stored level beyond the file (it grew shorter, or the last level was left): start over
  // as leaving the last level does, instead of reading past the list.
  engine::LogWarning("[MapView] level " + std::to_string(level) + " is not in " + std::string(kLevelMapPath) + " (" +
                     std::to_string(count) + " levels); building level 1");
  GameData::Instantce().level = 1;
  return 1;
}

// Step 1: the start of the level.
void MapView::BuildStart(int level) {
  buildLevel_ = CheckedLevel(level);
  if (buildLevel_ == 0) return;
  CurrentManager::Instantce().StartGame();
  if (engine::Camera* cam = game_camera.Get())
    if (engine::Transform* rig = cam->transform().parent()) {
      if (auto* manager = rig->gameObject().GetComponent<CameraManager>())
        manager->Init();
      else
        rig->SetLocalPosition(Vec3(0));  // a rig without its mover: where Init would put it
    }
  // TaskController::StartGame(bridge, portal) joins here with the tasks.
  MapModel& model = MapModel::Instantce();
  const BlockDataArr& data = model.levelMapDatas[static_cast<size_t>(buildLevel_ - 1)];
  model.unlockDoorList.Clear();
  des_count = 0;
  total_count = 0;
  model.map_width = data.width;
  model.map_height = data.height;
  if (GameObject* g = ground.Get())
    g->transform().SetLocalScale(Vec3(static_cast<float>(data.width + 1), 1, static_cast<float>(data.height + 1)));
  // A level without its two numbers is refused when the file is read; the column
  // fallback only keeps a hand-made list from reading past its end.
  const float column = data.bridge_pos.size() >= 2 ? data.bridge_pos[1] : static_cast<float>(data.width / 2);
  const float row = data.bridge_pos.empty() ? 0.f : data.bridge_pos[0];
  bridgePoint_ = Util::Instantce().TransformPos(Vec3(column, 0, row), data.width, data.height);
  if (GameObject* bridge = Bridge_Large.Get()) {
    Vec3 p = bridge->transform().localPosition();
    bridge->transform().SetLocalPosition(Vec3(bridgePoint_.x, p.y, StartLineZ(data.height)));
  }
}

// Step 2: the navigation surface.
void MapView::BuildSurface() {
  if (buildLevel_ == 0) return;
  if (engine::Pathfinder* pf = pathfinder()) pf->BakeSurface();
}

// Step 3: the content.
void MapView::BuildContent(int level) {
  if (level == 0) return;
  MapModel& model = MapModel::Instantce();
  const BlockDataArr& data = model.levelMapDatas[static_cast<size_t>(level - 1)];
  const int width = data.width, height = data.height;
  const float z0 = StartLineZ(height);

  if (GameObject* p = player.Get()) {
    Vec3 pos = p->transform().position();
    p->transform().SetPosition(Vec3(bridgePoint_.x, pos.y, z0));
    if (auto* character = p->GetComponent<PlayerCharacterController>()) character->Init();
    if (engine::Transform* visuals = p->transform().Find("Visuals"))
      visuals->SetLocalRotation(engine::Quat(1, 0, 0, 0));
  }

  barel_index = 0;
  const int w2 = width / 2, h2 = height / 2;
  buildData_ = &GameData::Instantce();
  std::fill(std::begin(oreListed_), std::end(oreListed_), false);
  std::fill(std::begin(oreLookState_), std::end(oreLookState_), 0);
  for (size_t r = 0; r < data.block_arr.size(); ++r) {
    const std::vector<int>& row = data.block_arr[r];
    for (size_t c = 0; c < row.size(); ++c) {
      const int code = row[c];
      switch (CellKindOf(code)) {
        case CellKind::SpeedPickup:
        case CellKind::Barrel:
        case CellKind::Pickup:
          setBuffByNum(code, static_cast<int>(r), static_cast<int>(c), width, height);
          break;
        case CellKind::Block:
          // Every block's hit points are checked when the file is read.
          if (r < data.hp_data_arr.size() && c < data.hp_data_arr[r].size())
            setBlockByNum(code, h2 - static_cast<int>(r), static_cast<int>(c) - w2, width, height,
                          data.hp_data_arr[r][c]);
          break;
        case CellKind::Portal:
          SetPortal(static_cast<int>(c), static_cast<int>(r), width, height);
          break;
        case CellKind::Nothing:
          break;
      }
    }
  }
  buildData_ = nullptr;
  // The looks point into the ore table: they are not kept beyond this build.
  std::fill(std::begin(oreLookState_), std::end(oreLookState_), 0);

  model.wall_id_obj_list.Clear();
  model.lock_wall_id.clear();
  model.lock_smoke_id.clear();
  model.door_id_list.Clear();
  model.smoke_id_obj_list.Clear();

  LevelTable* table = levelTable;
  if (!table)
    if (DataManager* dm = DataManager::Instance.Get()) table = dm->levelTable;
  static const LevelData kNoPlacements;
  const LevelData* placements = &kNoPlacements;
  if (table && static_cast<size_t>(level) <= table->levelDatas.size())
    placements = &table->levelDatas[static_cast<size_t>(level - 1)];
  else
    engine::LogWarning("[MapView] the level table has no entry for level " + std::to_string(level) +
                       "; it is built without doors, walls, enemies and magnets");

  InitMountain(width, height);
  const LevelInfo* layout = nullptr;
  if (table && table->is_load_wall) layout = table->levelInfos.Find(level);
  setDoorBox(placements->doorDatas, layout, width, height);
  setWallBox(placements->wallDatas, layout, width, height);
  setEnemy(placements->enemyDatas, width, height);
  setMagentBox(placements->buffDatas, width, height);
  setHelper();
  initUpgradeBox();
}

// Step 4: pathfinding, and the level runs.
void MapView::BuildFinish(int level) {
  if (level == 0) return;
  const MapModel& model = MapModel::Instantce();
  const int width = model.map_width, height = model.map_height;
  if (engine::Pathfinder* pf = pathfinder()) {
    // Centred on the cells: columns run from -w2 to width - 1 - w2, rows from h2 down to
    // h2 - (height - 1).
    const Vec3 center((width - 1) * 0.5f - static_cast<float>(width / 2), 0,
                      static_cast<float>(height / 2) - (height - 1) * 0.5f);
    pf->grid().Resize(center, static_cast<int>((width + 30) / kNodeSize), static_cast<int>((height + 30) / kNodeSize),
                      kNodeSize);
    pf->Rescan();
  }
  // TargetController::UpdateTargetCondition(Empty) joins here with the target pointer.
  GameData::Instantce().gmaeState = GmaeState::Start;
  QuixSDKManager::Instance()->ShowBanner("0");
}

// --- placement ----------------------------------------------------------------------------------

void MapView::setBlockByNum(int code, int line, int colum, int /*width*/, int /*height*/, double hp) {
  GameObject* box = blockBox.Get();
  if (!box) return;
  std::string other;
  const std::string& ore = IsBlockCell(code) ? OreIdOf(code) : (other = OreIdOfCode(code));
  // The level's ore list only grows while the grid is placed: once an ore code has been
  // listed in this build, its later blocks need no search of the list.
  GameData& data = buildData_ ? *buildData_ : GameData::Instantce();
  const bool inBuild = buildData_ && IsBlockCell(code);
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
  const Vec3 at(static_cast<float>(colum), 0, static_cast<float>(line));
  MiningBlock* block = MiningBlock::GetMiningBlock(ore, at, 1, blockObj, &box->transform(), 0, look);
  if (!block) return;
  GameObject& obj = block->gameObject();
  obj.SetName(BlockName(colum, line));
  obj.SetActive(true);
  obj.transform().SetParent(&box->transform(), false);
  obj.transform().SetLocalPosition(at);
  block->Init(hp, look);
  ++total_count;
}

void MapView::setBuffByNum(int code, int line, int colum, int width, int height) {
  GameObject* box = buff_box.Get();
  if (!box) return;
  const Vec3 q =
      Util::Instantce().TransformPos(Vec3(static_cast<float>(colum), 0, static_cast<float>(line)), width, height);
  std::string_view key = "";
  Vec3 scale(1);
  if (code == kCellBarrel) {
    key = "barrel";
    scale = Vec3(2.04f);
  } else if (code == kCellSpeedPickup) {
    key = "speed_minipick";
    scale = Vec3(1, 1.2f, 1);
  }
  const std::string* templ = buff_diction_list.Find(std::string(key));
  if (!templ) {
    engine::LogWarning("[MapView] no grid pickup template under the key \"" + std::string(key) + "\"; code " +
                       std::to_string(code) + " places nothing");
    return;
  }
  GameObject& obj = world().Instantiate(*templ, &box->transform());
  obj.transform().SetLocalScale(scale);
  obj.transform().SetPosition(q);
  if (code == kCellBarrel) {
    ++barel_index;
    // Barrel::Init joins here with the barrels.
    obj.SetName("barel" + std::to_string(barel_index));
  }
}

void MapView::SetPortal(int col, int row, int width, int height) {
  GameObject* portal = Portal.Get();
  if (!portal) return;
  const Vec3 q =
      Util::Instantce().TransformPos(Vec3(static_cast<float>(col), 0, static_cast<float>(row)), width, height);
  const Vec3 p = portal->transform().position();
  portal->transform().SetPosition(Vec3(q.x, p.y, q.z));
  portal->SetActive(true);
  // PortalController::Init (closed look, trigger radius, publishing) joins here with the portal.
}

void MapView::InitMountain(int width, int height) {
  const int H = height + 4, W = width + 4;
  const float A = W * 0.5f;
  const int B = H / 2;
  GameObject* left = leftMountainBox.Get();
  GameObject* right = rightMountainBox.Get();
  GameObject* top = topMountainBox.Get();
  if (left) left->transform().SetLocalPosition(Vec3(-0.75f - A, 0, 0));
  if (right) right->transform().SetLocalPosition(Vec3(A + 0.25f, 0, 0));
  if (top) top->transform().SetLocalPosition(Vec3(0, 0, B + 0.75f));
  MapModel& model = MapModel::Instantce();
  model.side_max_x = A - 7;
  model.side_min_x = 7 - A;
  model.side_max_z = static_cast<float>(B - 7);
  model.side_min_z = static_cast<float>(7 - B);
  const int sides = static_cast<int>(std::ceil(H / kMountainLength));
  for (int i = 0; i < sides; ++i) {
    const Vec3 at(0, 0, 25.f * i - H * 0.5f + 12.5f);
    if (left) CreateMountain(at, *left, 0);
    if (right) CreateMountain(at, *right, 180);
  }
  const int tops = static_cast<int>(std::ceil(W / kMountainLength));
  for (int i = 0; i < tops; ++i)
    if (top) CreateMountain(Vec3(0, 0, 25.f * i - A + 12.5f), *top, 0);
}

void MapView::CreateMountain(const Vec3& pos, GameObject& parent, float angle) {
  GameObject& seg = Take(world(), kMountainPoolKey, mountainObj, &parent.transform());
  seg.transform().SetParent(&parent.transform(), false);
  seg.transform().SetLocalPosition(pos);
  seg.transform().SetLocalEulerAngles(Vec3(0, angle, 0));
}

void MapView::setDoorBox(const std::vector<Door>& doors, const LevelInfo* layout, int width, int height) {
  if (layout) {
    for (const DoorInfo& d : layout->doorInfos)
      CreateDoor(d.pos, d.consumeMaterials, d.id, d.piece_index, d.bind_door_id, d.bind_wall_id, d.bind_smoke_id);
    return;
  }
  for (const Door& d : doors)
    CreateDoor(Util::Instantce().TransformPos(d.pos, width, height), std::vector<ConsumeMaterial>(d.material_list),
               d.door_id, 0, d.bind_door_id, d.bind_wall_id, "");
}

void MapView::CreateDoor(const Vec3& pos, const std::vector<ConsumeMaterial>& costs, const std::string& id,
                         int piece_index, const std::string& bind_door_id, const std::string& bind_wall_id,
                         const std::string& bind_smoke_id) {
  engine::Transform* box = TransformOf(door_box);
  if (!box) return;
  GameObject& door = Take(world(), kDoorPoolKey, door_obj, box);
  door.transform().SetParent(box, false);
  door.transform().SetPosition(pos);
  door.SetActive(true);
  if (DoorView* view = door.GetComponent<DoorView>())
    view->Init(costs, id, piece_index, game_camera.Get(), bind_door_id, bind_wall_id, bind_smoke_id);
  MapModel::Instantce().door_id_list[id] = door;
}

void MapView::setWallBox(const std::vector<WallData>& wallDatas, const LevelInfo* layout, int width, int height) {
  const MapModel& model = MapModel::Instantce();
  if (layout) {
    for (const WallInfo& w : layout->wallInfos) {
      if (Contains(model.lock_wall_id, w.wall_id)) continue;
      const std::string* templ = wall_list_obj.Find(w.wall_name);
      if (!templ) {
        engine::LogWarning("[MapView] no wall template named \"" + w.wall_name + "\" (wall " + w.wall_id + ")");
        continue;
      }
      GameObject* piece = CreateWall(w.pos, w.eulerAngles, w.wall_id, *templ);
      if (!piece) continue;
      if (Wall* wall = piece->GetComponent<Wall>()) wall->Init();
      piece->transform().SetLocalScale(w.scale);
    }
    return;
  }
  assert(wall_len > 0 && "wall_len is the length of a wall piece");
  const Util& util = Util::Instantce();
  for (const WallData& w : wallDatas) {
    if (Contains(model.lock_wall_id, w.wall_id)) continue;
    const Vec3 s = util.TransformPos(w.begin_pos, width, height);
    const Vec3 e = util.TransformPos(w.end_pos, width, height);
    const double a = util.Count2dAngle(s.x, s.z, e.x, e.z);
    const float d = util.countPointDis(s, e);
    const int n = static_cast<int>(std::ceil(d / wall_len));
    const float ca = static_cast<float>(std::cos(a * engine::kDeg2Rad));
    const float sa = static_cast<float>(std::sin(a * engine::kDeg2Rad));
    for (int j = 0; j <= n; ++j) {
      const Vec3 at(s.x + wall_len * ca * j + 0.25f * ca, 0, s.z + wall_len * sa * j + 0.25f * sa);
      CreateWall(at, Vec3(0, static_cast<float>(-a), 0), w.wall_id, wall_obj);
    }
  }
}

GameObject* MapView::CreateWall(const Vec3& pos, const Vec3& angles, const std::string& wall_id,
                                const std::string& templ) {
  engine::Transform* box = TransformOf(wallBox);
  if (!box) return nullptr;
  GameObject& piece = Take(world(), kWallPoolKey, templ, box);
  piece.transform().SetParent(box, false);
  piece.SetName(kWallPoolKey);
  piece.transform().SetPosition(pos);
  piece.transform().SetLocalEulerAngles(angles);
  piece.SetActive(true);
  MapModel::Instantce().wall_id_obj_list[wall_id].push_back(piece);
  return &piece;
}

void MapView::setEnemy(const std::vector<EnemyInfo>& enemyInfos, int width, int height) {
  for (const EnemyInfo& e : enemyInfos) {
    const Vec3 q = Util::Instantce().TransformPos(e.begin_pos, width, height);
    CreateEnemy(Vec3(q.x, kEnemyY, q.z), e);
  }
}

void MapView::CreateEnemy(const Vec3& pos, const EnemyInfo& info) {
  DataManager* data = DataManager::Instance.Get();
  const EnemyData* kind = data && data->enemyTable ? data->enemyTable->enemyDatas.Find(info.id) : nullptr;
  engine::Transform* box = TransformOf(enemyBox);
  if (!kind || !box) return;  // an id missing from the enemy table places nothing
  const std::string name = "enemy" + info.id;
  GameObject& enemy = Take(world(), name, kind->enemy_obj, box);
  enemy.transform().SetParent(box, false);
  enemy.SetName(name);
  enemy.transform().SetLocalPosition(pos);
  enemy.transform().SetLocalEulerAngles(Vec3(0, 180, 0));
  enemy.SetActive(true);
  // BaseEnemy::Init(id, hp, atk, is_boss, packageDatas, player, game_camera) joins here
  // with the enemies.
}

void MapView::setMagentBox(const std::vector<BuffData>& buffDatas, int width, int height) {
  for (const BuffData& b : buffDatas) {
    if (b.buff_type != static_cast<int>(SpecialEffectType::Magnet)) continue;
    const Vec3 q = Util::Instantce().TransformPos(b.pos, width, height);
    getSpecialMagnet(q.x, q.y + 0.5f, q.z);
  }
}

GameObject* MapView::getSpecialMagnet(float x, float y, float z) {
  engine::Transform* drops = TransformOf(specialBox);
  engine::Transform* buffs = TransformOf(buff_box);
  if (!drops || !buffs) return nullptr;
  GameObject& magnet = Take(world(), kMagnetPoolKey, specialMagnet, drops);
  magnet.transform().SetLocalScale(Vec3(1.39f));
  magnet.transform().SetParent(buffs);
  magnet.SetName(kMagnetPoolKey);
  // SpecialMagnet::Init joins here with the packages.
  magnet.transform().SetPosition(Vec3(x, y + 2, z));
  return &magnet;
}

void MapView::setHelper() {
  GameObject* p = player.Get();
  const bool hired = GameData::Instantce().helper_lv != 0;
  for (size_t i = 0; i < helper_list.size(); ++i) {
    GameObject* helper = helper_list[i].Get();
    if (!helper) continue;
    if (hired && p) helper->transform().SetPosition(p->transform().position() + Vec3(-2.f + 4.f * i, 0, -2.f));
    // HelperController::Init(player), which shows a hired helper and hides the others,
    // joins here with the helpers.
  }
}

void MapView::initUpgradeBox() {
  // UpgradeCtrl::Init(game_camera) on each of upgrade_obj_list joins here with the
  // upgrade stations; the stations stand beside the bridge and move with it.
}

void MapView::setSmoke(const LevelInfo& layout) {
  // The build never calls this: captured layouts show no smoke, as designed; doors still
  // clear bound smoke that a caller placed.
  const MapModel& model = MapModel::Instantce();
  for (const SmokeInfo& s : layout.smokeInfos)
    if (!Contains(model.lock_smoke_id, s.smoke_id)) CreateSmoke(s);
}

void MapView::CreateSmoke(const SmokeInfo& info) {
  engine::Transform* box = TransformOf(smokeBox);
  if (!box) return;
  GameObject& smoke = Take(world(), kSmokePoolKey, smoke_obj, box);
  smoke.transform().SetParent(box, false);
  smoke.transform().SetPosition(info.pos);
  smoke.transform().SetLocalEulerAngles(info.eulerAngles);
  smoke.transform().SetLocalScale(info.scale);
  smoke.SetActive(true);
  MapModel::Instantce().smoke_id_obj_list[info.smoke_id] = smoke;
}

// --- teardown ----------------------------------------------------------------------------------

void MapView::clearMap() {
  // From the last child to the first: giving a child back takes it out of its container,
  // so the walk never shifts the children it has still to visit.
  auto drain = [](const ObjectRef& box, const char* key) {
    GameObject* b = box.Get();
    if (!b) return;
    for (size_t i = b->transform().childCount(); i-- > 0;) {
      GameObject& child = b->transform().GetChild(i)->gameObject();
      Give(key ? std::string_view(key) : std::string_view(child.name()), child);
    }
  };
  drain(wallBox, nullptr);
  drain(door_box, kDoorPoolKey);
  drain(enemyBox, nullptr);
  MiningBlock::ClearContainer();
  drain(blockBox, MiningBlock::kPoolKey.data());
  drain(smokeBox, kSmokePoolKey);
  drain(leftMountainBox, kMountainPoolKey);
  drain(rightMountainBox, kMountainPoolKey);
  drain(topMountainBox, kMountainPoolKey);
  if (GameObject* b = buff_box.Get())
    for (size_t i = b->transform().childCount(); i-- > 0;) world().Destroy(b->transform().GetChild(i)->gameObject());
  drain(specialBox, nullptr);
  if (engine::Pathfinder* pf = pathfinder()) pf->RemoveSurface();
}

// --- level flow, pathfinding, Update ---------------------------------------------------------------

void MapView::CheckPortalActive() { ++des_count; }

engine::Pathfinder* MapView::pathfinder() const { return world().GetSystem<engine::Pathfinder>(); }

void MapView::RescanPathfinding() {
  if (engine::Pathfinder* pf = pathfinder()) pf->Rescan();
}

void MapView::CollectNavBoxes(std::vector<engine::NavBox>& out) const {
  out.clear();
  // A block's place is its local position under the box: the world matrices of ten thousand
  // freshly placed blocks are not needed for it.
  if (GameObject* blocks = blockBox.Get()) {
    const engine::Transform& box = blocks->transform();
    for (engine::Transform* t : box.children())
      if (t->gameObject().activeSelf()) out.push_back({box.ChildPosition(t->localPosition()), Vec3(0.5f), 0});
  }
  for (const ObjectRef* box : {&wallBox, &door_box, &leftMountainBox, &rightMountainBox, &topMountainBox}) {
    GameObject* b = box->Get();
    if (!b) continue;
    for (engine::Transform* t : b->transform().children()) {
      if (!t->gameObject().activeSelf()) continue;
      const NavFootprint* f = t->gameObject().GetComponent<NavFootprint>();
      if (!f) continue;
      const Vec3 scale = glm::abs(t->lossyScale());
      out.push_back({t->TransformPoint(f->center), f->halfExtents * scale, t->eulerAngles().y});
    }
  }
}

void MapView::Update() {
  if (GameData::Instantce().gmaeState != GmaeState::Start) return;
  scan_time -= world().time().deltaTime;
  if (scan_time <= 0) {
    scan_time = kScanInterval;
    RescanPathfinding();
  }
  // The keypad plus developer key (MiningBoost::AtOnceActive) joins here with the boosts.
}

}  // namespace game

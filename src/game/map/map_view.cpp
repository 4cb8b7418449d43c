// Index:
//   helpers (start line)
//   start-up: Awake, Init, GetFile
//   transitions: ShowBlackMask, ShowMapByLevel, InvokeTimeAction, checkShowGuide
//   the build: the task, its four steps, the level check
//   placement: portal, mountains, magnets, helpers, upgrade stations, smoke (the features'
//              own placers do the rest)
//   teardown: clearMap
//   level flow, pathfinding, Update
#include "game/map/map_view.h"

#include "engine/input.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/agents/enemy_placer.h"
#include "game/agents/helper_controller.h"
#include "game/core/current_manager.h"
#include "game/core/data_manager.h"
#include "game/core/game_data.h"
#include "game/core/game_session.h"
#include "game/core/util.h"
#include "game/map/door_view.h"
#include "game/map/drops.h"
#include "game/mining/mining_boost.h"
#include "game/map/level_map.h"
#include "game/map/map_controller.h"
#include "game/map/map_model.h"
#include "game/map/map_templates.h"
#include "game/map/mountains.h"
#include "game/map/portal_controller.h"
#include "game/map/wall.h"
#include "game/mining/mining_block.h"
#include "game/mining/node_pool.h"
#include "game/player/camera_manager.h"
#include "game/player/player_character_controller.h"
#include "game/player/player_controller.h"
#include "game/player/upgrade_ctrl.h"
#include "game/progression/guide_controller.h"
#include "game/progression/target_controller.h"
#include "game/progression/task_controller.h"
#include "game/services/quix_sdk_manager.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vec3;

engine::Transform* TransformOf(const MapView::ObjectRef& ref) {
  GameObject* obj = ref.Get();
  return obj ? &obj->transform() : nullptr;
}

// The start line: five units in front of the nearest row of cells.
float StartLineZ(int height) { return -(height - 1) * 0.5f - 2.f - 3.f; }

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
  TaskController::Instantce().StartGame(Bridge_Large.Get(), Portal.Get());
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
  const PickupPlacer grid = pickups();
  GameObject* blocks = blockBox.Get();
  blocks_.Begin(GameData::Instantce());
  for (size_t r = 0; r < data.block_arr.size(); ++r) {
    const std::vector<int>& row = data.block_arr[r];
    for (size_t c = 0; c < row.size(); ++c) {
      const int code = row[c];
      switch (CellKindOf(code)) {
        case CellKind::SpeedPickup:
        case CellKind::Barrel:
        case CellKind::Pickup:
          grid.setBuffByNum(code, static_cast<int>(r), static_cast<int>(c), width, height, barel_index);
          break;
        case CellKind::Block:
          // Every block's hit points are checked when the file is read.
          if (blocks && r < data.hp_data_arr.size() && c < data.hp_data_arr[r].size() &&
              blocks_.setBlockByNum(code, h2 - static_cast<int>(r), static_cast<int>(c) - w2,
                                    data.hp_data_arr[r][c], blockObj, blocks->transform()))
            ++total_count;
          break;
        case CellKind::Portal:
          SetPortal(static_cast<int>(c), static_cast<int>(r), width, height);
          break;
        case CellKind::Nothing:
          break;
      }
    }
  }
  blocks_.End();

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
  // Doors before walls: a door found open keeps its walls from being built.
  DoorPlacer{world(), TransformOf(door_box), door_obj, game_camera.Get()}.setDoorBox(placements->doorDatas, layout,
                                                                                      width, height);
  WallPlacer{world(), TransformOf(wallBox), wall_obj, wall_list_obj, wall_len}.setWallBox(placements->wallDatas,
                                                                                           layout, width, height);
  // A layout's smoke hides the areas still shut; the doors found open have listed theirs.
  if (layout) setSmoke(*layout);
  EnemyPlacer{world(), TransformOf(enemyBox), player.Get(), game_camera.Get()}.setEnemy(placements->enemyDatas, width, height);
  pickups().setMagentBox(placements->buffDatas, width, height);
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
  TargetController::Instantce().UpdateTargetCondition(ElementType::Empty);
  GameData::Instantce().gmaeState = GmaeState::Start;
  QuixSDKManager::Instance()->ShowBanner("0");
}

// --- placement ----------------------------------------------------------------------------------
// Each feature places its own objects (blocks, pickups, mountains, doors, walls, enemies:
// see their placers); what stays here is the map's own furniture and the hooks for the
// features still to come.

void MapView::SetPortal(int col, int row, int width, int height) {
  GameObject* portal = Portal.Get();
  if (!portal) return;
  const Vec3 q =
      Util::Instantce().TransformPos(Vec3(static_cast<float>(col), 0, static_cast<float>(row)), width, height);
  const Vec3 p = portal->transform().position();
  portal->transform().SetPosition(Vec3(q.x, p.y, q.z));
  portal->SetActive(true);
  if (auto* pc = portal->GetComponent<PortalController>()) pc->Init();
}

void MapView::InitMountain(int width, int height) {
  MountainPlacer{world(), leftMountainBox.Get(), rightMountainBox.Get(), topMountainBox.Get(), mountainObj}
      .InitMountain(width, height);
}

GameObject* MapView::getSpecialMagnet(float x, float y, float z) { return pickups().getSpecialMagnet(x, y, z); }

GameObject* MapView::getSpecialPickaxe(SpecialEffectType e) {
  return DropPlacer{world(), TransformOf(specialBox)}.getSpecialPickaxe(e, specialPickax, specialOre);
}
GameObject* MapView::getPackageByType(PackageType t) {
  return DropPlacer{world(), TransformOf(specialBox)}.getPackageByType(t, package_obj_list.Find(t));
}
GameObject* MapView::getHPPackage() { return DropPlacer{world(), TransformOf(specialBox)}.getHPPackage(hpPackage); }

PickupPlacer MapView::pickups() {
  return {world(), TransformOf(buff_box), TransformOf(specialBox), buff_diction_list, specialMagnet};
}

void MapView::setHelper() {
  GameObject* p = player.Get();
  const bool hired = GameData::Instantce().helper_lv != 0;
  for (size_t i = 0; i < helper_list.size(); ++i) {
    GameObject* helper = helper_list[i].Get();
    if (!helper) continue;
    if (hired && p) helper->transform().SetPosition(p->transform().position() + Vec3(-2.f + 4.f * i, 0, -2.f));
    // Shows a hired helper where helpers work and hides the others.
    if (HelperController* hc = helper->GetComponent<HelperController>()) hc->Init(p);
  }
}

void MapView::initUpgradeBox() {
  // The stations stand beside the bridge and move with it.
  for (const ObjectRef& ref : upgrade_obj_list)
    if (GameObject* station = ref.Get())
      if (UpgradeCtrl* ctrl = station->GetComponent<UpgradeCtrl>()) ctrl->Init(game_camera.Get());
}

void MapView::setSmoke(const LevelInfo& layout) { SmokePlacer{world(), TransformOf(smokeBox), smoke_obj}.setSmoke(layout); }

// --- teardown ----------------------------------------------------------------------------------

void MapView::clearMap() {
  // From the last child to the first: giving a child back takes it out of its container,
  // so the walk never shifts the children it has still to visit.
  auto drain = [](const ObjectRef& box, const char* key) {
    GameObject* b = box.Get();
    if (!b) return;
    for (size_t i = b->transform().childCount(); i-- > 0;) {
      GameObject& child = b->transform().GetChild(i)->gameObject();
      GiveToPool(key ? std::string_view(key) : std::string_view(child.name()), child);
    }
  };
  drain(wallBox, nullptr);
  drain(door_box, DoorPlacer::kPoolKey);
  drain(enemyBox, nullptr);
  MiningBlock::ClearContainer();
  drain(blockBox, MiningBlock::kPoolKey.data());
  drain(smokeBox, SmokePlacer::kPoolKey);
  drain(leftMountainBox, MountainPlacer::kPoolKey);
  drain(rightMountainBox, MountainPlacer::kPoolKey);
  drain(topMountainBox, MountainPlacer::kPoolKey);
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
  // The pickup container: its standing barrels (the only pickups with a footprint).
  for (const ObjectRef* box :
       {&wallBox, &door_box, &leftMountainBox, &rightMountainBox, &topMountainBox, &buff_box, &fenceBox}) {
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
  if (GameSession::Current().developer())
    if (const engine::Input* in = world().GetSystem<engine::Input>()) {
      if (in->GetKeyDown(engine::Key::F10))
        if (GameObject* p = player.Get()) DropEveryKindAround(p->transform().position());
      if (in->GetKeyDown(engine::Key::KeypadPlus))
        if (MiningBoost* boost = MiningBoost::Instace()) boost->AtOnceActive();
    }
}

}  // namespace game

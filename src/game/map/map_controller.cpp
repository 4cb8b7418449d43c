/*
 * Runs the level cycle, measures mining progress against the portal's thresholds, and puts drops
 * and ore bursts into the scene. onSetUp has to come first, because it links view and model; the
 * spawners read the view through a weak reference and do nothing once it is gone. A level change
 * updates GameData and the stored keys, then asks MapModel for the parsed levels, whose callback
 * lets the view build the map. A burst has two independent halves: pickups that fly on tweens for
 * show, and a delayed task that credits the wallet.
 */
#include "game/map/map_controller.h"

#include <algorithm>
#include <iterator>

#include "engine/collider.h"
#include "engine/random.h"
#include "engine/rigidbody.h"
#include "engine/task.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "game/agents/base_enemy.h"
#include "game/core/constants.h"
#include "game/core/current_manager.h"
#include "game/core/data_manager.h"
#include "game/core/game_data.h"
#include "game/core/game_session.h"
#include "game/core/local_strongth.h"
#include "game/core/run_report.h"
#include "game/core/tables/table_loader.h"
#include "game/core/util.h"
#include "game/core/view_lookup.h"
#include "game/map/drops.h"
#include "game/map/level_map.h"
#include "game/map/portal_controller.h"
#include "game/mining/collectable_ore.h"
#include "game/mining/mining_block.h"
#include "game/progression/task_controller.h"
#include "game/services/quix_sdk_manager.h"
#include "game/ui/main_ui_controller.h"
#include "game/ui/sound_manager.h"

namespace game {

using engine::Vec3;

MapController& MapController::Instantce() { return GameSession::Current().Singleton<MapController>(); }
MapModel& MapModel::Instantce() { return GameSession::Current().Singleton<MapModel>(); }

void MapController::onSetUp() {
  view = FindView<MapView>("game/MapView");
  if (!view) return;
  MapModel& model = MapModel::Instantce();
  // Both links are made before Init, so whatever Init runs can already get from the model to the
  // view and back.
  model.mapView = view;
  view->mapModel = &model;
  view->Init();
  player_ = view->player;
}

// Without a view no mask is shown and neither action is called, so nothing essential may depend on
// them alone.
void MapController::ShowBlackMask(MapView::Action action, MapView::Action overAction, float wait_time) {
  if (view) view->ShowBlackMask(std::move(action), std::move(overAction), wait_time);
}

// --- level flow ------------------------------------------------------------------------------

void MapController::StartGameByLv(int lv) {
  // NextLevel adds the one back: lv 5 is set as 4 here and played as 5. The level_log entry made
  // on the way therefore names level 4, wherever the player really was.
  GameData::Instantce().level = lv - 1;
  NextLevel();
}

// The order matters: the log entry has to be taken while GameData still describes the level being
// left, before the level is raised and the door list is cleared. The rebuild comes last, so that
// it sees the new state.
void MapController::NextLevel() {
  GameData& data = GameData::Instantce();
  if (data.level <= 10) QuixSDKManager::Instance()->UmCustomeEvent("StageData_" + std::to_string(data.level));
  // lock_door holds the doors already opened, so its size becomes doors_opened. The seconds stay 0
  // when there is no view to ask for the time.
  LevelLeft left{data.level, 0, static_cast<int>(data.lock_door.size()), CombatStats::Instantce().player_deaths};
  if (MapView* v = view.Get()) left.seconds = v->world().time().time;
  for (const auto& [ore, amount] : data.current_data) left.wallet_total += amount;
  left.weapon_lv = data.weapon_lv;
  left.mining_pick_lv = data.mining_pick_lv;
  left.helper_lv = data.helper_lv;
  level_log.push_back(left);
  ++data.level;
  ++levels_cleared;
  TaskController::Instantce().SaveTaskCount(TaskType::Level, data.level, SkillTask::All, "");
  LocalStrongth::SetItem("level", data.level);
  // No door of the new level is open.
  data.lock_door.clear();
  LocalStrongth::DeleteKey("lock_door");
  // The callback runs at once when the levels are already parsed, otherwise after the fetch,
  // possibly when this call has long returned. It therefore fetches GameData anew instead of
  // capturing the local reference. If loading fails it does not run and no new map is shown.
  MapModel::Instantce().GetLevelMapDatas([this](const std::vector<BlockDataArr>& levels) {
    GameData& d = GameData::Instantce();
    // Past the last level the game starts over, and says so in the store: a stored level
    // beyond the file would be built as level 1 at every start.
    if (d.level > static_cast<int>(levels.size())) {
      // With 20 levels in the file, leaving level 20 gives 21 and wraps to 1. The level task above
      // has by then been given 21, not 1.
      d.level = 1;
      LocalStrongth::SetItem("level", d.level);
    }
    if (MapView* v = view.Get()) v->ShowMapByLevel(d.level);
  });
}

// Writes only to the store and leaves GameData alone, so a session that has already read its level
// does not notice.
void MapController::SetStartLevel(int lv) {
  LocalStrongth::SetItem("level", lv);
  LocalStrongth::DeleteKey("lock_door");
}

// --- mining progress ------------------------------------------------------------------------

void MapController::CheckPortalActive() {
  MapView* v = view.Get();
  if (!v) return;
  v->CheckPortalActive();
  // Taken after the view's own call, so that the ratio includes any count that call has changed. A
  // level without blocks gives 0 instead of a division by zero.
  const float p = v->total_count > 0 ? static_cast<float>(v->des_count) / static_cast<float>(v->total_count) : 0.f;
  const int level = GameData::Instantce().level;
  if (level >= 2) {
    // The comparisons are strict. On level 3 with 100 blocks, the 51st destroyed block is the
    // first to call EnemyActive and the 71st the first to unlock the portal; on level 2 the 51st
    // unlocks it. Both calls repeat with later blocks, so they have to bear being made again.
    // Level 1 does neither here.
    if ((level == 2 && p > 0.5f) || (level >= 3 && p > 0.7f)) {
      UnlockPortal(p);
    } else if (p > 0.5f && level >= 3) {
      if (PortalController* portal = PortalController::Instance.Get()) portal->EnemyActive();
    }
  }
  MainUiController::Instantce().UpdateMineProgressBox(p);
}

void MapController::UnlockPortal(float progress) {
  if (MapView* v = view.Get())
    if (engine::GameObject* portal = v->Portal.Get()) portal->SetActive(true);
  // The portal object has been activated by now, so Unlock works on a portal that is already in
  // play.
  if (PortalController* portal = PortalController::Instance.Get()) portal->Unlock(progress);
}

// Derived from the children still under blockBox, not from des_count as in CheckPortalActive. With
// 200 blocks and 50 children left the result is 0.75; a missing box counts as nothing left and
// gives 1.
float MapController::getMiningProgress() const {
  const MapView* v = view.Get();
  if (!v || v->total_count <= 0) return 0;
  const engine::GameObject* blocks = v->blockBox.Get();
  const float left = blocks ? static_cast<float>(blocks->transform().childCount()) : 0.f;
  return 1.f - left / static_cast<float>(v->total_count);
}

int MapController::GetUnlockBlockCount() const {
  const MapView* v = view.Get();
  if (!v) return 0;
  // ceil(total x 0.85 - destroyed) in whole hundredths, so 85 % of 100 is exactly 85; never
  // below 0 once the threshold is passed (the tip shows a count, not a debt).
  const long long hundredths = 85LL * v->total_count - 100LL * v->des_count;
  // Adding 99 before the integer division rounds up. With 37 blocks and 10 destroyed, 3145 - 1000
  // leaves 2145 hundredths, and 2244 / 100 gives 22.
  return hundredths <= 0 ? 0 : static_cast<int>((hundredths + 99) / 100);
}

// The progress comes from the HUD, not from the block counts, and the same value goes to the
// portal and to the progress box. No block is counted as destroyed.
void MapController::AtonceLock() {
  MainUiController& hud = MainUiController::Instantce();
  const float p = hud.AtOnceLock();
  UnlockPortal(p);
  hud.UpdateMineProgressBox(p);
}

// --- drop spawners ----------------------------------------------------------------------------

namespace {

// The horizontal unit vector from `pos` toward the world origin; none at the origin itself.
Vec3 TowardOrigin(const Vec3& pos) {
  const Vec3 d(-pos.x, 0, -pos.z);
  const float len = glm::length(d);
  // From (3, 1, 4) the offset is (-3, 0, -4) with length 5, which gives (-0.6, 0, -0.8). The
  // length test avoids dividing by zero at the origin; the zero vector then cancels the callers'
  // offsets, and the drop stays at its place.
  return len > 1e-6f ? d / len : Vec3(0);
}

// x and z are drawn separately, so the drops fill a square around the point and a corner lies
// about 2.8 units away. The height is kept.
Vec3 Scatter(const Vec3& pos, bool is_offset) {
  if (!is_offset) return pos;
  return Vec3(pos.x + engine::Random::Range(-2.f, 2.f), pos.y, pos.z + engine::Random::Range(-2.f, 2.f));
}

void PlayDropSound() {
  if (SoundManager* sm = SoundManager::Instantce()) sm->PlayAudioByTag(AudioTag::sepcial_box);
}

}  // namespace

void MapController::ShowSpecialPickaxe(const Vec3& pos) {
  MapView* v = view.Get();
  if (!v) return;
  std::vector<SpecialEffectType>& types = Constants::specialEffectTypes();
  if (types.empty()) return;
  // The index is a public field, so it is brought back into the list before it is used.
  if (special_index < 0 || special_index >= static_cast<int>(types.size())) special_index = 0;
  // Copied out before the list may be passed to Outoforder, so this drop keeps the type it drew.
  SpecialEffectType e = types[static_cast<size_t>(special_index)];
  const engine::GameObject* ores = v->OreBox.Get();
  if (ores && ores->transform().childCount() > kMagnetAbovePickups) {
    // Too much ore lies around: a magnet instead, and the rotation waits.
    e = SpecialEffectType::Magnet;
  } else if (++special_index >= static_cast<int>(types.size())) {
    // The round is over: with 4 types, the drop at index 3 raises the index to 4, which starts the
    // next round at 0.
    special_index = 0;
    Util::Instantce().Outoforder(types);
  }
  const Vec3 d = TowardOrigin(pos);
  // Two separate distances bend the drop slightly off the straight line to the origin. From (30,
  // 0, 40) the direction is (-0.6, 0, -0.8), so 3 and 5 give (28.2, 0, 36).
  const float r1 = engine::Random::Range(3.f, 5.f), r2 = engine::Random::Range(3.f, 5.f);
  const Vec3 drop(pos.x + r1 * d.x, pos.y, pos.z + r2 * d.z);
  // Tests the type, not the branch taken above, so a Magnet drawn from the rotation itself would
  // go the same way.
  if (e == SpecialEffectType::Magnet) {
    v->getSpecialMagnet(drop);
    return;
  }
  engine::GameObject* box = v->getSpecialPickaxe(e);
  if (!box) return;
  box->transform().SetLocalScale(Vec3(1));
  // The object starts 3 units below pos, while Init is given the point at full height.
  box->transform().SetPosition(Vec3(drop.x, pos.y - 3, drop.z));
  if (auto* crate = box->GetComponent<SpecialPickaxe>())
    crate->Init(drop, e, 0, 1);
  else if (auto* chest = box->GetComponent<SpecialOre>())
    chest->Init(drop, 0, 1);
}

void MapController::ShowOrePickaxe(const Vec3& pos, int count, float scale) {
  MapView* v = view.Get();
  engine::GameObject* box = v ? v->getSpecialPickaxe(SpecialEffectType::Money) : nullptr;
  // Returning here also skips the sound, so a drop that could not be made stays silent.
  if (!box) return;
  box->transform().SetLocalScale(Vec3(scale));
  box->transform().SetPosition(Vec3(pos.x, pos.y - 3, pos.z));
  if (auto* chest = box->GetComponent<SpecialOre>()) chest->Init(pos, count, scale);
  PlayDropSound();
}

void MapController::ShowSpeicalMagent(const Vec3& pos, bool is_offset) {
  MapView* v = view.Get();
  if (!v) return;
  const Vec3 d = TowardOrigin(pos);
  // Without the offset both distances are 0 and the direction has no effect.
  const float r1 = is_offset ? engine::Random::Range(3.f, 5.f) : 0.f;
  const float r2 = is_offset ? engine::Random::Range(3.f, 5.f) : 0.f;
  v->getSpecialMagnet(pos.x + d.x * r1, pos.y, pos.z + d.z * r2);
  PlayDropSound();
}

void MapController::ShowSkillPackage(const Vec3& pos, const std::vector<SkillTag>& skillTags, bool is_offset) {
  MapView* v = view.Get();
  engine::GameObject* package = v ? v->getPackageByType(PackageType::Skill) : nullptr;
  if (!package) return;
  // Drawn once and shared by the transform and Init; a second draw would give the two different
  // places.
  const Vec3 at = Scatter(pos, is_offset);
  package->transform().SetPosition(at);
  package->transform().SetLocalScale(Vec3(1));
  if (auto* skill = package->GetComponent<SkillPackage>()) skill->Init(at, skillTags);
}

void MapController::ShowPackageByType(PackageType packageType, const Vec3& pos, const PackageData& packageData,
                                      bool is_offset) {
  // Checked before a package is taken from the view, so a skin already owned leaves no unused
  // package in the scene. A skin that the table does not hold is not treated as owned, and its
  // package still appears.
  if (packageData.awardType == AwardType::Skin) {
    const DataManager* tables = DataManager::Instance.Get();
    const SkinData* skin =
        tables && tables->skinTable ? tables->skinTable->skinDatas.Find(packageData.skin_id) : nullptr;
    if (skin && skin->time == -1) return;  // owned for good: nothing to give
  }
  MapView* v = view.Get();
  engine::GameObject* package = v ? v->getPackageByType(packageType) : nullptr;
  if (!package) return;
  const Vec3 at = Scatter(pos, is_offset);
  package->transform().SetPosition(at);
  package->transform().SetLocalScale(Vec3(1));
  if (auto* award = package->GetComponent<AwardPackage>()) award->Init(at, packageData);
}

void MapController::ShowHpPackage(const Vec3& pos, bool is_offset) {
  MapView* v = view.Get();
  engine::GameObject* pack = v ? v->getHPPackage() : nullptr;
  if (!pack) return;
  const Vec3 at = Scatter(pos, is_offset);
  pack->transform().SetPosition(at);
  pack->transform().SetLocalScale(Vec3(1));
  if (auto* hp = pack->GetComponent<HPPackage>()) hp->Init(at);
}

// --- ore bursts -----------------------------------------------------------------------------------

int MapController::OreKindsOfLevel(int level) {
  // Levels past the list's end burst as many kinds as its last entry.
  const int last = static_cast<int>(std::size(kOreTypeList)) - 1;
  // Level 1 reads entry 0, which is 2 kinds; level 20 reads 16, and level 35 is clamped to that
  // same entry. A level of 0 or less reads the first one.
  return kOreTypeList[std::clamp(level - 1, 0, last)];
}

// 7 becomes "Ore07" and 12 becomes "Ore12".
std::string MapController::OreId(int index) { return (index <= 9 ? "Ore0" : "Ore") + std::to_string(index); }

CollectableOre* MapController::getMinerOre(const Vec3& pos, int index, float timeBeforeCollect) {
  return getMinerOre(pos, OreId(index), timeBeforeCollect);
}

CollectableOre* MapController::getMinerOre(const Vec3& pos, const std::string& oreName, float timeBeforeCollect) {
  const engine::Quat turn =
      glm::angleAxis(glm::radians(static_cast<float>(engine::Random::Range(0, 360))), Vec3(0, 1, 0));
  CollectableOre* ore =
      CollectableOre::GetOre(oreName, Vec3(pos.x - 1.565f, pos.y + 1.2f, pos.z), turn, false, timeBeforeCollect);
  if (!ore) return nullptr;
  ore->value = 0;  // for show: the burst credits the wallet itself
  // Flown by its tweens until it is collected: not thrown about by gravity, not bumping
  // into the character it flies to.
  if (engine::Rigidbody* body = ore->rb.Get()) body->SetKinematic(true);
  if (engine::Collider* solid = ore->col.Get()) solid->SetEnabled(false);
  // Under OreBox the burst's pickups count toward kMagnetAbovePickups, so a large burst can turn
  // the next special pickaxe into a magnet.
  if (MapView* v = view.Get())
    if (engine::GameObject* box = v->OreBox.Get()) ore->transform().SetParent(&box->transform());
  return ore;
}

void MapController::FlyToCharacter(CollectableOre& ore) {
  MapView* v = view.Get();
  if (!v) return;
  engine::TweenManager& tweens = v->world().tweens();
  engine::Transform& t = ore.transform();
  const Vec3 out(engine::Random::Range(-2.f, 2.6f), engine::Random::Range(0.2f, 2.5f),
                 engine::Random::Range(0.f, 3.5f));
  // The tweens finish in later frames, when the pickup or the view may be gone. Weak references
  // let the callbacks notice that and stop.
  engine::WeakRef<CollectableOre> ref(&ore);
  engine::WeakRef<MapView> viewRef(v);
  tweens.Move(t, t.position() + out, 0.3f).OnComplete([ref, viewRef] {
    CollectableOre* o = ref.Get();
    MapView* mv = viewRef.Get();
    if (!o || !mv) return;
    // The target is read when the first leg ends, so the pickup heads for where the character
    // stands after 0.3 s and does not follow it further. Collection comes at 0.8 s, well inside
    // the 3 s of kBurstCollectDelay.
    const engine::GameObject* character = mv->player.Get();
    const Vec3 to = (character ? character->transform().position() : o->transform().position()) + Vec3(0, 0.5f, 0);
    mv->world().tweens().Move(o->transform(), to, 0.5f).OnComplete([ref] {
      if (CollectableOre* c = ref.Get()) c->BeCollected(true);
    });
  });
}

namespace {

// The burst's credit, as a task of the map view: it ends with the view, like the view's own
// delayed calls. Kinds 1 ... kinds, or the one ore `type` (kinds 0), each `amount`.
engine::Task CreditLater(float seconds, int kinds, std::string type, int amount) {
  // The parameters are taken by value because they live in the coroutine across this wait; a
  // reference to the caller's string could dangle by the time it ends.
  co_await engine::WaitForSeconds{seconds};
  MapController::Instantce().CreditBurst(kinds, type, amount);
}

}  // namespace

void MapController::CreditBurst(int kinds, const std::string& type, int amount) {
  // Reused lists: a burst costs no allocation once they have grown.
  creditIds_.clear();
  creditAmounts_.clear();
  if (kinds == 0) {
    creditIds_.push_back(type);
    creditAmounts_.push_back(amount);
  }
  // The two lists run in parallel, one amount per id. Kinds 3 and amount 20 give Ore01, Ore02 and
  // Ore03 with 20 each; with kinds 0 this loop does not run and the single named ore stands alone.
  for (int k = 1; k <= kinds; ++k) {
    creditIds_.push_back(OreId(k));
    creditAmounts_.push_back(amount);
  }
  CurrentManager::Instantce().ChangeOreCurrent(creditIds_, creditAmounts_, true);
}

void MapController::getMinerOreByCount(const Vec3& pos, int count, int value) {
  MapView* v = view.Get();
  if (!v) return;
  // On level 3 there are 4 kinds, so count 5 and value 10 send out 20 pickups and credit 50 of
  // each of Ore01 to Ore04. A pickup the pool cannot supply does not lower the credit.
  const int kinds = OreKindsOfLevel(GameData::Instantce().level);
  for (int k = 1; k <= kinds; ++k)
    for (int i = 0; i < count; ++i)
      if (CollectableOre* ore = getMinerOre(pos, k, kBurstCollectDelay)) FlyToCharacter(*ore);
  // The wallet gets value x count of every kind at once, however the pickups fly.
  v->StartTask(CreditLater(kBurstCreditDelay, kinds, std::string(), value * count));
}

void MapController::getOreByCountAndType(const Vec3& pos, int count, int value, const std::string& type) {
  MapView* v = view.Get();
  if (!v) return;
  for (int i = 0; i < count; ++i)
    if (CollectableOre* ore = getMinerOre(pos, type, kBurstCollectDelay)) FlyToCharacter(*ore);
  // Kinds 0 selects the named ore. Count 8 and value 30 show 8 pickups and credit 30 in total.
  v->StartTask(CreditLater(kBurstCreditDelay, 0, type, value));
}

void MapModel::GetLevelMapDatas(std::function<void(const std::vector<BlockDataArr>&)> callback) {
  if (!levelMapDatas.empty()) {
    if (callback) callback(levelMapDatas);
    return;
  }
  const std::string file(kLevelMapPath);
  MapView* view = mapView.Get();
  if (!view) {
    ReportStartError(file + ": the map view is missing; nothing can fetch it");
    return;
  }
  // The callback is captured by copy, since the file may arrive after this call has returned.
  // Until a first load succeeds, each call starts a fetch of its own.
  view->GetFile(Util::Instantce().getUri(file), [this, file, callback](bool ok, std::string text) {
    if (!ok) {
      ReportStartError(file + ": cannot be read from the game's assets");
      return;
    }
    std::vector<ContentProblem> problems;
    std::vector<BlockDataArr> levels = ParseLevelMap(text, problems);
    if (!problems.empty()) {
      ReportStartError(problems.front().Text());
      return;
    }
    if (levels.empty()) {
      ReportStartError(file + ": holds no levels");
      return;
    }
    for (const std::string& fault : {FindMissingHitPoints(levels), FindShortBridgePos(levels)})
      if (!fault.empty()) {
        ReportStartError(file + ": " + fault);
        return;
      }
    // Stored only after every check has passed. A failed load leaves the list empty, so a later
    // call tries again instead of handing out faulty levels.
    levelMapDatas = std::move(levels);
    if (callback) callback(levelMapDatas);
  });
}

void MapController::HitEveryBlock(double damage) {
  engine::GameObject* box = MapModel::Instantce().blockBox.Get();
  if (!box) return;
  // Broken blocks leave the box as they are hit: walk a copy, last child first.
  std::vector<engine::WeakRef<engine::GameObject>> blocks;
  blocks.reserve(box->transform().childCount());
  // Weak references, because one block's hit may remove others; those read as null below and are
  // skipped.
  for (engine::Transform* t : box->transform().children()) blocks.emplace_back(&t->gameObject());
  for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
    engine::GameObject* g = it->Get();
    MiningBlock* block = g ? g->GetComponent<MiningBlock>() : nullptr;
    if (!block || !g->activeInHierarchy()) continue;
    const engine::Vec3 p = g->transform().position();
    block->GetHit(damage, engine::Vec3(p.x, kHitEveryBlockHeight, p.z), engine::Vec3(0, 0, 1));
  }
}

}  // namespace game

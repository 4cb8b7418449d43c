// Index: StationPreview / UpgradeCtrl (set-up, panel, paying, preview) / UpgradeTrigger
#include "game/player/upgrade_ctrl.h"

#include "engine/collider.h"
#include "engine/particles.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "game/core/data_manager.h"
#include "game/core/game_data.h"
#include "game/map/map_controller.h"
#include "game/mining/miner.h"
#include "game/player/player_controller.h"
#include "game/progression/guide_controller.h"
#include "game/progression/target_controller.h"
#include "game/ui/material_lock_pop.h"
#include "game/ui/sound_manager.h"

namespace game {

namespace {

// The tutorial steps that send the player to a station, and where leaving or paying it
// takes the guide.
struct GuideHop {
  ElementType type;
  int from, to;
};
// Closing or paying at the pick station during step 3 shows step 4; at the weapon station step 6
// leads to 7. At any other step the table matches nothing.
constexpr GuideHop kGuideHops[] = {{ElementType::MiniPick, 3, 4}, {ElementType::Weapon, 6, 7}};
constexpr int kHelperGuideStep = 8, kHelperGuideNext = 9, kHelperGuideBack = 5;

// The step is read once before the loop, so a step changed by ShowGuideByStep cannot match a later
// entry in the same call.
void GuideHopFor(ElementType type) {
  const int step = GuideModel::Instantce().guide_step;
  for (const GuideHop& h : kGuideHops)
    if (h.type == type && h.from == step) GuideController::Instantce().ShowGuideByStep(h.to);
}

// Sprite and texture lists of a station kind ("helper", "weapon", "minipick").
const char* StationListKey(ElementType type) {
  // Null for other kinds makes setNextImg skip the lists and hide the preview.
  switch (type) {
    case ElementType::Helper: return "helper";
    case ElementType::Weapon: return "weapon";
    case ElementType::MiniPick: return "minipick";
    default: return nullptr;
  }
}

}  // namespace

// --- StationPreview ------------------------------------------------------------------------

void StationPreview::Show(const std::string& name) {
  // Cleared first, so a name that no child has leaves shown() empty and every direct child
  // inactive.
  shown_.clear();
  for (engine::Transform* t : transform().children()) {
    const bool on = t->gameObject().name() == name;
    t->gameObject().SetActive(on);
    if (on) shown_ = name;
  }
}

// --- UpgradeCtrl: set-up --------------------------------------------------------------------

void UpgradeCtrl::Init(engine::Camera* camera) {
  gameCamera = camera;
  // The flag is set only once a panel was really found, so a call made before the panel is wired
  // leaves the set-up to a later one. The camera and the preview are refreshed on every call.
  if (!panelSetUp_)
    if (MaterialLockPop* pop = materialLockPop.Get()) {
      pop->Init();
      panelSetUp_ = true;
    }
  setNextImg(elementType);
}

// --- the panel --------------------------------------------------------------------------------

bool UpgradeCtrl::panelShown() const {
  const MaterialLockPop* pop = materialLockPop.Get();
  return pop && pop->gameObject().activeSelf();
}

void UpgradeCtrl::ShowUpgradePop() {
  // The lock is tested before the events below, so walking onto a locked station does not change
  // what the character holds.
  if (const engine::GameObject* lock = lockObj.Get(); lock && lock->activeSelf()) return;
  PlayerController& pc = PlayerController::Instantce();
  if (elementType == ElementType::Weapon) pc.WeaponModelActiveAction.Raise(true);
  if (elementType == ElementType::MiniPick) pc.WeaponModelActiveAction.Raise(false);
  MaterialLockPop* pop = materialLockPop.Get();
  if (!pop) return;
  // The completion callback may run after the station is destroyed; the weak reference then turns
  // it into a no-op.
  engine::WeakRef<UpgradeCtrl> self(this);
  // The station hands itself as the followed object, so its panel stands over it whatever
  // the panel was built with.
  pop->onShow(nullptr, nullptr, &gameObject(), gameCamera.Get(),
              [self] {
                if (UpgradeCtrl* s = self.Get()) s->OnUpgradePaid();
              },
              fly_target.Get() ? &fly_target->transform() : nullptr, nullptr);
}

void UpgradeCtrl::HideUpgradePop() {
  // Both leaving the trigger and the distance check in UpgradeTrigger can end up here. Once the
  // panel is inactive a further call stops at this line, so the tutorial is not moved on twice.
  if (!panelShown()) return;
  materialLockPop->onHide();
  PlayerController::Instantce().WeaponModelActiveAction.Raise(false);
  GuideHopFor(elementType);
  // The helper has no entry in kGuideHops, so its step is handled here: closing at step 8 shows 9
  // and then 5, in that order.
  if (elementType == ElementType::Helper && GuideModel::Instantce().guide_step == kHelperGuideStep) {
    GuideController::Instantce().ShowGuideByStep(kHelperGuideNext);
    GuideController::Instantce().ShowGuideByStep(kHelperGuideBack);
  }
}

// --- paying -------------------------------------------------------------------------------------

void UpgradeCtrl::OnUpgradePaid() {
  // The level is raised before the guide, the targets and the sound are handled, so
  // UpdateTargetCondition runs against the new level.
  if (engine::ParticleSystem* fx = upgrade_effect.Get()) fx->Play();
  UpgradeManaer();
  GuideHopFor(elementType);
  TargetController::Instantce().UpdateTargetCondition(elementType);
  if (SoundManager* sm = SoundManager::Instantce()) sm->PlayAudioByTag(AudioTag::UpgradeTool);
  setNextImg(elementType);
}

void UpgradeCtrl::UpgradeManaer() {
  GameData& data = GameData::Instantce();
  PlayerController& pc = PlayerController::Instantce();
  // The level goes up before the PlayerController call that applies it, and saving comes last, so
  // the file holds the raised level. Any other kind changes no level but still refreshes the
  // preview and saves.
  switch (elementType) {
    case ElementType::Helper:
      ++data.helper_lv;
      pc.UpdateHelper();
      break;
    case ElementType::Weapon:
      ++data.weapon_lv;
      pc.UpdateWeapon();
      break;
    case ElementType::MiniPick:
      ++data.mining_pick_lv;
      pc.UpdateMiniPick();
      break;
    default:
      break;
  }
  setNextImg(elementType);
  data.SavePalyerData();
}

// --- preview --------------------------------------------------------------------------------------

void UpgradeCtrl::setNextImg(ElementType type) {
  // Picks the preview by index into the station's lists. For a helper it is one past the current
  // tier: if getHelperIndex gives 0, entry 1 is shown. Weapon and pick stations use kNoPreview,
  // 999, which lies past their lists and falls through to hiding.
  const std::vector<std::string>* textures = nullptr;
  const std::vector<std::string>* sprites = nullptr;
  int index = 0;
  if (const char* key = StationListKey(type)) {
    if (const DataManager* dm = DataManager::Instance.Get(); dm && dm->spriteData) {
      if (const ListTexture* t = dm->spriteData->texture_list_datas.Find(key)) textures = &t->list_texture;
      if (const ListSprite* s = dm->spriteData->sprite_list_datas.Find(key)) sprites = &s->list_sprite;
    }
    index = type == ElementType::Helper ? PlayerController::Instantce().getHelperIndex(GameData::Instantce().helper_lv) + 1
                                        : kNoPreview;
  }
  is_hide_img = false;
  // A negative index would turn into a huge number here, so the test below checks `index >= 0` as
  // well as the size.
  const size_t i = static_cast<size_t>(index);
  if (textures && index >= 0 && i < textures->size()) {
    if (StationPreview* p = next_up_partical.Get()) {
      p->gameObject().SetActive(true);
      p->Show((*textures)[i]);
    }
    // The two lists are checked separately; a sprite list shorter than the texture list passes an
    // empty name.
    if (StationPreview* img = next_upgrade_img.Get())
      img->Show(sprites && i < sprites->size() ? (*sprites)[i] : std::string());
    return;
  }
  if (StationPreview* p = next_up_partical.Get()) p->gameObject().SetActive(false);
  if (StationPreview* img = next_upgrade_img.Get()) img->gameObject().SetActive(false);
  // Keeps Update from switching the floating model on again after it was hidden here.
  is_hide_img = true;
}

void UpgradeCtrl::Update() {
  // The preview stands only on an open station.
  const engine::GameObject* lock = lockObj.Get();
  if (!lock || is_hide_img) return;
  // Acts only when preview and lock are in the same state: both on turns the preview off, both off
  // turns it on. When they already differ nothing is touched.
  if (StationPreview* img = next_upgrade_img.Get())
    if (img->gameObject().activeSelf() == lock->activeSelf()) img->gameObject().SetActive(!lock->activeSelf());
}

// --- UpgradeTrigger -------------------------------------------------------------------------

engine::GameObject* UpgradeTrigger::Player() {
  // Fetched again whenever the weak reference is empty, so a replaced character is picked up.
  if (!player.Get()) player = MapController::Instantce().player();
  return player.Get();
}

void UpgradeTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  if (UpgradeCtrl* ctrl = upgradeCtrl.Get()) ctrl->ShowUpgradePop();
  // Set even if the station is locked and no panel opened; it records that the character is
  // inside, not that the panel is up.
  is_trigger = true;
  if (Miner* m = Miner::Instance(world())) m->SetArrowAcitve(false, engine::Vec3(0));
}

void UpgradeTrigger::OnTriggerExit(engine::Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  if (UpgradeCtrl* ctrl = upgradeCtrl.Get()) ctrl->HideUpgradePop();
  is_trigger = false;
}

void UpgradeTrigger::Update() {
  if (!is_trigger) return;
  const engine::GameObject* p = Player();
  if (!p) return;
  // Measured between the two origins in all three axes: at exactly 2.0 the panel stays, beyond it
  // closes. Clearing `is_trigger` afterwards means the character has to enter the volume again to
  // reopen it, even if it never left the collider.
  if (glm::distance(p->transform().position(), transform().position()) <= UpgradeCtrl::kStationReach) return;
  if (UpgradeCtrl* ctrl = upgradeCtrl.Get()) ctrl->HideUpgradePop();
  is_trigger = false;
}

}  // namespace game

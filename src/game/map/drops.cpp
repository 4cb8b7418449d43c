// Index:
//   LandingDrop
//   SpecialPickaxe (the touch and the take)
//   the packages' Init and touch
//   SpecialMagnet
//   BoostColour
//   DropPlacer
//   DropEveryKindAround
#include "game/map/drops.h"

#include <algorithm>
#include <cmath>

#include "engine/collider.h"
#include "engine/game_object.h"
#include "engine/render.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "game/map/map_controller.h"
#include "game/map/portal_controller.h"
#include "game/mining/node_pool.h"
#include "game/player/player_controller.h"
#include "game/progression/guide_controller.h"
#include "game/progression/task_controller.h"
#include "game/core/game_data.h"
#include "game/services/quix_sdk_manager.h"
#include "game/skills/skill_controller.h"
#include "game/ui/popups/win_show_skin_pop.h"
#include "game/ui/popups/win_skill_pop.h"
#include "game/ui/popup_controller.h"
#include "game/ui/win_pickaxe_screen.h"

namespace game {

using engine::GameObject;
using engine::Vec3;

// --- LandingDrop ----------------------------------------------------------------------------

void LandingDrop::Land(const Vec3& destination, float scale) {
  gameObject().SetActive(true);
  // A pooled drop may still hold true from its last landing; clearing the flag keeps it from being
  // taken in mid-jump.
  reachedDestination = false;
  // The tween can outlast this component, so its callback holds a weak reference and does nothing
  // once the drop is gone.
  engine::WeakRef<LandingDrop> self(this);
  // The scale raises only the resting height: with height 1 and scale 1.3 the drop ends 1.3 above
  // the destination, and HandleComplete then lets it be taken.
  world().tweens().Jump(transform(), destination + Vec3(0, height * scale, 0), 1.f, 1, 1.f).OnComplete([self] {
    if (LandingDrop* d = self.Get()) d->HandleComplete();
  });
}

// --- SpecialPickaxe -------------------------------------------------------------------------

void SpecialPickaxe::Init(const Vec3& destination, SpecialEffectType _type, int _count, float scale) {
  type = _type;
  count = _count;
  const engine::Color c = BoostColour(type);
  // A reused crate still wears the colour of its former boost, so the tint is laid over it afresh;
  // renderers that no longer exist are skipped.
  for (const auto& ref : tinted)
    if (engine::MeshRenderer* r = ref.Get()) {
      engine::Material m = r->material();
      m.color = engine::Color{c.r, c.g, c.b, m.color.a};
      m.emissive = engine::Color{c.r * 0.45f, c.g * 0.45f, c.b * 0.45f, 1};
      r->SetMaterial(m);
    }
  Land(destination, scale);
}

void SpecialPickaxe::OnTriggerEnter(engine::Collider& other) {
  if (!reachedDestination || !other.gameObject().CompareTag("Player")) return;
  PopupController& popups = PopupController::Instantce();
  // With the screen already open the crate stays landed and out of the pool, so a later touch can
  // still open it.
  if (popups.GetWinPopActiveByTag(PopupTag::WinPickaxeScreen)) return;
  // The reward is built before the crate goes back to the pool, where a new Init could overwrite
  // its values. The callback below captures plain copies for the same reason.
  std::function<void(int)> take = TakeAction(type, count, transform().position());
  const SpecialEffectType kind = type;
  const int amount = count;
  popups.ShowWinPopByPopTag(PopupTag::WinPickaxeScreen, [kind, amount, take](GameObject& screen) {
    if (auto* pickaxeScreen = screen.GetComponent<WinPickaxeScreen>()) pickaxeScreen->InitView(kind, amount, take);
  });
  GiveToPool(gameObject().name(), gameObject());
}

std::function<void(int)> SpecialPickaxe::TakeAction(SpecialEffectType type, int count, const Vec3& at) {
  // One box is counted however many times over the reward is taken. A Money crate with count 12,
  // taken 5 times over, asks for 60 of every ore kind, from 3 above the place where it was
  // touched.
  return [type, count, at](int times) {
    TaskController::Instantce().SaveTaskCount(TaskType::OpenBox, 1, SkillTask::All, "");
    // The other kinds' boost is granted by the screen itself.
    if (type == SpecialEffectType::Money)
      MapController::Instantce().getMinerOreByCount(at + Vec3(0, 3, 0), times * count, 1);
  };
}

// --- the packages -------------------------------------------------------------------------------

void SpecialOre::Init(const Vec3& destination, int _count, float scale) {
  count = _count;
  Land(destination, scale);
}

void SkillPackage::Init(const Vec3& destination, const std::vector<SkillTag>& _skillTags) {
  skillTags = _skillTags;
  Land(destination, 1);
}

void AwardPackage::Init(const Vec3& destination, const PackageData& _packageData) {
  packageData = _packageData;
  const bool orange = packageData.skinType == SkinType::Player;
  // Both boxes are switched each time, since a reused gift may still show the other look.
  if (GameObject* o = orange_box.Get()) o->SetActive(orange);
  if (GameObject* b = blue_box.Get()) b->SetActive(!orange);
  Land(destination, 1);
}

void HPPackage::Init(const Vec3& destination) { Land(destination, 1); }

namespace {
// The gate shared by the package touches. SpecialPickaxe makes the same test itself, and
// SpecialMagnet checks only the tag because it has no landing to wait for.
bool TakenBy(const LandingDrop& drop, engine::Collider& other) {
  return drop.reachedDestination && other.gameObject().CompareTag("Player");
}
void BackToPool(engine::Component& drop) { GiveToPool(drop.gameObject().name(), drop.gameObject()); }
}  // namespace

void SpecialOre::OnTriggerEnter(engine::Collider& other) {
  if (!TakenBy(*this, other)) return;
  // Read while the chest still lies in the level; once it is back in the pool its position can no
  // longer be relied on.
  const Vec3 at = transform().position();
  BackToPool(*this);
  MapController::Instantce().getMinerOreByCount(at + Vec3(0, 3, 0), count, 1);
  TaskController::Instantce().SaveTaskCount(TaskType::OpenBox, 1, SkillTask::All, "");
}

void SkillPackage::OnTriggerEnter(engine::Collider& other) {
  if (!TakenBy(*this, other)) return;
  OfferSkillPackage(skillTags);
  BackToPool(*this);
}

void AwardPackage::OnTriggerEnter(engine::Collider& other) {
  if (!TakenBy(*this, other)) return;
  BackToPool(*this);
  // Every award type but Skin is paid in materials, and the return below keeps such a gift from
  // reaching the skin window. An empty material list still uses up the gift.
  if (packageData.awardType != AwardType::Skin) {
    const Vec3 at = other.transform().position() + Vec3(0, 3, 0);
    for (const ConsumeMaterial& m : packageData.consumeMaterials)
      MapController::Instantce().getOreByCountAndType(at, 10, m.count, m.id);
    return;
  }
  OfferSkinPackage(packageData);  // lost while another skin award is open
}

void HPPackage::OnTriggerEnter(engine::Collider& other) {
  if (!TakenBy(*this, other)) return;
  PlayerController::Instantce().PlayerRecoverHp();
  BackToPool(*this);
}

// --- SpecialMagnet --------------------------------------------------------------------------------

void SpecialMagnet::Init() {
  gameObject().SetActive(true);
  // The delay belongs to the guide: a magnet taken at once must not take the next step with it.
  if (GuideModel::Instantce().guide_step == kGuideStep)
    if (GuideView* guide = GuideController::Instantce().view.Get())
      guide->Invoke("NextGuide", 1.f, [] { NextGuide(); });
}

void SpecialMagnet::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  ShowPickaxeScreen();
  BackToPool(*this);
}

// Passes Magnet straight to PlayerController, without the popup request and the TakeAction
// callback that a crate goes through.
void SpecialMagnet::ShowPickaxeScreen() { PlayerController::Instantce().ReceiveSpecialPickaxe(SpecialEffectType::Magnet); }

void SpecialMagnet::NextGuide() {
  if (QuixSDKManager* sdk = QuixSDKManager::Instance()) sdk->UmCustomeEvent("guide_level1_Magnet");
  const auto& doors = GameData::Instantce().lock_door;
  // The list holds the doors already opened, so a missing "1001" means the door step is still to
  // be done: step 42 is shown and the portal is left alone.
  if (std::find(doors.begin(), doors.end(), "1001") == doors.end()) {
    GuideController::Instantce().ShowGuideByStep(42);
    return;
  }
  GuideController::Instantce().ShowGuideByStep(44);
  // The first level's portal opens only through its tutorial: with the door already open
  // the portal step must open it too, or it would point at a shut portal for good.
  PortalController* portal = PortalController::Instance.Get();
  // A portal that is still locked is opened through the map, and one already open only gets its
  // guide. With no portal present, showing step 44 is all that happens.
  if (portal && portal->is_lock)
    MapController::Instantce().AtonceLock();
  else if (portal)
    portal->ShowPortalGuide(-0.5f, nullptr);
}

// --- BoostColour --------------------------------------------------------------------------------

engine::Color BoostColour(SpecialEffectType type) {
  switch (type) {
    case SpecialEffectType::Strength:
      return engine::Color::RGB(0xff5a3c);  // ember red
    case SpecialEffectType::Reach:
      return engine::Color::RGB(0x3fa9ff);  // sky blue
    case SpecialEffectType::DoubleOres:
      return engine::Color::RGB(0x4fe07a);  // leaf green
    case SpecialEffectType::Speed:
    case SpecialEffectType::MoveSpeed:
      return engine::Color::RGB(0xffd23f);  // lightning yellow
    case SpecialEffectType::Magnet:
      return engine::Color::RGB(0xd94dff);  // magnet violet
    case SpecialEffectType::Money:
      return engine::Color::RGB(0xf4c430);  // gold
    default:
      // Also covers None, the type a crate holds before its first Init.
      return engine::Color::RGB(0x9fe8ff);  // a plain glow
  }
}

// --- DropPlacer ----------------------------------------------------------------------------------

std::string_view PackagePoolKey(PackageType t) {
  // Spelled out: the key is asked for at every drop.
  switch (t) {
    case PackageType::Skill:
      return "packageItemSkill";
    case PackageType::Rarity:
      return "packageItemRarity";
    case PackageType::Ordinary:
      return "packageItemOrdinary";
    case PackageType::Experience:
      return "packageItemExperience";
  }
  // Reached only by a value outside the four types. With no default case in the switch, compilers
  // can warn when a type is added without a key.
  return "packageItem";
}

GameObject* DropPlacer::Take(std::string_view key, const std::string& templ) const {
  if (!dropBox) return nullptr;
  GameObject& obj = TakeFromPool(world, key, templ, dropBox);
  obj.transform().SetParent(dropBox);
  // The touch handlers give the drop back under its object name, so the name must be exactly the
  // pool key; renaming a live drop would file it under another key.
  obj.SetName(key);
  return &obj;
}

GameObject* DropPlacer::getSpecialPickaxe(SpecialEffectType e, const std::string& pickaxeTemplate,
                                          const std::string& oreTemplate) const {
  return e == SpecialEffectType::Money ? Take(kOreKey, oreTemplate) : Take(kPickaxeKey, pickaxeTemplate);
}

GameObject* DropPlacer::getPackageByType(PackageType t, const std::string* templ) const {
  if (!templ) return nullptr;
  return Take(PackagePoolKey(t), *templ);
}

GameObject* DropPlacer::getHPPackage(const std::string& templ) const { return Take(kHpKey, templ); }

// --- DropEveryKindAround ---------------------------------------------------------------------------

void DropEveryKindAround(const Vec3& center) {
  MapController& map = MapController::Instantce();
  MapView* view = map.view.Get();
  if (!view) return;
  // One spot for each drop below: four crates, the money chest, three gifts, the skill offer and
  // the health pack. An eleventh would land on the first one's spot.
  constexpr int kSpots = 10;
  constexpr float kRadius = 3.2f;
  int spot = 0;
  auto next = [&] {
    // Spots lie 36 degrees apart: spot 0 is at z + 3.2 from the centre and spot 5 is opposite, at
    // z - 3.2.
    const float a = 6.2831853f * static_cast<float>(spot++) / kSpots;
    return Vec3(center.x + kRadius * std::sin(a), center.y, center.z + kRadius * std::cos(a));
  };
  for (SpecialEffectType e : {SpecialEffectType::Strength, SpecialEffectType::Speed, SpecialEffectType::Reach,
                              SpecialEffectType::DoubleOres}) {
    // The spot is used up before the crate is known to exist, so a missing crate leaves a gap and
    // the others keep their places.
    const Vec3 at = next();
    if (GameObject* box = view->getSpecialPickaxe(e)) {
      box->transform().SetLocalScale(Vec3(1));
      // Land jumps from where the object stands, so starting 3 below the spot makes the crate rise
      // into place.
      box->transform().SetPosition(Vec3(at.x, at.y - 3, at.z));
      if (auto* crate = box->GetComponent<SpecialPickaxe>()) crate->Init(at, e, 0, 1);
    }
  }
  map.ShowOrePickaxe(next(), 12, 1.3f);
  PackageData award;
  for (PackageType t : {PackageType::Rarity, PackageType::Ordinary, PackageType::Experience}) {
    // A Player skin selects the orange look in AwardPackage::Init, so the ring shows one orange
    // gift beside two blue ones.
    award.skinType = t == PackageType::Rarity ? SkinType::Player : SkinType::Weapon;
    map.ShowPackageByType(t, next(), award, false);
  }
  map.ShowSkillPackage(next(), SkillController::Instantce().getSkillTagListByCount(SkillController::kPackageOffer),
                       false);
  map.ShowHpPackage(next(), false);
}

}  // namespace game

// What drops into a level during play, and how it gets there.
//
//   LandingDrop      base of every drop that jumps to its resting place (1 s, one arc)
//   SpecialPickaxe   a boost crate: touching it opens the pickaxe screen
//   SpecialOre       a money chest (enemy drops)
//   SkillPackage     a skill offer (enemy drops)
//   AwardPackage     ore or a skin (enemy drops): a blue or an orange look
//   HPPackage        a health pack (enemy drops)
//   SpecialMagnet    a magnet lying in the level: taken at once, no landing jump
//   DropPlacer       the map's drop getters: pooled objects under the drop container
//
// Drops are node-pool objects named with their pool key; a touch by the character (tag
// "Player") after landing does the drop's work and gives it back under that name, as the
// map's clearing does. A character already inside a drop's volume when it lands takes it
// only after stepping out and back in (touches are trigger enters). Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "game/core/enums.h"
#include "game/core/tables/level_records.h"

namespace engine {
class Collider;
class GameObject;
class MeshRenderer;
class Transform;
class World;
}  // namespace engine

namespace game {

class LandingDrop : public engine::Component {
 public:
  float height = 1.f;               // rest height above the drop point, times the scale
  bool reachedDestination = false;  // landed: it can be taken

  // Activates the drop and jumps it from where it stands to destination + (0, height x
  // scale, 0) in 1 s.
  void Land(const engine::Vec3& destination, float scale);
  void HandleComplete() { reachedDestination = true; }
};

class SpecialPickaxe : public LandingDrop {
 public:
  SpecialEffectType type = SpecialEffectType::None;
  int count = 0;  // ore per kind of a Money crate
  // The crate's glowing parts, tinted with the boost's colour at every Init.
  std::vector<engine::WeakRef<engine::MeshRenderer>> tinted;

  void Init(const engine::Vec3& destination, SpecialEffectType _type, int _count, float scale);
  // A landed crate touched by the character while the pickaxe screen is closed: opens the
  // screen for this crate and goes back to the pool.
  void OnTriggerEnter(engine::Collider& other) override;
  // What the screen runs when the player takes the reward `times` over (1, or 5 after a
  // video): counts an opened box and, for Money, bursts times x count of every ore kind of
  // the level from `at` + (0, 3, 0). Holds copies: the crate itself is back in the pool.
  static std::function<void(int)> TakeAction(SpecialEffectType type, int count, const engine::Vec3& at);
};

class SpecialOre : public LandingDrop {
 public:
  int count = 0;  // ore pickups per kind
  void Init(const engine::Vec3& destination, int _count, float scale);
  // Bursts count pickups worth 1 of every ore kind of the level from the chest and counts
  // an opened box.
  void OnTriggerEnter(engine::Collider& other) override;
};

class SkillPackage : public LandingDrop {
 public:
  std::vector<SkillTag> skillTags;  // the offer
  void Init(const engine::Vec3& destination, const std::vector<SkillTag>& _skillTags);
  // Opens the skill choice with the offer.
  void OnTriggerEnter(engine::Collider& other) override;
};

class AwardPackage : public LandingDrop {
 public:
  engine::WeakRef<engine::GameObject> blue_box, orange_box;
  PackageData packageData;
  // Stores the record; the orange look for a character skin, the blue one otherwise.
  void Init(const engine::Vec3& destination, const PackageData& _packageData);
  // Ore: each material flies in (10 pickups) and is credited. Skin: opens the skin award
  // window, unless it is open already, and then the award is lost.
  void OnTriggerEnter(engine::Collider& other) override;
};

class HPPackage : public LandingDrop {
 public:
  void Init(const engine::Vec3& destination);
  // Heals the character (PlayerController::PlayerRecoverHp).
  void OnTriggerEnter(engine::Collider& other) override;
};

class SpecialMagnet : public engine::Component {
 public:
  static constexpr int kGuideStep = 41;  // the tutorial step that waits for the magnet
  // Activates; at the tutorial's magnet step, the next step follows 1 s later.
  void Init();
  // The magnet boost (2 s, every loose pickup collected at once), then back to the pool.
  void OnTriggerEnter(engine::Collider& other) override;
  void ShowPickaxeScreen();
  // The tutorial after the magnet: the door step, or the portal step once door "1001" is open.
  static void NextGuide();
};

// The boost's colour on crates; the HUD's icon of the same boost may share it.
engine::Color BoostColour(SpecialEffectType type);

struct DropPlacer {
  static constexpr std::string_view kPickaxeKey = "specialPickaxe";
  static constexpr std::string_view kOreKey = "specialOre";
  static constexpr std::string_view kHpKey = "hpPackage";

  engine::World& world;
  engine::Transform* dropBox;  // the drops' container; null: nothing is placed

  // A crate ("specialPickaxe"), or the money chest ("specialOre") for Money.
  engine::GameObject* getSpecialPickaxe(SpecialEffectType e, const std::string& pickaxeTemplate,
                                        const std::string& oreTemplate) const;
  // The package of type t ("packageItem" + the type's name); null when no template is named for t.
  engine::GameObject* getPackageByType(PackageType t, const std::string* templ) const;
  engine::GameObject* getHPPackage(const std::string& templ) const;

 private:
  engine::GameObject* Take(std::string_view key, const std::string& templ) const;
};

// "packageItem" + the type's member name (packageItemSkill, ...).
std::string_view PackagePoolKey(PackageType t);

// The developer key F10 (with the developer flag): one of every drop in a ring around the
// character, landing as they do in play, to look at them side by side.
void DropEveryKindAround(const engine::Vec3& center);

}  // namespace game

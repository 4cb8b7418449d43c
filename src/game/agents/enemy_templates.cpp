// Index: looks (one per kind), the template, RegisterEnemyTemplates
#include "game/agents/enemy_templates.h"

#include <cmath>

#include "engine/animator.h"
#include "engine/world.h"
#include "game/agents/base_enemy.h"
#include "game/agents/enemy_ai.h"
#include "game/agents/enemy_animator.h"
#include "game/agents/enemy_bodies.h"
#include "game/map/map_art.h"
#include "game/map/map_templates.h"
#include "game/mining/miner.h"
#include "game/mining/miner_animation_events.h"
#include "game/player/blood.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Primitives;
using engine::Vec3;
using namespace map_art;

// The new object is made in the parent's world and its position is relative to the parent. No
// rotation is set, which suits the bones, as the clips write absolute rotations.
GameObject& Child(GameObject& parent, const char* name, Vec3 position = Vec3(0)) {
  GameObject& c = parent.world().CreateObject(name, &parent.transform());
  c.transform().SetLocalPosition(position);
  return c;
}

// Alpha is set to 1 whatever the input has. With k at most 1 the channels cannot leave their
// range.
Color Shade(const Color& c, float k) { return Color{c.r * k, c.g * k, c.b * k, 1}; }

struct Kind {
  const char* name;
  EnemyType type;
  bool boss;
  Color skin;
  float size;   // model scale
  float speed;  // walking speed, units per second
  // Not multiplied by size: the volume hangs on the unscaled root, so each row gives the final
  // radius.
  float sideRadius;
};

// The common body: a round trunk with a belly, a head with big eyes, two clawed arms and two
// feet. The kinds add horns, tusks, stone plates, a crown and spikes.
void BuildLook(GameObject& visuals, const Kind& k) {
  const Color dark = Shade(k.skin, 0.7f);
  // Lightens the skin towards cream and caps each channel at 1. For the orange kind red is 0.94 *
  // 0.6 + 0.45, about 1.01, and is cut to 1.
  const Color belly = Color{std::fmin(1.f, k.skin.r * 0.6f + 0.45f), std::fmin(1.f, k.skin.g * 0.6f + 0.42f),
                            std::fmin(1.f, k.skin.b * 0.6f + 0.35f), 1};
  // Body, Head, ArmL, ArmR, FootL and FootR are the bone paths in enemy_animator.h. Changing a
  // name or moving one to another parent would cut it off from the clips.
  GameObject& body = Child(visuals, "Body", Vec3(0, 0.42f, 0));
  Part(body, "Trunk", Primitives::Sphere(0.42f, 16, 12), Lit(k.skin), Vec3(0, 0.05f, 0), Vec3(0), Vec3(1, 0.92f, 0.9f))
      .castsShadow = true;
  Part(body, "Belly", Primitives::Sphere(0.3f, 14, 10), Lit(belly), Vec3(0, -0.02f, 0.17f), Vec3(0), Vec3(1, 0.9f, 0.6f));
  GameObject& head = Child(body, "Head", Vec3(0, 0.42f, 0.04f));
  Part(head, "Skull", Primitives::Sphere(0.3f, 16, 12), Lit(k.skin), Vec3(0, 0.08f, 0), Vec3(0), Vec3(1.05f, 0.9f, 0.95f));
  // Angry brows over wide eyes: read as hostile from the game camera.
  const Color eye = k.boss ? Color::RGB(0xfff06a) : kWhite;
  for (float x : {-0.12f, 0.12f}) {
    Part(head, "Eye", Primitives::Sphere(0.095f, 12, 8), k.boss ? Glowing(eye, 0.8f) : Lit(eye), Vec3(x, 0.12f, 0.24f));
    Part(head, "Pupil", Primitives::Sphere(0.045f, 8, 6), Lit(kInk), Vec3(x * 0.9f, 0.11f, 0.32f));
    Part(head, "Brow", Box(Vec3(0.14f, 0.035f, 0.05f), 0.01f), Lit(Shade(k.skin, 0.45f)), Vec3(x, 0.22f, 0.27f),
         Vec3(0, 0, x > 0 ? 22.f : -22.f));
  }
  Part(head, "Mouth", Box(Vec3(0.18f, 0.035f, 0.04f), 0.01f), Lit(kInk), Vec3(0, -0.02f, 0.28f));
  for (const char* side : {"ArmL", "ArmR"}) {
    // Index 3 is the last letter of "ArmL" or "ArmR"; the foot names are one letter longer and use
    // index 4. Left is on the negative x side.
    const float x = side[3] == 'L' ? -1.f : 1.f;
    GameObject& arm = Child(body, side, Vec3(0.38f * x, 0.12f, 0));
    Part(arm, "Upper", Primitives::Capsule(0.09f, 0.36f, 8), Lit(dark), Vec3(0.03f * x, -0.14f, 0.02f));
    Part(arm, "Fist", Primitives::Sphere(0.12f, 10, 8), Lit(k.skin), Vec3(0.04f * x, -0.32f, 0.06f));
    for (int c = 0; c < 3; ++c)
      Part(arm, "Claw", Primitives::Cone(0.03f, 0.11f, 5), Lit(kSnow), Vec3(0.04f * x + (c - 1) * 0.05f, -0.38f, 0.15f),
           Vec3(70, 0, 0));
  }
  for (const char* side : {"FootL", "FootR"}) {
    const float x = side[4] == 'L' ? -0.17f : 0.17f;
    GameObject& foot = Child(visuals, side, Vec3(x, 0.07f, 0.03f));
    Part(foot, "Foot", Primitives::Sphere(0.13f, 10, 6), Lit(dark), Vec3(0), Vec3(0), Vec3(1, 0.6f, 1.35f));
  }

  // The large kind and the boss share the type DA, so both get plates here; the boss extras come
  // on top, after the switch.
  switch (k.type) {
    case EnemyType::XIAO:  // a pair of floppy ears
      for (float x : {-0.25f, 0.25f})
        Part(head, "Ear", Primitives::Cone(0.08f, 0.22f, 6), Lit(dark), Vec3(x, 0.2f, -0.02f), Vec3(0, 0, x > 0 ? -60.f : 60.f));
      break;
    case EnemyType::ZHONG:  // horns and tusks
      for (float x : {-0.15f, 0.15f}) {
        Part(head, "Horn", Primitives::Cone(0.06f, 0.26f, 6), Lit(kSnow), Vec3(x, 0.33f, -0.02f), Vec3(-10, 0, x > 0 ? -25.f : 25.f));
        Part(head, "Tusk", Primitives::Cone(0.03f, 0.1f, 5), Lit(kSnow), Vec3(x * 0.6f, 0.0f, 0.28f), Vec3(180, 0, 0));
      }
      break;
    case EnemyType::DA:  // stone shoulder plates and a back ridge
      for (float x : {-0.36f, 0.36f})
        Part(body, "Plate", Primitives::Rock(x > 0 ? 7u : 9u, 0.2f, 0.2f), Lit(kRockMid), Vec3(x, 0.28f, -0.02f));
      // The ridge runs down the back in steps of 0.14: the boss's fifth spike sits at y = 0.38 -
      // 0.56 = -0.18.
      for (int i = 0; i < (k.boss ? 5 : 3); ++i)
        Part(body, "Spike", Primitives::Cone(0.07f, 0.22f, 6), Lit(k.boss ? kIron : kRockDark),
             Vec3(0, 0.38f - 0.14f * i, -0.34f + 0.02f * i), Vec3(-60, 0, 0));
      break;
  }
  if (k.boss) {
    Part(head, "Crown", Primitives::Cylinder(0.17f, 0.1f, 10), Glowing(kGold, 0.35f), Vec3(0, 0.33f, 0));
    for (int i = 0; i < 5; ++i) {
      // 1.2566 is a fifth of a full turn in radians, 72 degrees, which spaces the five points
      // evenly around the crown.
      const float a = i * 1.2566f;
      Part(head, "Point", Primitives::Cone(0.045f, 0.13f, 5), Glowing(kGold, 0.35f),
           Vec3(0.14f * std::cos(a), 0.44f, 0.14f * std::sin(a)));
    }
    Part(head, "Gem", Primitives::Sphere(0.04f, 8, 6), Glowing(kRed, 0.9f), Vec3(0, 0.34f, 0.17f));
    for (float x : {-0.22f, 0.22f})
      Part(head, "Horn", Primitives::Cone(0.07f, 0.34f, 6), Lit(kInk), Vec3(x, 0.26f, 0), Vec3(0, 0, x > 0 ? -40.f : 40.f));
  }
}

// Three "z" rising over the head, each a little bigger.
GameObject& BuildZzz(GameObject& root, float height) {
  GameObject& zzz = Child(root, "Zzz", Vec3(0.5f, height, 0));
  zzz.transform().SetLocalEulerAngles(Vec3(-55, 0, 0));  // leaning back to face the high camera
  const Color c = Color::RGB(0x8fd0ff);
  for (int i = 0; i < 3; ++i) {
    // The bar lengths come out as 0.32, 0.46 and 0.60; the thickness and the slash follow from s,
    // so each letter keeps its proportions.
    const float s = 0.32f + 0.14f * i;
    GameObject& z = Child(zzz, "Z", Vec3(0.45f * i, 0.55f * i, 0));
    Part(z, "Top", Box(Vec3(s, s * 0.2f, 0.08f), 0.02f), Glowing(c, 0.7f), Vec3(0, s * 0.5f, 0));
    Part(z, "Bottom", Box(Vec3(s, s * 0.2f, 0.08f), 0.02f), Glowing(c, 0.7f), Vec3(0, -s * 0.5f, 0));
    Part(z, "Slash", Box(Vec3(s * 1.35f, s * 0.18f, 0.08f), 0.02f), Glowing(c, 0.7f), Vec3(0), Vec3(0, 0, 45));
    auto& bob = z.AddComponent<IdleMotion>();
    // The letter only bobs and does not spin. The periods of 1.4, 1.7 and 2.0 s differ, so the
    // three drift out of step.
    bob.degreesPerSecond = 0;
    bob.bobHeight = 0.08f;
    bob.bobPeriod = 1.4f + 0.3f * i;
  }
  return zzz;
}

// A silver shield with a blue rim: the hit bounced off.
GameObject& BuildMiss(GameObject& root, float height) {
  GameObject& miss = Child(root, "Miss", Vec3(0, height, 0));
  Part(miss, "Rim", Primitives::Cylinder(0.26f, 0.05f, 16), Glowing(Color::RGB(0x4aa3ff), 0.5f), Vec3(0), Vec3(90, 0, 0));
  Part(miss, "Shield", Primitives::Cylinder(0.2f, 0.07f, 16), Glowing(kSilver, 0.3f), Vec3(0, 0, 0.01f), Vec3(90, 0, 0));
  // Built hidden; it stays out of sight until other code activates it.
  miss.SetActive(false);
  return miss;
}

// Assembles one enemy on an empty root. Only the Visuals child is scaled, so whatever hangs on the
// root itself is given sizes already multiplied by k.size: the boss, at size 2, gets a capsule of
// radius 0.9 and height 2.4.
void BuildEnemy(GameObject& root, const Kind& k) {
  enemy_bodies::AddEnemyBody(root, 0.45f * k.size, 1.2f * k.size);
  auto& enemy = root.AddComponent<Enemy1>();
  auto& ai = root.AddComponent<EnemyAi::AiManager>();

  GameObject& visuals = Child(root, "Visuals");
  visuals.transform().SetLocalScale(Vec3(k.size));
  // The animator sits on Visuals because the bone paths are relative to the animated object.
  auto& animator = visuals.AddComponent<engine::Animator>(EnemyAnimatorController());
  BuildLook(visuals, k);
  // The relay stands beside the animator and leads the clip's hit event to the enemy on the root.
  // The static_cast is unchecked, so baseEnemy must be set to a BaseEnemy, as it is here.
  auto& relay = visuals.AddComponent<AtkAnimationEvents>();
  relay.baseEnemy = enemy;
  relay.enemyAttackCall = [](engine::Component& c) { static_cast<BaseEnemy&>(c).AttackCall(); };

  GameObject& side = Child(root, "SideTrigger");
  enemy_bodies::AddSideVolume(side, k.sideRadius);
  side.AddComponent<EnemyAi::EnemySideTrigger>().aiManager = ai;

  // Approximate top of the head, used to stack the markers. For the boss it is 2.5, with the miss
  // shield at 2.6, the Zzz at 2.7 and the health bar at 2.85.
  const float top = 1.25f * k.size;
  enemy.enemyType = k.type;
  enemy.animator = animator;
  enemy.virsul = visuals;
  enemy.aiManager = ai;
  enemy.blood = BuildHealthBar(root, k.boss ? Color::RGB(0xff3b30) : Color::RGB(0xf05a4a), top + 0.35f,
                               k.boss ? engine::Vec2(170, 22) : engine::Vec2(96, 15));
  // Other kinds keep a null reference, so code using sleep_zzz has to check it, as the next line
  // does.
  enemy.sleep_zzz = k.boss ? &BuildZzz(root, top + 0.2f) : nullptr;
  if (GameObject* z = enemy.sleep_zzz.Get()) z->SetActive(false);
  enemy.miss_obj = BuildMiss(root, top + 0.1f);
  // The AI gets the same animator and model as the enemy component, so both act on one set of
  // clips. The AI stays stopped until AiManager::Init clears is_die.
  ai.parameter.animator = animator;
  ai.parameter.virsul = visuals;
  ai.parameter.speed = k.speed;
}

// Slower than the character (5.5), so that walking away works; the boss is the slowest.
const Kind kKinds[] = {
    {"EnemySmall", EnemyType::XIAO, false, Color::RGB(0x78c850), 0.8f, 4.2f, 1.4f},
    {"EnemyMedium", EnemyType::ZHONG, false, Color::RGB(0xf08a3c), 1.0f, 3.9f, 1.7f},
    {"EnemyLarge", EnemyType::DA, false, Color::RGB(0x8f6bd8), 1.35f, 3.5f, 2.1f},
    {"EnemyBoss", EnemyType::DA, true, Color::RGB(0xd8403a), 2.0f, 3.2f, 2.8f},
};

}  // namespace

// Names already registered are skipped, so a second call for the same world changes nothing. Each
// builder keeps its own copy of its row, and BuildEnemy runs when the template is built, not here.
void RegisterEnemyTemplates(engine::World& world) {
  for (const Kind& k : kKinds)
    if (!world.HasTemplate(k.name)) world.RegisterTemplate(k.name, [k](GameObject& root) { BuildEnemy(root, k); });
}

}  // namespace game

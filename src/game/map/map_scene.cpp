// Index:
//   helpers
//   ground and meadow
//   bridge, brook and upgrade stations
//   portal
//   light and render settings
//   black mask
//   BuildMapScene
#include "game/map/map_scene.h"

#include <cmath>
#include <string>

#include "engine/camera.h"
#include "engine/particles.h"
#include "engine/ui.h"
#include "engine/packaged_files.h"
#include "engine/world.h"
#include "game/core/game_session.h"
#include "game/map/drop_templates.h"
#include "game/map/drops.h"
#include "game/map/bridge_look.h"
#include "game/map/map_art.h"
#include "game/map/map_bodies.h"
#include "game/map/map_save_and_load.h"
#include "game/map/map_templates.h"
#include "game/map/map_view.h"
#include "game/map/portal_look.h"
#include "game/mining/mining_block.h"
#include "game/mining/mining_templates.h"
#include "game/mining/terrain.h"
#include "game/agents/helper_template.h"
#include "game/player/player_template.h"
#include "game/ui/widgets/layers.h"
#include "game/player/upgrade_station.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Primitives;
using engine::Vec3;
using namespace map_art;

constexpr int kHelperCount = 2;

GameObject& Child(GameObject& parent, const char* name, Vec3 position = Vec3(0)) {
  GameObject& c = parent.world().CreateObject(name, &parent.transform());
  c.transform().SetLocalPosition(position);
  return c;
}

// --- ground and meadow --------------------------------------------------------------------

GameObject& BuildGround(GameObject& map) {
  // The meadow is wide enough to reach the fog in every direction on the largest level.
  Part(map, "Meadow", Primitives::Plane(engine::Vec2(600, 600), 1), Lit(kMeadow), Vec3(0, -0.12f, 0));
  // What the character, the helpers and loose ore stand on: one slab whose top is y = 0.
  GameObject& floor = Child(map, "Floor");
  map_bodies::AddSolidBox(floor, Vec3(0, -0.5f, 0), Vec3(600, 1, 600), map_bodies::kGroundLayer);
  GameObject& ground = Child(map, "ground");
  ground.AddComponent<engine::MeshRenderer>(Primitives::Plane(engine::Vec2(1, 1), 1), Lit(kSand));
  // The rim is a child: it scales with the ground and frames the field by half a cell.
  Part(ground, "Rim", Primitives::Plane(engine::Vec2(1, 1), 1), Lit(kSandRim), Vec3(0, -0.05f, 0), Vec3(0),
       Vec3(1.04f, 1, 1.03f));
  ground.AddComponent<Ground>();
  return ground;
}

// --- bridge, brook and upgrade stations ----------------------------------------------------------

// Bushes with flowers, stones and pines on the bank, so the start reads as a place.
void Meadow(GameObject& bridge) {
  GameObject& decor = Child(bridge, "Decor");
  uint32_t seed = 17;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.f;
  };
  const Color blossoms[] = {Color::RGB(0xff8fb1), Color::RGB(0xfff07a), kWhite, Color::RGB(0xc9a2ff)};
  for (int i = 0; i < 40; ++i) {
    const float side = i % 2 ? 1.f : -1.f;
    const float x = side * (2.4f + next() * 13.f);
    const float z = -0.9f - next() * 12.f;
    if (std::abs(x) < 5.f && z > -5.2f) continue;  // the stations and the cart stand there
    const int kind = i % 5;
    GameObject& d = Child(decor, "Plant", Vec3(x, 0, z));
    d.transform().SetLocalEulerAngles(Vec3(0, next() * 360, 0));
    if (kind <= 1) {
      const float r = 0.45f + next() * 0.35f;
      auto& bush = Part(d, "Bush", Primitives::Sphere(r, 10, 7), Lit(kMeadowDark), Vec3(0, r * 0.6f, 0), Vec3(0),
                        Vec3(1.3f, 0.9f, 1.1f));
      bush.castsShadow = true;
      Part(d, "Bush", Primitives::Sphere(r * 0.7f, 10, 7), Lit(kPine), Vec3(r * 0.7f, r * 0.45f, 0.1f));
      for (int f = 0; f < 4; ++f)
        Part(d, "Blossom", Primitives::Sphere(0.08f, 6, 4), Lit(blossoms[(i + f) % 4]),
             Vec3((next() - 0.5f) * r * 1.6f, r * (0.9f + next() * 0.3f), (next() - 0.5f) * r * 1.2f));
    } else if (kind == 2) {
      Part(d, "Stone", Primitives::Rock(seed % 97, 0.5f, 0.22f), Lit(kRockLight), Vec3(0, 0.15f, 0), Vec3(0),
           Vec3(0.9f + next(), 0.5f + next() * 0.4f, 0.8f + next() * 0.6f));
    } else if (kind == 3) {
      for (int f = 0; f < 5; ++f)
        Part(d, "Flower", Primitives::Sphere(0.09f, 6, 4), Lit(blossoms[(i + f) % 4]),
             Vec3((next() - 0.5f) * 1.2f, 0.1f, (next() - 0.5f) * 1.2f));
    } else {
      PineTree(d, Vec3(0), 1.1f + next() * 0.7f);
    }
  }
}

// The bridge mine's cart of ore beside the bridge (its dispenser is the bridge's own work).
void MineCart(GameObject& bridge) {
  GameObject& cart = Child(bridge, "BridgeMine", Vec3(3.4f, 0, -3.6f));
  cart.transform().SetLocalEulerAngles(Vec3(0, -20, 0));
  auto& body = Part(cart, "Body", Box(Vec3(1.2f, 0.6f, 0.8f), 0.06f), Lit(kWoodDark), Vec3(0, 0.5f, 0));
  body.castsShadow = true;
  Part(cart, "Rim", Box(Vec3(1.28f, 0.1f, 0.88f), 0.03f), Lit(kIron), Vec3(0, 0.82f, 0));
  for (float x : {-0.4f, 0.4f})
    for (float z : {-0.42f, 0.42f})
      Part(cart, "Wheel", Primitives::Cylinder(0.2f, 0.08f, 12), Lit(kIron), Vec3(x, 0.2f, z), Vec3(90, 0, 0));
  const Color ores[] = {kGold, Color::RGB(0x4fd0d6), Color::RGB(0xff7a5c), kSilver, Color::RGB(0xb46cff)};
  for (int i = 0; i < 9; ++i)
    Part(cart, "Ore", Primitives::Rock(40 + i, 0.5f, 0.25f), Glowing(ores[i % 5], 0.25f),
         Vec3(-0.4f + 0.4f * (i % 3), 0.9f + 0.06f * (i % 2), -0.22f + 0.22f * (i / 3)), Vec3(0), Vec3(0.3f));
  Part(cart, "Rail", Box(Vec3(3.4f, 0.05f, 0.12f), 0.01f), Lit(kIron), Vec3(0, 0.02f, -0.3f));
  Part(cart, "Rail", Box(Vec3(3.4f, 0.05f, 0.12f), 0.01f), Lit(kIron), Vec3(0, 0.02f, 0.3f));
}

// Unseen walls that keep the character on the meadow round the stations and send it over the
// bridge, not through the brook: the meadow's plane runs out to the fog, the mountains only
// along the field. Each piece has a footprint, so paths to the stations take the bridge too.
GameObject& BuildFence(GameObject& bridge) {
  constexpr float kMeadowHalfWidth = 17.f, kMeadowDepth = 15.f, kDeckHalf = 1.5f;
  constexpr float kBrookNear = 0.5f, kBrookFar = 3.9f, kReach = 300.f;
  GameObject& fence = Child(bridge, "Fence");
  auto piece = [&fence](const char* name, Vec3 center, Vec3 size) {
    GameObject& p = Child(fence, name, center);
    map_bodies::AddSolidBox(p, Vec3(0, 2.f, 0), Vec3(size.x, 4.f, size.z), map_bodies::kMountainLayer);
    auto& foot = p.AddComponent<NavFootprint>();
    foot.halfExtents = Vec3(size.x * 0.5f, 1, size.z * 0.5f);
  };
  const float brookZ = (kBrookNear + kBrookFar) * 0.5f, brook = kBrookFar - kBrookNear;
  const float side = kDeckHalf + kReach * 0.5f;
  piece("BrookLeft", Vec3(-side, 0, brookZ), Vec3(kReach, 0, brook));
  piece("BrookRight", Vec3(side, 0, brookZ), Vec3(kReach, 0, brook));
  const float midZ = (kBrookNear - kMeadowDepth) * 0.5f, depth = kBrookNear + kMeadowDepth;
  piece("MeadowLeft", Vec3(-kMeadowHalfWidth - 0.5f, 0, midZ), Vec3(1, 0, depth));
  piece("MeadowRight", Vec3(kMeadowHalfWidth + 0.5f, 0, midZ), Vec3(1, 0, depth));
  piece("MeadowBack", Vec3(0, 0, -kMeadowDepth - 0.5f), Vec3(2 * kMeadowHalfWidth + 2, 0, 1));
  return fence;
}

GameObject& BuildBridge(GameObject& map, MapView& view) {
  // Origin: the start line on the bridge's axis; +z runs into the field.
  GameObject& bridge = Child(map, "Bridge_Large");
  Part(bridge, "Brook", Primitives::Plane(engine::Vec2(600, 3.2f), 1), Lit(kWater), Vec3(0, -0.08f, 2.2f));
  Part(bridge, "Shine", Primitives::Plane(engine::Vec2(600, 0.5f), 1), Clear(kWhite, 0.35f), Vec3(0, -0.07f, 1.4f));
  for (float z : {0.5f, 3.9f})
    Part(bridge, "Bank", Box(Vec3(600, 0.16f, 0.3f), 0.05f), Lit(kMeadowDark), Vec3(0, -0.09f, z));
  auto& deck = Part(bridge, "Deck", Box(Vec3(3.0f, 0.22f, 8.6f), 0.05f), Lit(kWood), Vec3(0, -0.1f, 1.7f));
  deck.castsShadow = false;
  for (int i = 0; i < 14; ++i)
    Part(bridge, "Plank", Box(Vec3(3.02f, 0.03f, 0.1f), 0.01f), Lit(kWoodDark), Vec3(0, 0.01f, -2.3f + 0.6f * i));
  for (float x : {-1.45f, 1.45f}) {
    Part(bridge, "Rail", Box(Vec3(0.14f, 0.14f, 6.2f), 0.04f), Lit(kWoodDark), Vec3(x, 0.72f, 2.2f));
    for (int i = 0; i < 5; ++i)
      Part(bridge, "Post", Primitives::Cylinder(0.08f, 0.75f, 8), Lit(kWoodDark), Vec3(x, 0.36f, -0.8f + 1.5f * i));
  }
  // The stations (player/upgrade_station.h) stand beside the bridge and move with it.
  GameObject& panels = BuildStationPanelLayer(bridge.world(), &view.gameObject());
  const struct {
    const char* name;
    Vec3 at;
    ElementType type;
    uint32_t colour;
  } stations[] = {{"UpgradeWeapon", Vec3(-3.5f, 0, -0.9f), ElementType::Weapon, 0xe2574c},
                  {"UpgradeMiniPick", Vec3(3.5f, 0, -0.9f), ElementType::MiniPick, 0x4a90e2},
                  {"UpgradeHelper", Vec3(-3.5f, 0, -3.6f), ElementType::Helper, 0xf5a623}};
  for (const auto& st : stations)
    view.upgrade_obj_list.push_back(BuildUpgradeStation(bridge, st.name, st.at, st.type, Color::RGB(st.colour), panels));
  MineCart(bridge);
  Meadow(bridge);
  DressBridge(bridge);
  view.fenceBox = &BuildFence(bridge);
  return bridge;
}

// --- portal ----------------------------------------------------------------------------------------

GameObject& BuildPortal(GameObject& map) {
  GameObject& portal = Child(map, "Portal");
  const float cy = 1.75f, r = 1.45f;
  // First child: what shows once the portal is open (kept hidden while it is closed).
  GameObject& visuals = Child(portal, "Visuals");
  GameObject& swirl = Child(visuals, "Swirl", Vec3(0, cy, 0));
  Part(swirl, "Disc", Primitives::Cylinder(r - 0.2f, 0.04f, 28), Clear(kPortalGlow, 0.85f), Vec3(0), Vec3(90, 0, 0));
  Part(swirl, "Core", Primitives::Cylinder(r * 0.5f, 0.06f, 24), Clear(Color::RGB(0xf2d9ff), 0.9f), Vec3(0, 0, -0.02f),
       Vec3(90, 0, 0));
  GameObject& sparkles = Child(visuals, "Sparkles", Vec3(0, cy, 0));
  auto& ps = sparkles.AddComponent<engine::ParticleSystem>();
  ps.rateOverTime = 14;
  ps.startLifetimeMin = 0.8f;
  ps.startLifetimeMax = 1.4f;
  ps.startSpeedMin = 0.3f;
  ps.startSpeedMax = 0.8f;
  ps.startSizeMin = 0.08f;
  ps.startSizeMax = 0.16f;
  ps.spreadAngle = 180;
  ps.shapeRadius = 1.2f;
  ps.colorStart = Color::RGB(0xf6e7ff);
  ps.colorEnd = Color{0.7f, 0.45f, 1, 0};
  ps.blend = engine::ParticleBlend::Additive;
  for (size_t i = 0; i < visuals.transform().childCount(); ++i)
    visuals.transform().GetChild(i)->gameObject().SetActive(false);

  GameObject& ring = Child(portal, "Ring", Vec3(0, cy, 0));
  const int stones = 14;
  for (int i = 0; i < stones; ++i) {
    float a = 6.2831853f * i / stones;
    Part(ring, "Stone", Box(Vec3(0.62f, 0.5f, 0.55f), 0.1f), Lit(i % 2 ? kPortalStone : Color::RGB(0x7a6bb4)),
         Vec3(r * std::cos(a), r * std::sin(a), 0), Vec3(0, 0, a * 57.29578f + 90));
  }
  Part(ring, "Keystone", Box(Vec3(0.55f, 0.6f, 0.7f), 0.1f), Glowing(kGold, 0.3f), Vec3(0, r + 0.05f, 0));
  auto& base = Part(portal, "Base", Box(Vec3(3.8f, 0.3f, 1.6f), 0.08f), Lit(kStoneDark), Vec3(0, 0.1f, 0));
  base.castsShadow = true;
  Part(portal, "Step", Box(Vec3(2.4f, 0.16f, 0.8f), 0.05f), Lit(kStoneCap), Vec3(0, 0.05f, -1.1f));
  // The capsule the character walks into (radius 3.5 while closed, 1.3 once open).
  map_bodies::AddTriggerCapsule(portal, Vec3(0, 1.5f, 0), 3.5f, 3.f);
  DressPortal(portal);
  portal.SetActive(false);  // shown by the build where the grid puts it
  return portal;
}

// --- light and render settings -----------------------------------------------------------------------

void BuildLight(engine::World& world) {
  GameObject& sun = world.CreateObject("Directional Light");
  sun.transform().SetLocalEulerAngles(Vec3(52, -35, 0));
  auto& light = sun.AddComponent<engine::DirectionalLight>();
  light.color = Color::RGB(0xfff2dc);
  light.intensity = 0.78f;
  engine::RenderSettings& rs = engine::GetRenderSettings(world);
  rs.clearColor = Color::RGB(0x9fdcf7);
  rs.fogColor = Color::RGB(0xb5e4f8);
  rs.fog = true;
  rs.fogStart = 28;
  rs.fogEnd = 75;
  rs.ambientSky = Color::RGB(0x8e97b8);
  rs.ambientGround = Color::RGB(0x6d5d52);
  rs.groundHeightAt = nullptr;
  rs.groundY = 0;
}

// --- black mask ----------------------------------------------------------------------------------

GameObject& BuildBlackMask(engine::World& world, GameObject& view) {
  GameObject& canvasObj = world.CreateObject("BlackMaskCanvas", &view.transform());
  canvasObj.AddComponent<engine::Canvas>().sortingOrder = widgets::layer::kFade;
  GameObject& mask = world.CreateObject("blackMask", &canvasObj.transform());
  mask.AddComponent<engine::RectTransform>().StretchToParent();
  // Opaque as authored: the start-up fade covers the first build from the first frame.
  mask.AddComponent<engine::Image>().SetColor(Color{0, 0, 0, 1});
  mask.SetActive(false);
  return mask;
}

}  // namespace

void BuildMapScene(engine::World& world, MapView& view) {
  GameObject& map = world.CreateObject("Map");
  view.ground = BuildGround(map);
  auto box = [&](const char* name) -> GameObject& { return Child(map, name); };
  view.blockBox = box("blockBox");
  view.wallBox = box("wallBox");
  view.door_box = box("door_box");
  view.smokeBox = box("smokeBox");
  view.buff_box = box("buff_box");
  view.enemyBox = box("enemyBox");
  view.specialBox = box("specialBox");
  view.OreBox = box("OreBox");
  view.leftMountainBox = box("leftMountainBox");
  view.rightMountainBox = box("rightMountainBox");
  GameObject& top = box("topMountainBox");
  // Turned so that its local z runs along world x: the top row of segments lies across the map.
  top.transform().SetLocalEulerAngles(Vec3(0, 90, 0));
  view.topMountainBox = top;
  view.bakeMesh = box("bakeMesh");
  view.Bridge_Large = BuildBridge(map, view);
  view.Portal = BuildPortal(map);

  // The character brings the game camera on its rig (player_template.h).
  GameObject& player = world.Instantiate(kPlayerTemplate);
  view.player = player;
  if (engine::Transform* eye = player.transform().Find(player_paths::kCamera))
    view.game_camera = eye->gameObject().GetComponent<engine::Camera>();
  for (int i = 0; i < kHelperCount; ++i) view.helper_list.push_back(BuildHelperMiner(world, "Helper" + std::to_string(i)));
  BuildLight(world);
  view.blackMask = BuildBlackMask(world, view.gameObject());

  view.blockObj = std::string(kMiningBlockTemplate);
  view.wall_obj = std::string(kWallTemplate);
  view.smoke_obj = std::string(kSmokeTemplate);
  view.wall_list_obj[std::string(kWallTemplate)] = std::string(kWallTemplate);
  view.buff_diction_list["speed_minipick"] = std::string(kSpeedPickupTemplate);
  view.buff_diction_list["barrel"] = std::string(kBarrelTemplate);
  view.buff_diction_list[""] = std::string(kGiftTemplate);
  view.wall_len = kWallPieceLength;
  view.door_obj = std::string(kDoorTemplate);
  view.mountainObj = std::string(kMountainTemplate);
  // Drop templates (drop_templates.h).
  view.specialPickax = std::string(kSpecialPickaxeTemplate);
  view.specialOre = std::string(kSpecialOreTemplate);
  view.specialMagnet = std::string(kMagnetTemplate);
  view.hpPackage = std::string(kHpPackageTemplate);
  for (PackageType type : {PackageType::Skill, PackageType::Rarity, PackageType::Ordinary, PackageType::Experience})
    view.package_obj_list[type] = std::string(PackagePoolKey(type));

  // The layout capture tool on an object of its own; its keys answer only with the tool on.
  auto& tool = world.CreateObject("MapSaveAndLoad").AddComponent<MapSaveAndLoad>();
  tool.door_obj = std::string(kLayoutDoorTemplate);
  tool.smoke_obj = view.smoke_obj;
  tool.wall_list_obj = view.wall_list_obj;
  if (GameSession::HasCurrent())
    tool.tableFile = GameSession::Current().files().dataPath() + "/assets/tables/LevelTable.json";
}

}  // namespace game

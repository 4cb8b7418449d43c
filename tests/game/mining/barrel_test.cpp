// Explosive barrels: the fuse's preload quota, the blast on the blocks in range (and not on
// those mined out or out of reach), the quiet end of a blast that finds nothing, and in the
// real game scene the first swing on level 2, the tutorial steps and the first-level analytics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/pathfinding.h"
#include "engine/physics.h"
#include "engine/ui.h"
#include "game/core/game_data.h"
#include "game/map/map_controller.h"
#include "game/map/portal_controller.h"
#include "game/mining/barrel.h"
#include "game/mining/barrel_template.h"
#include "game/mining/mining_sensor.h"
#include "game/mining/mining_structure.h"
#include "game/player/autoplayer.h"
#include "game/progression/guide_controller.h"
#include "mining_fixture.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vec3;

// Checks barrels at two scales: BarrelFixture places a few blocks and barrels in a bare world, and
// SceneFixture runs the whole game on a chosen level. In both, a hit on an armed barrel empties
// its health and fills hitBlocks, the fuse frames preload ore for those blocks, and the blast then
// mines them and deactivates the barrel. An empty hitBlocks skips the fuse and the OnBlast event,
// though OnExplode still fires. Tutorial step, ore container and analytics log are global state,
// so tests set them or take a count before they act.
constexpr float kFrame = 1.f / 60;
// Damage for a single hit that empties a block whatever its health, where a test just needs it
// gone.
constexpr double kInfinite = 1e300;
constexpr const char* kPrefix = "guide_level1_Barel";

// Each preload call adds one ore to some block, so this sum equals the number of calls made so
// far.
int PreloadedIn(const std::vector<MiningBlock*>& blocks) {
  int n = 0;
  for (const MiningBlock* b : blocks) n += static_cast<int>(b->preloadedOres.size());
  return n;
}

struct BarrelFixture : testing::MiningFixture {
  // MakeBarrel instantiates by this name, so the template has to be registered before the first
  // barrel is made.
  BarrelFixture() { world->RegisterTemplate("barrel", BuildBarrelTemplate); }
  // The barrel stands at the origin until a test moves it, and the world owns it; the caller holds
  // a plain reference.
  Barrel& MakeBarrel(bool armed = true) {
    GameObject& obj = world->Instantiate("barrel", nullptr);
    auto* b = obj.GetComponent<Barrel>();
    b->setHitActive(armed);
    return *b;
  }
  // `count` blocks of `worth` ore units round the origin, nearest rings first.
  std::vector<MiningBlock*> Ring(int count, int worth) {
    std::vector<MiningBlock*> out;
    // Ring r is the outline of a square, the cells where the larger of |x| and |z| equals r: 8
    // cells for r = 1 and 16 for r = 2, so a count of 24 fills both and 12 takes four of the
    // second. Starting at 1 keeps the origin free for the barrel. The size test stands in all
    // three loops so that the result has exactly `count` blocks.
    for (int r = 1; static_cast<int>(out.size()) < count; ++r)
      for (int x = -r; x <= r && static_cast<int>(out.size()) < count; ++x)
        for (int z = -r; z <= r && static_cast<int>(out.size()) < count; ++z)
          if (std::max(std::abs(x), std::abs(z)) == r)
            out.push_back(&Block("Ore01", 5, Vec3(static_cast<float>(x), 0, static_cast<float>(z)), worth));
    return out;
  }
};

TEST(BarrelTest, TheFuseSpreadsThePreloadOverItsFramesAndTheBlastTakesEveryBlockInRange) {
  struct Case {
    int blocks, worth;
    float fuse;
    int quota;  // preload calls per 1/60 s frame
  };
  const Case cases[] = {
      {12, 1, 2.f, 1},    // 12 / 2 / 60 = 0.1: rounds to 0, raised to 1
      {8, 15, 0.5f, 4},   // 120 / 0.5 / 60 = 4
      {9, 10, 1.f, 2},    // 1.5 rounds to 2
      {24, 5, 1.f, 2},    // the whole second ring
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blocks * c.worth);
    BarrelFixture f;
    std::vector<MiningBlock*> blocks = f.Ring(c.blocks, c.worth);
    MiningBlock& outside = f.Block("Ore01", 5, Vec3(6, 0, 0));
    Barrel& barrel = f.MakeBarrel();
    // Set before the hit, because the quota worked out at the hit divides by the fuse time.
    barrel.explodingTime = c.fuse;
    // The corner blocks of the second ring have their centres 2.83 from the barrel, while the
    // outside block is at 6.
    barrel.radius = 3.3f;  // reaches the second ring whole
    f.Frames(1);

    barrel.GetHit(1, Vec3(0), Vec3(1, 0, 0));
    EXPECT_EQ(barrel.hitBlocks.size(), blocks.size()) << "the barrel is not among its own blast's blocks";
    EXPECT_EQ(barrel.hitBlockOresQty, c.blocks * c.worth);
    EXPECT_EQ(barrel.preloadQuota(), c.quota);
    EXPECT_EQ(PreloadedIn(blocks), c.quota) << "the first preload runs in the frame of the hit";
    f.Frames(2);
    // Three rounds have run by now, one in the hit and one in each of the two frames: with a quota
    // of 4 that makes 12 of the 120 units.
    EXPECT_EQ(PreloadedIn(blocks), std::min(3 * c.quota, c.blocks * c.worth));

    // Rounded, because the float quotient may land just under the whole number and a plain cast
    // would then lose a frame.
    const int fuseFrames = static_cast<int>(std::lround(c.fuse / kFrame));
    // Two frames have passed already, so this stops two short of the fuse's end and the four
    // frames below go two past it. For a 2 s fuse the checks fall at frames 118 and 122.
    f.Frames(fuseFrames - 4);
    for (const MiningBlock* b : blocks) EXPECT_GT(b->CurrentHP(), 0) << "nothing goes before the fuse is out";
    EXPECT_TRUE(barrel.gameObject().activeSelf());
    EXPECT_GT(barrel.transform().Find("Barrel")->localScale().y, 1.25f) << "the keg swells over the fuse";
    f.Frames(4);
    for (const MiningBlock* b : blocks) EXPECT_FALSE(b->gameObject().activeSelf());
    EXPECT_GT(outside.CurrentHP(), 0);
    EXPECT_FALSE(barrel.gameObject().activeSelf());
  }
}

TEST(BarrelTest, ABlockMinedOutDuringTheFuseIgnoresTheBlastAndTheRestGoTowardsTheBarrel) {
  BarrelFixture f;
  std::vector<MiningBlock*> blocks = f.Ring(2, 1);
  Barrel& barrel = f.MakeBarrel();
  f.Frames(1);
  barrel.GetHit(1, Vec3(0), Vec3(1, 0, 0));
  ASSERT_EQ(barrel.hitBlocks.size(), 2u);

  // Mined after the hit has put it in hitBlocks, so the blast meets a listed block that is already
  // gone.
  blocks[0]->GetHit(kInfinite, Vec3(0), Vec3(1, 0, 0));
  std::vector<const MiningBlock*> mined;
  // Subscribed after the hit above, so that block's own mining is not recorded and the list shows
  // what the blast mined.
  engine::Subscription sub = MiningBlock::OnBlockMined.Subscribe([&](MiningBlock& b) { mined.push_back(&b); });
  // The first block's ore is already lying in the shared container; remembering it lets the count
  // below take the blast's ore alone.
  std::vector<const engine::Transform*> lyingBefore;
  for (const engine::Transform* t : MiningBlock::OresContainer().transform().children()) lyingBefore.push_back(t);
  f.Frames(static_cast<int>(std::lround(barrel.explodingTime / kFrame)) + 2);

  EXPECT_EQ(mined, std::vector<const MiningBlock*>{blocks[1]}) << "only the block still standing";
  EXPECT_FALSE(blocks[0]->ignoreHitEffect) << "a parked block keeps no mark for its next use";
  EXPECT_FALSE(blocks[1]->gameObject().activeSelf());

  // Its ore bursts out on the barrel's side of it.
  f.Frames(20);
  const Vec3 from = blocks[1]->transform().position();
  const Vec3 toBarrel = barrel.transform().position() - from;
  int released = 0;
  for (const engine::Transform* t : MiningBlock::OresContainer().transform().children()) {
    if (std::find(lyingBefore.begin(), lyingBefore.end(), t) != lyingBefore.end()) continue;
    const Vec3 d = t->position() - from;
    // A positive dot product on the ground plane means less than 90 degrees off the direction to
    // the barrel. Ring put this block at (-1, 0, 0) and the barrel is at the origin, so the ore
    // must simply lie at a larger x than the block.
    EXPECT_GT(d.x * toBarrel.x + d.z * toBarrel.z, 0) << t->position().x << ", " << t->position().z;
    ++released;
  }
  EXPECT_EQ(released, MiningBlock::kOresPerRelease);
}

TEST(BarrelTest, ABlastThatFindsNothingRemovesTheBarrelQuietlyAfterTheHitsOwnStep) {
  struct Case {
    int guideStep, after;
  };
  // Step 47 is one that a blast moves on, to 48; step 0 shows that other steps are left as they
  // are.
  for (const Case c : {Case{47, 48}, Case{0, 0}}) {
    BarrelFixture f;
    GuideController::Instantce().is_show_guide = true;
    GuideModel::Instantce().guide_step = c.guideStep;
    Barrel& barrel = f.MakeBarrel(/*armed=*/false);
    int exploded = 0, blasts = 0, actions = 0;
    engine::Subscription a = Barrel::OnExplode.Subscribe([&] { ++exploded; });
    engine::Subscription b = Barrel::OnBlast.Subscribe([&](Barrel&) { ++blasts; });
    f.Frames(1);

    barrel.GetHit(1, Vec3(0), Vec3(1, 0, 0));
    EXPECT_DOUBLE_EQ(barrel.CurrentHP(), 1) << "unarmed: ignored";
    // Unlike GetHit this goes through on an unarmed barrel, and the callback has to run once.
    barrel.SetStateAndHit([&] { ++actions; });  // armed or not
    EXPECT_DOUBLE_EQ(barrel.CurrentHP(), 0);
    // Two frames instead of a whole fuse: with no blocks to preload or mine, the barrel does not
    // wait.
    f.Frames(2);
    EXPECT_FALSE(barrel.gameObject().activeSelf());
    EXPECT_EQ(exploded, 1);
    EXPECT_EQ(blasts, 0) << "no blast effect";
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(GuideModel::Instantce().guide_step, c.after);
  }
}

TEST(BarrelTest, ABlastSetsOffAnArmedBarrelInReachButNotAnInertOne) {
  BarrelFixture f;
  Barrel& first = f.MakeBarrel();
  Barrel& armed = f.MakeBarrel();
  // The spacing makes a chain: the first barrel reaches 2 units but not 4, and the block at x = 4
  // is 2 units from this one.
  armed.transform().SetPosition(Vec3(2, 0, 0));
  Barrel& inert = f.MakeBarrel(/*armed=*/false);
  inert.transform().SetPosition(Vec3(-2, 0, 0));
  MiningBlock& pastArmed = f.Block("Ore01", 5, Vec3(4, 0, 0));  // out of the first's reach
  int blasts = 0;
  engine::Subscription sub = Barrel::OnBlast.Subscribe([&](Barrel&) { ++blasts; });
  f.Frames(1);

  first.GetHit(1, Vec3(0), Vec3(1, 0, 0));
  const int fuseFrames = static_cast<int>(std::lround(first.explodingTime / kFrame));
  f.Frames(fuseFrames + 2);
  EXPECT_EQ(blasts, 1);
  // Zero health means that the second fuse has been lit, not that the barrel is gone; it still has
  // to burn down, which the second wait covers.
  EXPECT_DOUBLE_EQ(armed.CurrentHP(), 0) << "set off by the blast";
  EXPECT_TRUE(inert.gameObject().activeSelf());
  EXPECT_GT(pastArmed.CurrentHP(), 0);
  f.Frames(fuseFrames + 2);
  EXPECT_EQ(blasts, 2);
  EXPECT_FALSE(armed.gameObject().activeSelf());
  EXPECT_FALSE(pastArmed.gameObject().activeSelf()) << "the second blast reaches on";
  EXPECT_TRUE(inert.gameObject().activeSelf());
}

TEST(BarrelTest, AnInertBarrelIsNoDiggersTargetUntilItIsArmed) {
  BarrelFixture f;
  MiningBlock& aside = f.Block("Ore01", 5, Vec3(1, 0, 1));
  Barrel& barrel = f.MakeBarrel(/*armed=*/false);
  // Nearer than the other block (1 against about 1.41) as well as dead ahead, so when the sensor
  // picks the other one, the reason can only be that the barrel is inert.
  barrel.transform().SetPosition(Vec3(0, 0, 1));  // straight ahead
  auto& sensor = f.world->CreateObject("Sensor").AddComponent<MiningSensor>();
  sensor.AddBlock(barrel);
  sensor.AddBlock(aside);
  const Vec3 forward(0, 0, 1);
  EXPECT_EQ(sensor.GetClosestBlock(Vec3(0), forward), &aside);
  barrel.setHitActive(true);
  EXPECT_EQ(sensor.GetClosestBlock(Vec3(0), forward), &barrel);
  barrel.setHitActive(false);
  EXPECT_EQ(sensor.GetClosestBlock(Vec3(0), forward), &aside) << "and none again once disarmed";
}

// --- the real game scene --------------------------------------------------------------

struct SceneFixture {
  testing::GameFixture g;
  explicit SceneFixture(int level) {
    // The saved level has to be in the store before the game starts. For level 1 nothing is
    // written, which leaves the store as on a first start.
    if (level > 1) g.store->SetInt("level", level);
    Start();
  }
  // Kept apart from the constructor because a fatal gtest assertion needs a function returning
  // void, and because a test calls it again after Restart. A failed assertion leaves this function
  // but does not stop the test.
  void Start() {
    g.StartGame();
    MapView* view = MapModel::Instantce().mapView.Get();
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 900 && GameData::Instantce().gmaeState != GmaeState::Start; ++i) g.Frames(1);
  }
  // Barrels are numbered from 1 in the scene. Null comes back when the view, the child or its
  // component is missing, so callers check before use.
  Barrel* Find(int index) {
    MapView* view = MapModel::Instantce().mapView.Get();
    engine::Transform* t = view ? view->buff_box->transform().Find("barel" + std::to_string(index)) : nullptr;
    return t ? t->gameObject().GetComponent<Barrel>() : nullptr;
  }
  // Frames until the barrel is gone (at most two fuses).
  void UntilGone(const Barrel& b) {
    // Giving up after 300 frames is silent, so a test that needs the barrel gone checks activeSelf
    // itself.
    for (int i = 0; i < 300 && b.gameObject().activeSelf(); ++i) g.Frames(1);
  }
  std::vector<std::string> BarrelEvents() const {
    std::vector<std::string> out;
    for (const std::string& e : GameSession::Current().analyticsLog())
      if (e.rfind(kPrefix, 0) == 0) out.push_back(e);
    return out;
  }
  // Mines out every block the barrel's blast would reach.
  void ClearAround(const Barrel& b) {
    std::vector<engine::Collider*> found;
    // Half a unit wider than the blast, so that no block at the rim is left for it to find. The
    // mask limits the query to the block layer.
    engine::PhysicsWorld::Get(*g.world).OverlapSphere(b.transform().position() + Vec3(0, 1, 0), b.radius + 0.5f,
                                                      1u << EnsureBlockLayer(), found);
    // A barrel is a block too, so the one under test is left out.
    for (engine::Collider* c : found)
      if (MiningBlock* m = c->gameObject().GetComponent<MiningBlock>(); m && m != &b)
        m->GetHit(kInfinite, m->transform().position(), Vec3(1, 0, 0));
    g.Frames(1);
  }
};

TEST(BarrelSceneTest, OnLevelTwoABarrelGoesOffOnTheFirstHitAndTakesTheBlocksAroundIt) {
  SceneFixture s(2);
  Barrel* barrel = s.Find(1);
  ASSERT_NE(barrel, nullptr);
  ASSERT_TRUE(barrel->is_hit);
  barrel->GetHit(1, barrel->transform().position(), Vec3(1, 0, 0));
  EXPECT_DOUBLE_EQ(barrel->CurrentHP(), 0);
  EXPECT_FALSE(barrel->hitBlocks.empty());
  // Weak references, copied before the blast: a block destroyed meanwhile yields null and is
  // passed over, and structures are exempt from the check.
  std::vector<engine::WeakRef<MiningBlock>> blocks = barrel->hitBlocks;
  s.UntilGone(*barrel);
  EXPECT_FALSE(barrel->gameObject().activeSelf());
  for (const auto& ref : blocks) {
    if (const MiningBlock* m = ref.Get(); m && !dynamic_cast<const MiningStructure*>(m)) {
      EXPECT_FALSE(m->gameObject().activeSelf());
    }
  }
  EXPECT_TRUE(s.BarrelEvents().empty()) << "no first-level analytics elsewhere";
}

TEST(BarrelSceneTest, FirstLevelBarrelsWaitForTheTutorialAndSendTheirAnalyticsOncePerInstallation) {
  SceneFixture s(1);
  for (int i = 1; i <= 3; ++i) ASSERT_NE(s.Find(i), nullptr) << i;
  Barrel* first = s.Find(1);
  EXPECT_FALSE(first->is_hit);
  first->GetHit(1, Vec3(0), Vec3(1, 0, 0));
  EXPECT_DOUBLE_EQ(first->CurrentHP(), 1) << "inert until armed";

  struct Hit {
    int barrel;
    std::vector<std::string> events;
  };
  GuideModel::Instantce().guide_step = 0;  // away from the barrel steps
  for (const Hit& h : {Hit{1, {"guide_level1_Barel2"}}, Hit{2, {"guide_level1_Barel3"}}, Hit{3, {}}}) {
    // The log keeps growing, so the events sent earlier are counted here and cut off the front
    // below.
    const size_t before = s.BarrelEvents().size();
    Barrel* b = s.Find(h.barrel);
    b->setHitActive(true);
    b->GetHit(1, Vec3(0), Vec3(1, 0, 0));
    std::vector<std::string> sent = s.BarrelEvents();
    sent.erase(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(before));
    EXPECT_EQ(sent, h.events) << "barrel " << h.barrel;
    // Let this blast finish before the next barrel is hit, so that their effects do not mix.
    s.UntilGone(*b);
  }

  // A second start of the game: the guards are stored; only the step-4 event goes again.
  s.g.Restart();
  s.Start();
  // On step 4 the hit sends Barel1, while Barel2, which the first barrel sent before the restart,
  // stays out because its guard was stored.
  GuideModel::Instantce().guide_step = 4;
  Barrel* again = s.Find(1);
  again->setHitActive(true);
  again->GetHit(1, Vec3(0), Vec3(1, 0, 0));
  EXPECT_EQ(s.BarrelEvents(), std::vector<std::string>{"guide_level1_Barel1"});
  EXPECT_EQ(GuideModel::Instantce().guide_step, 41);
}

TEST(BarrelSceneTest, TheTutorialStepsAdvanceOnTheHitAndOnTheBlastAlsoWhenTheBlastFindsNothing) {
  struct Case {
    int step, afterHit, afterBlast;
    bool magnet, portalOpen;
  };
  // The order of steps is not numeric: 48 goes to 49 on the hit and back to 44 on the blast, which
  // also opens the portal.
  const Case cases[] = {
      {4, 41, 41, true, false},
      {46, 47, 48, false, false},
      {48, 49, 44, false, true},
  };
  for (bool cleared : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.step) + (cleared ? " nothing around" : " blocks around"));
      SceneFixture s(1);
      MapView* view = MapModel::Instantce().mapView.Get();
      Barrel* b = s.Find(1);
      ASSERT_NE(b, nullptr);
      // Done before guide_step is set, so whatever the clearing does to the tutorial is
      // overwritten.
      if (cleared) s.ClearAround(*b);
      GuideModel::Instantce().guide_step = c.step;
      auto magnets = [&] {
        int n = 0;
        // The comparison adds 0 or 1, and taking the difference later leaves out magnets that were
        // there from the start.
        for (engine::Transform* t : view->buff_box->transform().children())
          n += t->gameObject().activeSelf() && t->gameObject().name() == "specialMagnet";
        return n;
      };
      const int magnetsBefore = magnets();
      b->setHitActive(true);
      b->GetHit(1, Vec3(0), Vec3(1, 0, 0));
      EXPECT_EQ(GuideModel::Instantce().guide_step, c.afterHit);
      EXPECT_EQ(b->hitBlocks.empty(), cleared);
      s.UntilGone(*b);
      EXPECT_EQ(GuideModel::Instantce().guide_step, c.afterBlast);
      EXPECT_EQ(magnets() - magnetsBefore, c.magnet ? 1 : 0);
      const PortalController* portal = PortalController::Instance.Get();
      ASSERT_NE(portal, nullptr);
      EXPECT_EQ(!portal->is_lock, c.portalOpen);
    }
  }
}

// From level 2 on, the bot's own way through the levels: the barrel it sets off first lies
// where its digging takes it (with this seed, on level 4).
TEST(BarrelSceneTest, TheBotSetsABarrelOffAndPicksUpTheOreItsBlastReleases) {
  // Seeded before the world is built, so that the level and the bot's run draw the same random
  // numbers each time.
  engine::Random::InitState(7);
  testing::GameFixture g;
  g.world->AddSystem<engine::Pathfinder>(*g.world);
  g.world->AddSystem<engine::UiSystem>(*g.world);  // the bot presses the windows' buttons
  g.world->AddSystem<engine::Input>(*g.world);
  g.store->SetInt("level", 2);
  g.StartGame();

  // The valued pickups on the ground, and those a blast added to them.
  auto lyingValued = [] {
    std::vector<const CollectableOre*> out;
    // Pieces that are worth nothing, inactive or already taken are left out, so one valued piece
    // stands for one block.
    for (engine::Transform* t : MiningBlock::OresContainer().transform().children())
      if (const auto* o = t->gameObject().GetComponent<CollectableOre>();
          o && t->gameObject().activeSelf() && o->value > 0 && !o->collected)
        out.push_back(o);
    return out;
  };
  std::vector<const CollectableOre*> before;
  std::vector<engine::WeakRef<CollectableOre>> released;
  int blasts = 0, due = 0;  // due: one valued pickup per blasted block that still held ore
  // Runs before the blast hits its blocks, while health and ore can still be read, and records
  // what already lies on the ground. Comparing that with the ground at OnExplode gives what this
  // blast released.
  engine::Subscription onBlast = Barrel::OnBlast.Subscribe([&](Barrel& barrel) {
    before = lyingValued();
    for (const auto& ref : barrel.hitBlocks)
      if (const MiningBlock* b = ref.Get(); b && b->CurrentHP() > 0 && b->currentOres >= 1) ++due;
  });
  engine::Subscription onGone = Barrel::OnExplode.Subscribe([&] {
    // The game's own counter has not risen past ours, so no real blast took place: after one blast
    // both stand at 1, and a barrel that finds nothing leaves them equal.
    if (BarrelStats::Instantce().barrels_blasted == blasts) return;  // one that found nothing
    ++blasts;
    for (const CollectableOre* o : lyingValued())
      if (std::find(before.begin(), before.end(), o) == before.end())
        released.emplace_back(*const_cast<CollectableOre*>(o));
  });

  Autoplayer bot;
  int collected = 0;
  const int kFrames = 1500 * 60;
  // An empty list is not enough to stop, since it is empty before the first blast too. The cap is
  // 90,000 steps, or 1,500 s of game time.
  for (int i = 0; i < kFrames && (blasts == 0 || !released.empty()); ++i) {
    g.files->WaitUntilPosted();
    // Applies pending collider changes first, so the bot decides on the world as it now stands;
    // its input then goes into the step that follows.
    engine::PhysicsWorld::Get(*g.world).FlushChanges();
    bot.Tick(*g.world, kFrame);
    g.world->Step(kFrame);
    // The predicate also counts, which works because it is called once per element. A lost piece
    // leaves the list uncounted, so the final comparison with due fails: 3 due with 1 lost gives 2
    // collected.
    std::erase_if(released, [&](const engine::WeakRef<CollectableOre>& r) {
      const CollectableOre* o = r.Get();
      // Taken by the character (it flies to the backpack with the flag set), or lost.
      collected += o && o->collected;
      return !o || o->collected || !o->gameObject().activeSelf();
    });
  }
  ASSERT_GE(blasts, 1) << "no barrel went off in " << g.world->time().time << " s";
  EXPECT_GT(due, 0);
  EXPECT_EQ(collected, due) << "a unit of ore for every blasted block that held some";
  EXPECT_TRUE(released.empty()) << released.size() << " units of blast ore still on the ground";
}

}  // namespace
}  // namespace game

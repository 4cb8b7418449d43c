// The skills that act on the world: the QLYJ line probe and the miner's use of it, the TJSB
// pull and smash with its aim point kept inside the play area, the FWGJ aura by level, and
// the enemy's miss sign while WD runs.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "engine/animator.h"
#include "engine/collider.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/rigidbody.h"
#include "game/map/drops.h"
#include "game/map/map_bodies.h"
#include "game/map/map_model.h"
#include "game/map/map_view.h"
#include "game/mining/miner.h"
#include "game/mining/mining_sensor.h"
#include "game/skills/player_skill.h"
#include "game/skills/skill_controller.h"
#include "game/skills/skill_triggers.h"
#include "agents/enemy_fixture.h"
#include "mining/mining_fixture.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vec3;

// --- checkPosIsOut -------------------------------------------------------------------------

TEST(SkillEffectsTest, AnAimPointOutsideThePlayAreaComesTwoUnitsBackInside) {
  testing::GameFixture g;
  MapModel& map = MapModel::Instantce();
  map.side_min_x = -10, map.side_max_x = 12, map.side_min_z = -20, map.side_max_z = 30;
  struct Case {
    const char* name;
    Vec3 in, out;
  };
  const Case cases[] = {
      {"inside", {3, 0.5f, 4}, {3, 0.5f, 4}},
      {"on the bounds", {12, 0, -20}, {12, 0, -20}},
      {"past the right", {12.01f, 0, 0}, {10, 0, 0}},
      {"past the left", {-11, 0, 0}, {-8, 0, 0}},
      {"past the far side", {0, 0, 31}, {0, 0, 28}},
      {"past the near side", {0, 0, -25}, {0, 0, -18}},
      {"past a corner, height kept", {40, 3, -40}, {10, 3, -18}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Vec3 p = PlayerSkill::checkPosIsOut(c.in);
    EXPECT_FLOAT_EQ(p.x, c.out.x);
    EXPECT_FLOAT_EQ(p.y, c.out.y);
    EXPECT_FLOAT_EQ(p.z, c.out.z);
  }
}

// --- QLYJ ----------------------------------------------------------------------------------

// A character-like body at the origin facing +z with the probe on it, blocks in a line ahead
// at z = 1 ... 12, and the miner of the mining tests.
struct ProbeWorld : testing::MiningFixture {
  GameObject* root = nullptr;
  QLYJ_Collider* probe = nullptr;
  Miner* miner = nullptr;
  MiningSensor* sensor = nullptr;
  std::vector<MiningBlock*> line;  // line[i] at z = i + 1
  std::vector<std::vector<GameObject*>> answers;

  ProbeWorld() {
    GameData::Instantce().gmaeState = GmaeState::Start;
    root = &world->CreateObject("Character");
    root->AddComponent<engine::Rigidbody>().SetKinematic(true);
    GameObject& probeObj = world->CreateObject("Probe", &root->transform());
    skill_bodies::AddProbeVolume(probeObj);
    probe = &probeObj.AddComponent<QLYJ_Collider>();
    probeObj.SetActive(false);
    for (int z = 1; z <= 12; ++z) line.push_back(&Block("Ore01", 1000, Vec3(0, 0, static_cast<float>(z))));
  }
  void Probe(float length) {
    probe->CheckUpSetBlock(length, [this](const BlockRefList& blocks) {
      std::vector<GameObject*> got;
      for (const auto& r : blocks) got.push_back(r.Get());
      answers.push_back(got);
    });
  }
  // Probes and waits for the answer; returns the z of every block delivered and the seconds it took.
  std::set<int> Answer(float length, float* seconds = nullptr) {
    answers.clear();
    Probe(length);
    int frames = 0;
    while (answers.empty() && frames < 60) world->Step(1.f / 60), ++frames;
    if (seconds) *seconds = static_cast<float>(frames) / 60;
    std::set<int> zs;
    if (!answers.empty())
      for (GameObject* b : answers[0]) zs.insert(static_cast<int>(std::lround(b->transform().position().z)));
    return zs;
  }
};

std::set<int> Range(int from, int to) {
  std::set<int> s;
  for (int i = from; i <= to; ++i) s.insert(i);
  return s;
}

TEST(SkillEffectsTest, TheLineProbeDeliversTheBlocksAheadUpToAWallOrAClosedDoor) {
  struct Case {
    const char* name;
    std::string_view layer;  // of the obstacle; empty: none
    float at;                // its centre's z (0.2 thick)
    std::set<int> blocks;
  };
  const Case cases[] = {
      {"open line: 2 x 5 units", {}, 0, Range(1, 10)},
      {"wall behind the fourth block", map_bodies::kWallLayer, 4.6f, Range(1, 4)},
      {"closed door behind the seventh", map_bodies::kDoorLayer, 7.6f, Range(1, 7)},
      {"wall right ahead", map_bodies::kWallLayer, 0.45f, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeWorld w;
    if (!c.layer.empty()) {
      GameObject& wall = w.world->CreateObject("Obstacle");
      map_bodies::AddSolidBox(wall, Vec3(0, 0.7f, c.at), Vec3(4, 1.4f, 0.2f), c.layer);
    }
    float seconds = 0;
    EXPECT_EQ(w.Answer(5, &seconds), c.blocks);
    EXPECT_EQ(w.answers.size(), 1u) << "one answer per probe";
    EXPECT_LE(seconds, QLYJ_Collider::kGrowSeconds + 0.001f) << "answered before a doubled-speed swing lands";
    EXPECT_FALSE(w.probe->gameObject().activeSelf()) << "hidden once answered";
    EXPECT_FLOAT_EQ(w.probe->transform().localScale().z, 0);
  }
}

TEST(SkillEffectsTest, WhileQlyjRunsEachSwingAlsoHitsTheProbedLineAtItsImpact) {
  ProbeWorld w;
  w.sensor = &w.world->CreateObject("Sensor", &w.root->transform()).AddComponent<MiningSensor>();
  GameObject& pos = w.world->CreateObject("MiningPosition", &w.root->transform());
  pos.transform().SetLocalPosition(Vec3(0, 0.5f, 0.9f));
  w.miner = &w.root->AddComponent<Miner>();
  w.miner->miningPosition = pos;
  w.miner->miningLayer = 1u << EnsureBlockLayer();
  w.miner->is_init = true;
  w.miner->damage = 10;
  w.miner->qLYJ_Collider = *w.probe;
  w.sensor->AddBlock(*w.line[0]);
  SkillModel& skills = SkillModel::Instantce();
  skills.qlyj_length = 3;  // 6 units: the blocks at z = 1 ... 6

  struct Case {
    const char* name;
    float qlyj_time;
    std::set<int> hit;  // z of the blocks that lost hit points
  };
  // Without the skill the sphere alone reaches the blocks at z = 1 and 2.
  const Case cases[] = {{"QLYJ off", 0, Range(1, 2)}, {"QLYJ on", 5, Range(1, 6)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (MiningBlock* b : w.line) b->currentHP = 1000;
    skills.qlyj_del_time = c.qlyj_time;
    w.miner->miningTimer = 0;
    w.miner->hitTimer = 0;
    w.miner->is_play_mining_anim = false;
    for (int i = 0; i < 30 && !w.miner->is_play_mining_anim; ++i) w.world->Step(1.f / 60);
    ASSERT_TRUE(w.miner->is_play_mining_anim) << "a swing started";
    // The swing's impact comes after the probe has answered.
    for (int i = 0; i < 12; ++i) w.world->Step(1.f / 60);
    w.miner->Mine();
    std::set<int> hit;
    for (size_t i = 0; i < w.line.size(); ++i)
      if (w.line[i]->currentHP < 1000) hit.insert(static_cast<int>(i) + 1);
    EXPECT_EQ(hit, c.hit);
  }
  skills.qlyj_del_time = 0;
}

// --- TJSB, FWGJ, WD in the real game scene -------------------------------------------------

// A level with a sleeping boss and several enemies awake.
constexpr int kBossLevel = 4;

class SkillSceneTest : public testing::EnemyScene {
 protected:
  PlayerSkill& Skill() { return *pcc->playerSkill.Get(); }
  GameObject& Visuals() { return *pcc->visuals.Get(); }
  // The character stands still at `at` facing along `yaw` (degrees; 0 is +z): nothing turns it.
  void StandAt(Vec3 at, float yaw) {
    ClearAround(at, 0.9f);  // nothing solid pushes it while it stands
    if (auto* m = pcc->gameObject().GetComponent<Miner>()) m->SetEnabled(false);
    pcc->SetEnabled(false);
    at.y = pcc->transform().position().y;
    pcc->transform().SetPosition(at);
    Visuals().transform().SetEulerAngles(Vec3(0, yaw, 0));
  }
  std::vector<BaseEnemy*> Awake() const {
    std::vector<BaseEnemy*> out;
    for (BaseEnemy* e : Enemies())
      if (!e->is_die && !e->is_sleep) out.push_back(e);
    return out;
  }
  // A block well inside the play area with blocks all round it, or null; with `clearLine`,
  // also without a wall or door within the probe's reach of the spot a unit before it.
  static MiningBlock* FieldBlock(bool clearLine = false) {
    const MapModel& map = MapModel::Instantce();
    const float m = PlayerSkill::kEdgeInset + 2;
    for (MiningBlock* b : BlocksNear(Vec3(0), 0, 1e9f)) {
      const Vec3 p = b->transform().position();
      const bool inside = p.x > map.side_min_x + m && p.x < map.side_max_x - m && p.z > map.side_min_z + m &&
                          p.z < map.side_max_z - m;
      if (!inside || BlocksNear(p, 0, 1.2f).size() < 5) continue;
      const uint32_t walls = engine::LayerMask::GetMask({map_bodies::kWallLayer, map_bodies::kDoorLayer});
      if (clearLine && engine::PhysicsWorld::Get(b->world()).CheckBox(p + Vec3(0, 0.7f, 2.5f), Vec3(2.5f, 0.7f, 4.f),
                                                                      engine::Quat(1, 0, 0, 0), walls))
        continue;
      return b;
    }
    return nullptr;
  }
  static float Flat(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
  static std::vector<MiningBlock*> BlocksNear(const Vec3& c, float from, float to) {
    std::vector<MiningBlock*> out;
    for (engine::Transform* t : MapModel::Instantce().blockBox->transform().children()) {
      auto* b = t->gameObject().GetComponent<MiningBlock>();
      const float d = Flat(t->position(), c);
      if (b && t->gameObject().activeInHierarchy() && b->currentHP > 0 && d >= from && d <= to) out.push_back(b);
    }
    return out;
  }
};

TEST_F(SkillSceneTest, TjsbPullsEveryAwakeEnemyOfTheLevelKillsThemAtTheAimAndSmashesTheBlocksThereAtSevenTenths) {
  Start(kBossLevel);
  BaseEnemy* boss = First(true);
  ASSERT_NE(boss, nullptr);
  ASSERT_TRUE(boss->is_sleep);
  std::vector<BaseEnemy*> awake = Awake();
  ASSERT_GE(awake.size(), 3u);
  awake.back()->beAttack(awake.back()->current_hp + 1);  // a dead one stays where it fell
  BaseEnemy* dead = awake.back();
  awake.pop_back();
  Seconds(0.1f);

  // Facing a field of blocks, from a clearing of its own.
  MiningBlock* target = FieldBlock();
  ASSERT_NE(target, nullptr);
  const Vec3 stand = target->transform().position() - Vec3(0, 0, PlayerSkill::kEdgeInset + 1);
  StandAt(stand, 0);
  const Vec3 bossAt = Pos(*boss), deadAt = Pos(*dead);
  const int killed = CombatStats::Instantce().enemies_killed;

  SkillModel::Instantce().tjsb_del_time = 2;
  g.Frames(1);
  const Vec3 aim = Skill().tjsb_effect->transform().position();
  EXPECT_EQ(Skill().pullsInFlight(), awake.size());
  for (BaseEnemy* e : awake) {
    EXPECT_EQ(e->animator->GetCurrentStateName(0), "xi") << e->id;
    EXPECT_TRUE(Ai(*e).is_die) << "its AI stopped";
  }
  EXPECT_NE(boss->animator->GetCurrentStateName(0), "xi");
  const std::vector<MiningBlock*> inner = BlocksNear(aim, 0, 1.5f), outer = BlocksNear(aim, 4, 6);
  ASSERT_FALSE(inner.empty());

  Seconds(PlayerSkill::kSmashDelay - 0.1f);
  for (MiningBlock* b : inner) EXPECT_GT(b->currentHP, 0) << "not yet";
  Seconds(0.15f);
  for (MiningBlock* b : inner) EXPECT_EQ(b->currentHP, 0) << "smashed at 0.7 s";
  for (MiningBlock* b : outer) EXPECT_GT(b->currentHP, 0) << "out of the vortex";

  Seconds(0.1f);  // every flight of 0.8 s has landed
  EXPECT_EQ(Skill().pullsInFlight(), 0u);
  for (BaseEnemy* e : awake) {
    EXPECT_TRUE(e->is_die) << e->id << " died where it landed";
    EXPECT_LE(Flat(Pos(*e), aim), PlayerSkill::kLandSpread * std::sqrt(2.f) + 0.01f) << e->id;
  }
  EXPECT_EQ(CombatStats::Instantce().enemies_killed, killed + static_cast<int>(awake.size()));
  EXPECT_TRUE(boss->is_sleep);
  EXPECT_EQ(Pos(*boss), bossAt) << "a sleeping boss stays";
  EXPECT_EQ(Pos(*dead), deadAt);

  // Once per start: the vortex stays while the time runs and pulls nobody new.
  Seconds(0.5f);
  EXPECT_TRUE(Skill().tjsb_effect->activeSelf());
  SkillModel::Instantce().tjsb_del_time = 0;
  g.Frames(1);
  EXPECT_FALSE(Skill().tjsb_effect->activeSelf());
}

// The pull ends at the character's height; what the pulled enemies drop still lands on the
// field, where a touch takes it, when the character stands raised (on a heap of ore).
TEST_F(SkillSceneTest, EnemiesTheVortexKillsAboveTheFieldDropTheirRewardsOnIt) {
  Start(kBossLevel);
  MiningBlock* target = FieldBlock();
  ASSERT_NE(target, nullptr);
  StandAt(target->transform().position() - Vec3(0, 0, PlayerSkill::kEdgeInset + 1), 0);
  pcc->transform().SetPosition(Pos(*pcc) + Vec3(0, 2.3f, 0));
  size_t dropping = 0;
  for (BaseEnemy* e : Awake()) dropping += !e->packageDatas.empty();
  ASSERT_GT(dropping, 0u) << "some pulled enemy carries a package";

  SkillModel::Instantce().tjsb_del_time = 2;
  g.Frames(1);
  Seconds(PlayerSkill::kPullSeconds + BaseEnemy::kHideDelay + 1.5f);  // pulled, hidden, dropped, landed
  size_t landed = 0;
  for (engine::Transform* t : MapModel::Instantce().mapView->specialBox->transform().children()) {
    const auto* drop = t->gameObject().GetComponent<LandingDrop>();
    if (!drop || !drop->reachedDestination || !t->gameObject().activeInHierarchy()) continue;
    ++landed;
    EXPECT_NEAR(t->position().y, BaseEnemy::kFieldY + drop->height * t->localScale().y, 0.01f) << t->gameObject().name();
  }
  EXPECT_GE(landed, dropping);
}

TEST_F(SkillSceneTest, UnderTheDoubledSwingSpeedTheLineStillReachesPastTheMiningSphere) {
  Start(kBossLevel);
  MiningBlock* target = FieldBlock(true);
  ASSERT_NE(target, nullptr);
  const Vec3 stand = target->transform().position() - Vec3(0, 0, 1);
  StandAt(stand, 0);
  Miner* miner = pcc->gameObject().GetComponent<Miner>();
  miner->SetEnabled(true);
  miner->ChangeSpeedForTime(2, 30);
  SkillModel& skills = SkillModel::Instantce();
  skills.wd_del_time = 30;  // the enemies that come cannot stop the digging
  skills.qlyj_length = 3;
  struct Case {
    const char* name;
    float qlyj;
    bool far;  // a block past the sphere's reach (3 to 5 ahead) lost hit points
  };
  for (const Case& c : {Case{"QLYJ off", 0, false}, Case{"QLYJ on", 30, true}}) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<MiningBlock*, double>> ahead;
    for (MiningBlock* b : BlocksNear(stand, 3, 5)) {
      const Vec3 d = b->transform().position() - stand;
      if (d.z > 2.5f && std::fabs(d.x) < 1) ahead.emplace_back(b, b->currentHP);
    }
    ASSERT_FALSE(ahead.empty());
    skills.qlyj_del_time = c.qlyj;
    Seconds(1.5f);
    bool far = false;
    for (auto& [b, hp] : ahead) far |= b->currentHP < hp;
    EXPECT_EQ(far, c.far);
  }
}

TEST_F(SkillSceneTest, TjsbAtTheEdgeOfThePlayAreaAimsTwoUnitsInside) {
  Start(1);
  const MapModel& map = MapModel::Instantce();
  const float midX = (map.side_min_x + map.side_max_x) / 2, midZ = (map.side_min_z + map.side_max_z) / 2;
  struct Case {
    const char* name;
    Vec3 stand;
    float yaw;
    bool onX;        // the axis pushed back inside
    float expected;  // its value
  };
  const Case cases[] = {
      {"facing out of the right side", {map.side_max_x - 1, 0, midZ}, 90, true, map.side_max_x - PlayerSkill::kEdgeInset},
      {"facing out of the left side", {map.side_min_x + 1, 0, midZ}, -90, true, map.side_min_x + PlayerSkill::kEdgeInset},
      {"facing out of the far side", {midX, 0, map.side_max_z - 1}, 0, false, map.side_max_z - PlayerSkill::kEdgeInset},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandAt(c.stand, c.yaw);
    SkillModel::Instantce().tjsb_del_time = 2;
    g.Frames(2);
    const Vec3 aim = Skill().tjsb_effect->transform().position();
    EXPECT_FLOAT_EQ(c.onX ? aim.x : aim.z, c.expected);
    const Vec3 at = pcc->transform().position();
    EXPECT_NEAR(c.onX ? aim.z : aim.x, c.onX ? at.z : at.x, 0.01f) << "the other axis as aimed";
    SkillModel::Instantce().tjsb_del_time = 0;
    g.Frames(1);
  }
}

TEST_F(SkillSceneTest, FwgjShowsItsLookByLevelAndItsAuraKillsAnAwakeEnemyItTouches) {
  Start(kBossLevel);
  StandAt(pcc->transform().position(), 0);
  std::vector<BaseEnemy*> awake = Awake();
  BaseEnemy* boss = First(true);
  struct Case {
    int lv;
    bool second;  // the level-2 look shown (else the level-1 look)
  };
  // A table with more levels than looks keeps the stronger look, and with it the aura.
  const Case cases[] = {{1, false}, {2, true}, {3, true}};
  ASSERT_GE(awake.size(), std::size(cases));
  SkillModel& skills = SkillModel::Instantce();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.lv);
    skills.skill_lv_list[SkillTag::FWGJ] = c.lv;
    skills.fwgj_del_time = 5;
    g.Frames(1);
    EXPECT_EQ(Skill().last_lv, c.lv);
    EXPECT_EQ(Skill().fwgj_effect_lv1->activeSelf(), !c.second);
    EXPECT_EQ(Skill().fwgj_effect_lv2->activeSelf(), c.second);

    BaseEnemy& e = *awake[i];
    e.transform().SetPosition(pcc->transform().position() + Vec3(1.2f, 0, 0));
    boss->transform().SetPosition(pcc->transform().position() + Vec3(-1.2f, 0, 0));
    const float bossHp = boss->current_hp;
    Seconds(0.1f);
    EXPECT_TRUE(e.is_die) << "killed by the aura";
    EXPECT_TRUE(boss->is_sleep);
    EXPECT_EQ(boss->current_hp, bossHp) << "a sleeping boss takes no hit";

    skills.fwgj_del_time = 0;
    g.Frames(1);
    EXPECT_EQ(Skill().last_lv, -1);
    EXPECT_FALSE(Skill().fwgj_effect_lv1->activeSelf());
    EXPECT_FALSE(Skill().fwgj_effect_lv2->activeSelf());
    boss->transform().SetPosition(boss->begin_pos);
    Seconds(0.1f);
  }
}

TEST_F(SkillSceneTest, WithWdAnEnemySwingStillPlaysAndShowsTheMissSignButTheCharacterTakesNoDamage) {
  Start(1);
  std::vector<BaseEnemy*> awake = Awake();
  ASSERT_FALSE(awake.empty());
  BaseEnemy& e = *awake.front();
  e.hp = e.current_hp = e.max_hp = 1e9f;  // the character's own blows change nothing here
  PlaceCharacterNear(e, 1.0f);
  struct Case {
    const char* name;
    float wd;
    bool miss;
  };
  for (const Case& c : {Case{"WD on", 30, true}, Case{"WD off", 0, false}}) {
    SCOPED_TRACE(c.name);
    SkillModel::Instantce().wd_del_time = c.wd;
    pcc->current_hp = pcc->max_hp;
    bool swung = false;
    int missFrames = 0, firstRun = 0;
    bool inFirstRun = false, firstRunOver = false;
    for (int f = 0; f < 240 && !(firstRunOver && swung); ++f) {
      g.Frames(1);
      swung |= e.animator->GetCurrentStateName(0) == "Atk";
      const bool shown = e.miss_obj->activeSelf();
      missFrames += shown;
      if (shown && !firstRunOver) inFirstRun = true, ++firstRun;
      if (!shown && inFirstRun) firstRunOver = true;
    }
    EXPECT_TRUE(swung) << "the enemy swings either way";
    if (c.miss) {
      EXPECT_EQ(pcc->current_hp, pcc->max_hp);
      EXPECT_NEAR(firstRun, BaseEnemy::kMissShow * 60, 2) << "shown for half a second";
    } else {
      EXPECT_LT(pcc->current_hp, pcc->max_hp);
      EXPECT_EQ(missFrames, 0);
    }
  }
}

}  // namespace
}  // namespace game

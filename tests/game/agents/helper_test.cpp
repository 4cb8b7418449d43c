// The helper miners in the real game scene: hiring and where they work, their looks per
// helper level, the block they choose, the leash, the hit's damage and the turn, and helpers
// digging on a small field of our own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/physics.h"
#include "game/agents/helper_controller.h"
#include "game/agents/helper_template.h"
#include "game/core/scene_object_list.h"
#include "game/mining/mining_block.h"
#include "game/player/change_skin.h"
#include "game/player/player_controller.h"
#include "game/ui/popup_controller.h"
#include "game/ui/popups/win_gold_finger.h"
#include "engine/clipboard.h"
#include "player/station_world.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vec3;
using testing::StationWorld;

HelperController& Controller(GameObject* h) { return *h->GetComponent<HelperController>(); }
HelperAi::AiManager& Ai(GameObject* h) { return *h->GetComponent<HelperAi::AiManager>(); }
float HelperFlatDistance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The tier whose helmet the helper wears, -1 for none.
int WornTier(GameObject* h) {
  const ChangeSkin& skin = *h->GetComponent<ChangeSkin>();
  for (size_t i = 0; i < skin.lv_show_obj_list.size(); ++i)
    if (skin.lv_show_obj_list[i]->obj_list.front()->activeSelf()) return static_cast<int>(i);
  return -1;
}

TEST(HelperTest, TheFirstPurchaseHiresTheHelpersWhereTheyWork) {
  struct Case {
    int gameLevel;
    bool working;
  };
  for (const Case c : {Case{1, false}, Case{2, true}, Case{5, true}}) {
    SCOPED_TRACE(c.gameLevel);
    StationWorld w;
    w.BuildLevel(c.gameLevel);
    for (GameObject* h : w.Helpers()) EXPECT_FALSE(h->activeSelf()) << "not hired yet";
    w.Station(ElementType::Helper)->OnUpgradePaid();
    ASSERT_EQ(GameData::Instantce().helper_lv, 1);
    for (GameObject* h : w.Helpers()) {
      EXPECT_EQ(h->activeSelf(), c.working);
      EXPECT_EQ(Controller(h).is_active, c.working);
      if (!c.working) continue;
      const Vec3 expected = w.player()->transform().position() + Vec3(2, 0, 0);
      EXPECT_NEAR(glm::distance(h->transform().position(), expected), 0, 1e-4f);
      EXPECT_EQ(Ai(h).stateType, HelperAi::StateType::Idle);
    }
  }
}

// The developer panel's helper line: position, state, follow state, target and the last hits.
TEST(HelperTest, TheDeveloperPanelDescribesTheFirstHelper) {
  StationWorld w;
  w.BuildLevel(2);
  w.Station(ElementType::Helper)->OnUpgradePaid();
  w.Seconds(1);
  GameObject* helper = PlayerController::Instantce().Helper_list.front().Get();
  ASSERT_NE(helper, nullptr);
  GameObject* panel = PopupController::Instantce().ShowWinPopByPopTag(PopupTag::WinGoldFinger);
  ASSERT_NE(panel, nullptr);
  panel->GetComponent<WinGoldFinger>()->getHelperPos();
  const std::string text = engine::Clipboard::GetText();
  const Vec3 p = helper->transform().position();
  EXPECT_EQ(text.rfind(WinGoldFinger::FormatPosition(p.x, p.y, p.z) + "==", 0), 0u) << text;
  const HelperAi::AiManager& ai = Ai(helper);
  EXPECT_NE(text.find(ai.stateType == HelperAi::StateType::Idle   ? "==Idle=="
                      : ai.stateType == HelperAi::StateType::Move ? "==Move=="
                                                                  : "==Miner=="),
            std::string::npos)
      << text;
  const std::string hits = "==" + std::to_string(ai.hitInfo.empty() ? -1 : static_cast<int>(ai.hitInfo.size()));
  EXPECT_EQ(text.substr(text.size() - hits.size()), hits) << text;
  EXPECT_FALSE(PopupController::Instantce().GetWinPopActiveByTag(PopupTag::WinGoldFinger));
}

TEST(HelperTest, AHelperHiredOnTheFirstLevelStaysHiddenThroughUpgradesAndWorksFromTheSecond) {
  StationWorld w;
  w.BuildLevel(1);
  UpgradeCtrl& station = *w.Station(ElementType::Helper);
  station.OnUpgradePaid();
  station.OnUpgradePaid();  // an upgrade on level 1 does not show a helper without its AI
  w.Seconds(2);
  for (GameObject* h : w.Helpers()) {
    EXPECT_FALSE(h->activeSelf());
    EXPECT_FALSE(Controller(h).is_active);
  }
  w.BuildLevel(2);
  w.Seconds(2);
  for (GameObject* h : w.Helpers()) {
    EXPECT_TRUE(h->activeSelf());
    EXPECT_TRUE(Controller(h).is_active);
    EXPECT_NE(Ai(h).currentState, nullptr);
  }
  // An upgrade hired on level 1 and first allowed to work now starts the AI too.
  w.BuildLevel(1);
  station.OnUpgradePaid();
  GameData::Instantce().level = 2;
  station.OnUpgradePaid();
  for (GameObject* h : w.Helpers()) {
    EXPECT_TRUE(h->activeSelf());
    EXPECT_NE(Ai(h).currentState, nullptr);
  }
}

TEST(HelperTest, TheModelFollowsTheHelperLevel) {
  struct Case {
    int helperLv;
    int tier;
  };
  const Case cases[] = {{1, 0}, {2, 0}, {3, 1}, {17, 1}, {18, 2}, {29, 3}, {30, 4}, {50, 5}};
  StationWorld w;
  w.BuildLevel(2);
  GameObject* h = w.Helpers().front();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.helperLv);
    GameData::Instantce().helper_lv = c.helperLv;
    Controller(h).Init(w.player());
    EXPECT_EQ(WornTier(h), c.tier);
    EXPECT_EQ(PlayerController::Instantce().getHelperIndex(c.helperLv), c.tier);
  }
  // An upgrade takes the power of the row it is given.
  HelperUpgradeData row;
  row.attributeData.power = 7.5f;
  GameData::Instantce().helper_lv = 24;
  Controller(h).Upgrade(row);
  EXPECT_DOUBLE_EQ(Controller(h).damage, 7.5);
  EXPECT_EQ(WornTier(h), 3);
}

// A helper at work on our own field: hired, on level 2, the character at the start line.
struct HiredHelpers : StationWorld {
  explicit HiredHelpers(const std::vector<std::pair<int, int>>& blocks, int hp = 30) {
    GameData::Instantce().helper_lv = 1;
    BuildGrid(2, 12, 12, blocks, hp);
  }
  std::vector<MiningBlock*> Blocks() const {
    std::vector<MiningBlock*> out;
    for (engine::Transform* t : view->blockBox->transform().children())
      if (auto* b = t->gameObject().GetComponent<MiningBlock>(); b && t->gameObject().activeSelf()) out.push_back(b);
    return out;
  }
};

TEST(HelperTest, OfTwoBlocksAtTheSameDistanceTheFirstListedIsChosen) {
  HiredHelpers w({{2, 2}, {4, 2}, {8, 8}});
  GameObject* h = w.Helpers().front();
  HelperAi::AiManager& ai = Ai(h);
  std::vector<MiningBlock*> blocks = w.Blocks();
  ASSERT_EQ(blocks.size(), 3u);
  const Vec3 mid = (blocks[0]->transform().position() + blocks[1]->transform().position()) * 0.5f;
  h->transform().SetPosition(Vec3(mid.x, 0, mid.z));
  for (int order = 0; order < 2; ++order) {
    ai.side_mineObj_list.clear();
    ai.side_mineObj_list.emplace_back(blocks[2]->gameObject());  // farther
    ai.side_mineObj_list.emplace_back(blocks[1 - order]->gameObject());
    ai.side_mineObj_list.emplace_back(blocks[order]->gameObject());
    EXPECT_EQ(ai.getFollowTarget(), &blocks[1 - order]->gameObject());
  }
  // Gone or inactive entries are never chosen, and CheckListObj drops them.
  blocks[0]->gameObject().SetActive(false);
  blocks[1]->gameObject().SetActive(false);
  EXPECT_EQ(ai.getFollowTarget(), &blocks[2]->gameObject());
  ai.CheckListObj();
  EXPECT_EQ(ai.side_mineObj_list.size(), 1u);
}

TEST(HelperTest, AHelperMiningFarFromTheCharacterAbandonsItsBlock) {
  HiredHelpers w({{5, 5}});
  GameObject* h = w.Helpers().front();
  HelperAi::AiManager& ai = Ai(h);
  MiningBlock* block = w.Blocks().front();
  const Vec3 bp = block->transform().position();
  h->transform().SetPosition(Vec3(bp.x - 1, 0, bp.z));
  ai.parameter.floow_target = block->gameObject();
  ai.parameter.flooweState = HelperAi::FlooweState::MineBlock;
  ai.TransitonState(HelperAi::StateType::Miner);
  w.player()->transform().SetPosition(Vec3(bp.x - 1 + ai.parameter.max_player_dis - 0.5f, 0, bp.z));
  w.Frames(2);
  EXPECT_EQ(ai.stateType, HelperAi::StateType::Miner);
  w.player()->transform().SetPosition(Vec3(bp.x - 1 + ai.parameter.max_player_dis + 0.5f, 0, bp.z));
  w.Frames(1);
  EXPECT_EQ(ai.stateType, HelperAi::StateType::Move);
  EXPECT_EQ(ai.parameter.flooweState, HelperAi::FlooweState::Player);
  EXPECT_EQ(ai.parameter.floow_target.Get(), w.player());
}

TEST(HelperTest, AWalkToABlockEndsInReachOrAtThePathsEnd) {
  // The grid's nearest free node can lie farther from a block than the reach: the helper
  // then mines from the end of its path instead of asking for the same path again.
  struct Case {
    float endDistance;  // from the block, of the path's last point
    bool refused;       // a path ending too far is refused at once
  };
  const Case cases[] = {{1.0f, false}, {1.6f, false}, {3.0f, true}};
  HiredHelpers w({{5, 5}});
  GameObject* h = w.Helpers().front();
  HelperAi::AiManager& ai = Ai(h);
  MiningBlock* block = w.Blocks().front();
  const Vec3 bp = block->transform().position();
  w.player()->transform().SetPosition(Vec3(bp.x - 3, 0, bp.z));
  ai.TransitonState(HelperAi::StateType::Idle);  // drops a request of its own still on the way
  ai.parameter.seeker = nullptr;                  // the paths are ours
  for (const Case& c : cases) {
    SCOPED_TRACE(c.endDistance);
    const Vec3 from(bp.x - 4, 0, bp.z), end(bp.x - c.endDistance, 0, bp.z);
    h->transform().SetPosition(from);
    ai.parameter.floow_target = block->gameObject();
    ai.parameter.flooweState = HelperAi::FlooweState::MineBlock;
    ai.TransitonState(HelperAi::StateType::Move);
    engine::Path path;
    path.status = engine::PathStatus::Partial;
    path.waypoints = {from, end};
    static_cast<HelperAi::MoveState*>(ai.currentState)->OnPathComplete(path);
    if (c.refused) {
      EXPECT_EQ(ai.stateType, HelperAi::StateType::Idle);
      continue;
    }
    w.Seconds(1);
    EXPECT_EQ(ai.stateType, HelperAi::StateType::Miner);
    // It stops within reach of the block, or at the path's end when that is farther.
    const float stop = HelperFlatDistance(h->transform().position(), bp);
    EXPECT_GE(stop, c.endDistance - 0.1f);
    EXPECT_LE(stop, std::max(HelperAi::MoveState::kBlockReach, c.endDistance) + 0.1f);
  }
}

TEST(HelperTest, AHitRoundsHalvesToEven) {
  struct Case {
    double damage;
    float strength;
    double taken;
  };
  const Case cases[] = {{2.5, 1, 2}, {3.5, 1, 4}, {1.2, 1, 1}, {1.25, 2, 2}, {1.75, 2, 4}};
  HiredHelpers w({{5, 5}}, 1000);
  GameObject* h = w.Helpers().front();
  HelperController& hc = Controller(h);
  MiningBlock* block = w.Blocks().front();
  const Vec3 bp = block->transform().position();
  h->transform().SetPosition(Vec3(bp.x - 1, 0, bp.z));
  engine::RaycastHit hit;
  hit.collider = block->gameObject().GetComponent<engine::Collider>();
  ASSERT_NE(hit.collider, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    Ai(h).hitInfo.assign(1, hit);
    hc.damage = c.damage;
    hc.strengthMultiplier = c.strength;
    const double before = block->currentHP;
    hc.Mine();
    EXPECT_DOUBLE_EQ(before - block->currentHP, c.taken);
  }
}

TEST(HelperTest, TheTurnNeverDividesByAZeroAngle) {
  using HelperAi::MoveState;
  const engine::Quat facing = engine::EulerToQuat(Vec3(0, 90, 0));
  for (float dt : {0.f, 1.f / 60}) {
    const engine::Quat q = MoveState::TurnToward(facing, facing, dt, 270);
    EXPECT_FALSE(std::isnan(q.w) || std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z));
    EXPECT_NEAR(std::abs(glm::dot(q, facing)), 1, 1e-5f);
  }
  // From 0 to 90 degrees: 4.5 degrees in a frame of 1/60 s, and frozen time turns nothing.
  const engine::Quat start = engine::EulerToQuat(Vec3(0));
  EXPECT_NEAR(engine::QuatToEuler(MoveState::TurnToward(start, facing, 1.f / 60, 270)).y, 4.5f, 1e-3f);
  EXPECT_NEAR(std::abs(glm::dot(MoveState::TurnToward(start, facing, 0, 270), start)), 1, 1e-6f);
}

TEST(HelperTest, HiredHelpersWalkToTheBlocksNearTheCharacterAndDigThem) {
  // Two blocks in the field, two units to either side of where the character stands: out of
  // its reach (it mines what lies ahead), inside the helpers' surroundings once they have
  // followed it over the bridge.
  HiredHelpers w({{4, 9}, {8, 9}}, 6);
  const int before = static_cast<int>(w.Blocks().size());
  const Vec3 left = w.Blocks().front()->transform().position();
  w.player()->transform().SetPosition(Vec3(left.x + 2, 0, left.z));
  w.Seconds(20);
  EXPECT_LT(static_cast<int>(w.Blocks().size()), before) << "no block was dug out";
}

}  // namespace
}  // namespace game

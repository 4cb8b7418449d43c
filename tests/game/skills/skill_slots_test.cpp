// The skill slots: which boosts start which skills and count a use, a skill running out on
// its own, the offer, the slot chosen for a new skill, the choice events, the stored slots
// across a restart (and bad ones dropped), and the slot strip on the HUD.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "game/core/data_manager.h"
#include "game/core/game_data.h"
#include "game/core/game_session.h"
#include "game/core/tables/table_records.h"
#include "game/mining/mining_boost.h"
#include "game/progression/task_controller.h"
#include "game/skills/skill_controller.h"
#include "game_fixture.h"

namespace game {
namespace {

using Slots = std::vector<SkillTag>;
using Levels = std::vector<int>;
constexpr float kFrame = 1.f / 60;
constexpr int kUseSkillTarget = 99;  // never reached: the count only goes up

SkillController& Skills() { return SkillController::Instantce(); }
SkillModel& Model() { return SkillModel::Instantce(); }
SkillTable& Table() { return *DataManager::Instance.Get()->skillTable; }

// Runs frames until the level is built and in play.
void UntilInPlay(testing::GameFixture& f) {
  for (int i = 0; i < 600 && GameData::Instantce().gmaeState != GmaeState::Start; ++i) f.Frames(1);
  ASSERT_EQ(GameData::Instantce().gmaeState, GmaeState::Start);
}

// The game in play on level 1 with the boost's own streak switched off (it would start and
// stop the skills by itself) and a UseSkill task current, so a counted use shows.
struct SkillWorld {
  testing::GameFixture f;
  SkillWorld() {
    f.StartGame();
    UntilInPlay(f);
    if (MiningBoost* boost = MiningBoost::Instace()) boost->SetEnabled(false);
    TaskData use;
    use.taskType = TaskType::UseSkill;
    use.skillType = SkillTask::All;
    use.count = kUseSkillTarget;
    DataManager::Instance.Get()->taskTable->taskTables = {use};
    TaskModel::Instantce().task_index = 1;
    TaskModel::Instantce().currentTaskData = &DataManager::Instance.Get()->taskTable->taskTables[0];
  }
  void Equip(Slots tags, Levels lvs) {
    Table().Equipment_skill_list = std::move(tags);
    Table().Equipment_skill_lv = std::move(lvs);
    Model().UpdateSkillLevel();
    view().Init();
  }
  int uses() const { return DataManager::Instance.Get()->taskTable->taskTables[0].pass_count; }
  SkillView& view() { return *Skills().view.Get(); }
  SkillIconItem& item(int slot) {
    return *view().skillUiBox->Find("item" + std::to_string(slot + 1))->GetComponent<SkillIconItem>();
  }
  void Seconds(float s) {
    for (float t = 0; t < s - 1e-4f; t += kFrame) f.world->Step(kFrame);
  }
};

TEST(SkillSlotsTest, ABoostStartsTheSlotsUpToTheFirstEmptyOneAndCountsAUseOnlyForAFullWalk) {
  struct Case {
    const char* name;
    Slots slots;
    Levels lvs;
    std::vector<SkillTag> started;
    int uses;
  };
  using T = SkillTag;
  const Case cases[] = {
      {"one skill, two empty slots", {T::QLYJ, T::Enemy, T::Enemy}, {2, 0, 0}, {T::QLYJ}, 0},
      {"an empty first slot", {T::Enemy, T::JS, T::WD}, {0, 1, 1}, {}, 0},
      {"a gap", {T::QLYJ, T::Enemy, T::JS}, {1, 0, 1}, {T::QLYJ}, 0},
      {"every slot", {T::QLYJ, T::JS, T::WD}, {1, 3, 1}, {T::QLYJ, T::JS, T::WD}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SkillWorld w;
    w.Equip(c.slots, c.lvs);
    Skills().ResetEquipSillTime();
    for (T tag : Skills().skillTags) {
      const bool started = std::find(c.started.begin(), c.started.end(), tag) != c.started.end();
      EXPECT_EQ(Model().DelTime(tag) > 0, started) << EnumName(tag);
    }
    EXPECT_EQ(w.uses(), c.uses);
  }
  // The started skill takes its level's row: QLYJ at level 2 runs 7 s over a line of 4.
  SkillWorld w;
  w.Equip({T::QLYJ, T::JS, T::Enemy}, {2, 5, 0});
  Skills().ResetEquipSillTime();
  EXPECT_FLOAT_EQ(Model().qlyj_del_time, 7);
  EXPECT_EQ(Model().qlyj_length, 4);
  EXPECT_FLOAT_EQ(Model().js_multiplier, 2.2f);
}

TEST(SkillSlotsTest, ASkillThatRunsOutStopsAloneAndItsMultiplierFallsBackToOne) {
  using T = SkillTag;
  SkillWorld w;
  // TJSB runs 2 s, JS 6 s (x1.3), LTGM 10 s (x2) at these levels.
  w.Equip({T::TJSB, T::JS, T::LTGM}, {1, 1, 4});
  Skills().ResetEquipSillTime();
  w.Seconds(1);
  EXPECT_TRUE(w.item(0).is_active && w.item(1).is_active && w.item(2).is_active);

  w.Seconds(1.1f);
  EXPECT_LE(Model().tjsb_del_time, 0);
  EXPECT_FALSE(w.item(0).is_active);
  EXPECT_EQ(w.item(0).icon->sprite(), Table().skillDatas.Find(T::TJSB)->icon_gary);
  EXPECT_EQ(w.item(0).lv_txt->color(), engine::Color::RGB(SkillIconItem::kRestingColour));
  EXPECT_FLOAT_EQ(Model().js_multiplier, 1.3f);
  EXPECT_NEAR(w.item(1).time_mask->fillAmount, 2.1f / 6, 0.02f) << "the grey sweeps over a running icon";

  w.Seconds(4);  // 6.1 s in
  EXPECT_LE(Model().js_del_time, 0);
  EXPECT_EQ(Model().js_multiplier, 1);
  EXPECT_FALSE(w.item(1).is_active);
  EXPECT_FLOAT_EQ(Model().ltgm_multiplier, 2.f) << "the others run on";
  EXPECT_TRUE(w.item(2).is_active);
  EXPECT_EQ(w.item(2).icon->sprite(), Table().skillDatas.Find(T::LTGM)->icon);
  EXPECT_EQ(w.item(2).lv_txt->color(), engine::Color::RGB(SkillIconItem::kRunningColour));

  // A window pauses play: the time left waits with the boost.
  const float left = Model().ltgm_del_time;
  GameData::Instantce().gmaeState = GmaeState::Pause;
  w.Seconds(1);
  EXPECT_EQ(Model().ltgm_del_time, left);
  GameData::Instantce().gmaeState = GmaeState::Start;
  w.Seconds(4);
  EXPECT_EQ(Model().ltgm_multiplier, 1);
  EXPECT_FALSE(w.item(2).is_active);
}

TEST(SkillSlotsTest, AnOfferNeverRepeatsAKind) {
  SkillWorld w;
  std::set<std::vector<SkillTag>> seen;
  for (int i = 0; i < 200; ++i) {
    const std::vector<SkillTag> offer = Skills().getSkillTagListByCount(SkillController::kPackageOffer);
    ASSERT_EQ(offer.size(), 3u);
    EXPECT_EQ(std::set<SkillTag>(offer.begin(), offer.end()).size(), 3u);
    EXPECT_EQ(std::count(offer.begin(), offer.end(), SkillTag::Enemy), 0);
    seen.insert(offer);
  }
  EXPECT_GT(seen.size(), 20u) << "offers are shuffled, not fixed";
  const std::vector<SkillTag> all = Skills().getSkillTagListByCount(20);
  EXPECT_EQ(std::set<SkillTag>(all.begin(), all.end()).size(), 8u) << "at most the eight kinds";
}

TEST(SkillSlotsTest, TheSlotForASkillIsItsOwnForALevelUpAFreeOneOrNone) {
  using T = SkillTag;
  struct Case {
    Slots slots;
    Levels lvs;
    T tag;
    int index;
  };
  const Case cases[] = {
      {{T::QLYJ, T::JS, T::WD}, {1, 5, 2}, T::QLYJ, 0},    // held below its top: raised in place
      {{T::QLYJ, T::JS, T::WD}, {1, 5, 2}, T::WD, 2},
      {{T::QLYJ, T::JS, T::WD}, {1, 5, 2}, T::JS, -2},     // held at its top level (5)
      {{T::QLYJ, T::JS, T::WD}, {1, 5, 2}, T::LTGM, -1},   // full, not held
      {{T::Enemy, T::QLYJ, T::Enemy}, {0, 2, 0}, T::LTGM, 0},
      {{T::FWGJ, T::QLYJ, T::Enemy}, {2, 2, 0}, T::FWGJ, -2},  // FWGJ has two levels
  };
  SkillWorld w;
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumName(c.tag));
    w.Equip(c.slots, c.lvs);
    EXPECT_EQ(Skills().getEquipmentEmptyIndex(c.tag), c.index);
  }
  // Equipping: a level-up in place, a top level kept, a replaced slot starting at 1.
  w.Equip({T::QLYJ, T::JS, T::WD}, {1, 5, 2});
  Skills().EquipmentSkill(T::QLYJ, 0);
  Skills().EquipmentSkill(T::JS, 1);
  Skills().EquipmentSkill(T::TJSB, 2);
  EXPECT_EQ(Table().Equipment_skill_list, (Slots{T::QLYJ, T::JS, T::TJSB}));
  EXPECT_EQ(Table().Equipment_skill_lv, (Levels{2, 5, 1}));
  EXPECT_EQ(Model().LevelOf(T::WD), 0);
  EXPECT_EQ(Model().LevelOf(T::TJSB), 1);
}

TEST(SkillSlotsTest, TheChoiceEventGoesOutForTheFirstAndSecondSkillOnLevelsTwoToSix) {
  using T = SkillTag;
  for (int level : {1, 2, 4, 6, 7}) {
    SCOPED_TRACE("level " + std::to_string(level));
    SkillWorld w;
    GameData::Instantce().level = level;
    Model().StartLevel();
    for (T tag : {T::QLYJ, T::JS, T::WD}) Skills().EquipmentSkill(tag, Skills().getEquipmentEmptyIndex(tag));
    std::vector<std::string> sent;
    for (const std::string& e : w.f.session->analyticsLog())
      if (e.find("_choice_Skill_") != std::string::npos) sent.push_back(e);
    const std::string prefix = "level" + std::to_string(level) + "_choice_Skill_";
    if (level >= 2 && level <= 6)
      EXPECT_EQ(sent, (std::vector<std::string>{prefix + "1", prefix + "2"}));
    else
      EXPECT_TRUE(sent.empty()) << sent.front();
  }
}

// The slots as stored: names and levels joined by ",", read back whole by the next start.
TEST(SkillSlotsTest, StoredSlotsSurviveARestartExactly) {
  std::string dir = (std::filesystem::temp_directory_path() / "orerush-skills-XXXXXX").string();
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const std::string file = dir + "/store.db";
  using T = SkillTag;
  {
    testing::GameFixture g;
    g.TearDown();
    g.store = engine::KeyValueStore::Open(file, nullptr);
    ASSERT_TRUE(g.store);
    g.Restart();
    g.StartGame();
    EXPECT_EQ(g.store->GetString("Equipment_skill_list"), "Enemy,Enemy,Enemy");
    Skills().EquipmentSkill(T::QLYJ, 0);
    EXPECT_EQ(g.store->GetString("Equipment_skill_list"), "QLYJ,Enemy,Enemy");
    EXPECT_EQ(g.store->GetString("Equipment_skill_lv"), "1,0,0");
    Skills().EquipmentSkill(T::FWGJ, 2);
    Skills().EquipmentSkill(T::FWGJ, 2);
    Skills().EquipmentSkill(T::QLYJ, 0);
    Skills().EquipmentSkill(T::QLYJ, 0);
    EXPECT_EQ(g.store->GetString("Equipment_skill_list"), "QLYJ,Enemy,FWGJ");
    EXPECT_EQ(g.store->GetString("Equipment_skill_lv"), "3,0,2");
  }
  testing::GameFixture g;
  g.TearDown();
  g.store = engine::KeyValueStore::Open(file, nullptr);
  ASSERT_TRUE(g.store);
  g.Restart();
  engine::LogCapture log;
  g.StartGame();
  EXPECT_FALSE(log.Contains("Equipment_skill", engine::LogLevel::Warning));
  EXPECT_EQ(Table().Equipment_skill_list, (Slots{T::QLYJ, T::Enemy, T::FWGJ}));
  EXPECT_EQ(Table().Equipment_skill_lv, (Levels{3, 0, 2}));
  EXPECT_EQ(Model().LevelOf(T::QLYJ), 3);
  EXPECT_EQ(Model().LevelOf(T::FWGJ), 2);
  SkillView& view = *Skills().view.Get();
  EXPECT_EQ(view.skillUiBox->Find("item3/icon")->GetComponent<engine::Image>()->sprite(),
            Table().skillDatas.Find(T::FWGJ)->icon_gary) << "at rest until a boost";
  EXPECT_FALSE(view.skillUiBox->Find("item2/icon")->activeSelf());
  g.TearDown();
  std::filesystem::remove_all(dir);
}

TEST(SkillSlotsTest, AStoredSlotNamingNoSkillOrALevelOutsideTheTableIsDroppedWithAWarningNamingIt) {
  using T = SkillTag;
  struct Case {
    const char* list;
    const char* lvs;
    const char* named;  // in the warning
    Slots slots;
    Levels levels;
  };
  const Case cases[] = {
      {"QLYJ,Fireball,JS", "2,1,3", "\"Fireball\"", {T::QLYJ, T::Enemy, T::JS}, {2, 0, 3}},
      {"QLYJ,Enemy,WD", "9,0,1", "level 9 does not fit QLYJ", {T::Enemy, T::Enemy, T::WD}, {0, 0, 1}},
      {"FWGJ,Enemy,Enemy", "0,0,0", "level 0 does not fit FWGJ", {T::Enemy, T::Enemy, T::Enemy}, {0, 0, 0}},
      {"JS,Enemy,Enemy", "x,0,0", "\"x\"", {T::Enemy, T::Enemy, T::Enemy}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list + std::string(" / ") + c.lvs);
    testing::GameFixture g;
    g.store->SetInt("Table_SkillData", 1);
    g.store->SetString("Equipment_skill_list", c.list);
    g.store->SetString("Equipment_skill_lv", c.lvs);
    engine::LogCapture log;
    g.StartGame();
    UntilInPlay(g);  // the game goes on
    EXPECT_TRUE(log.Contains(c.named, engine::LogLevel::Warning));
    EXPECT_EQ(Table().Equipment_skill_list, c.slots);
    EXPECT_EQ(Table().Equipment_skill_lv, c.levels);
    // The next boost starts what was kept (up to the first empty slot), nothing dropped.
    Skills().ResetEquipSillTime();
    bool walking = true;
    for (size_t i = 0; i < c.slots.size(); ++i) {
      walking = walking && c.slots[i] != T::Enemy;
      if (walking) {
        EXPECT_GT(Model().DelTime(c.slots[i]), 0) << EnumName(c.slots[i]);
      }
    }
    for (T tag : Skills().skillTags) {
      if (std::find(c.slots.begin(), c.slots.end(), tag) == c.slots.end()) {
        EXPECT_EQ(Model().DelTime(tag), 0) << EnumName(tag);
      }
    }
  }
}

TEST(SkillStripTest, OneIconPerSlotWithItsKindItsLevelForMultiLevelKindsAndNothingForAnEmptySlot) {
  using T = SkillTag;
  SkillWorld w;
  engine::GameObject& box = *w.view().skillUiBox.Get();
  EXPECT_EQ(box.transform().childCount(), Table().Equipment_skill_list.size());
  Table().skillDatas.Find(T::WD)->skillInfos.resize(1);  // a kind with one level shows no level
  w.Equip({T::SYJB, T::Enemy, T::WD}, {3, 0, 1});
  struct Case {
    int slot;
    bool icon, level;
    const char* text;
  };
  for (const Case& c : {Case{0, true, true, "3"}, Case{1, false, false, ""}, Case{2, true, false, ""}}) {
    SCOPED_TRACE(c.slot);
    SkillIconItem& item = w.item(c.slot);
    EXPECT_EQ(item.icon->gameObject().activeSelf(), c.icon);
    EXPECT_EQ(item.lv_txt->gameObject().activeInHierarchy(), c.level);
    if (c.level) {
      EXPECT_EQ(item.lv_txt->text(), c.text);
    }
  }
  EXPECT_EQ(w.item(0).icon->sprite(), Table().skillDatas.Find(T::SYJB)->icon);
  // Nothing in the strip takes a press: a thumb there still steers.
  std::vector<engine::Graphic*> graphics;
  box.GetComponentsInChildren<engine::Graphic>(graphics, true);
  ASSERT_FALSE(graphics.empty());
  for (engine::Graphic* g : graphics) EXPECT_FALSE(g->raycastTarget) << g->gameObject().name();
  w.Seconds(0.1f);  // resting: greyed on the next frame
  EXPECT_EQ(w.item(0).icon->sprite(), Table().skillDatas.Find(T::SYJB)->icon_gary);

  // The card flight's target: each icon's centre on the shared canvas, left to right.
  const engine::Vec3 a = w.view().getFlySillPos(0), b = w.view().getFlySillPos(1);
  EXPECT_LT(a.x, b.x);
  EXPECT_FLOAT_EQ(a.y, b.y);
  auto* rt = box.Find("item1")->GetComponent<engine::RectTransform>();
  const engine::Rect screen = rt->ScreenRect();
  const engine::Vec2 px = rt->canvas()->CanvasToScreen({a.x, a.y});
  EXPECT_NEAR(px.x, screen.center().x, 0.5f);
  EXPECT_NEAR(px.y, screen.center().y, 0.5f);
}

TEST(SkillStripTest, TheGaugeShowsFromLevelThreeOrOnceTheFirstSlotHoldsASkill) {
  using T = SkillTag;
  struct Case {
    int level;
    Slots slots;
    bool shown;
  };
  const Case cases[] = {
      {1, {T::Enemy, T::Enemy, T::Enemy}, false},
      {2, {T::Enemy, T::JS, T::Enemy}, false},
      {2, {T::QLYJ, T::Enemy, T::Enemy}, true},
      {3, {T::Enemy, T::Enemy, T::Enemy}, true},
  };
  SkillWorld w;
  engine::GameObject& bar = *w.view().BoostBar.Get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    GameData::Instantce().level = c.level;
    w.Equip(c.slots, {c.slots[0] == T::Enemy ? 0 : 1, c.slots[1] == T::Enemy ? 0 : 1, 0});
    w.view().Init();
    EXPECT_EQ(bar.activeSelf(), c.shown);
    EXPECT_EQ(w.view().skillUiBox->activeInHierarchy(), c.shown) << "the slots go with it";
  }
  // Taking a skill shows it on any level.
  GameData::Instantce().level = 1;
  w.Equip({T::Enemy, T::Enemy, T::Enemy}, {0, 0, 0});
  Skills().EquipmentSkill(T::JS, 1);
  EXPECT_TRUE(bar.activeSelf());
  // A level start looks again: on to level 3 with nothing taken, it shows.
  GameData::Instantce().level = 2;
  w.Equip({T::Enemy, T::Enemy, T::Enemy}, {0, 0, 0});
  ASSERT_FALSE(bar.activeSelf());
  GameData::Instantce().level = 3;
  Model().StartLevel();
  EXPECT_TRUE(bar.activeSelf());
}

}  // namespace
}  // namespace game

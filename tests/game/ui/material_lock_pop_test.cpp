// The cost panel on its own: what a tick takes from the wallet, the labels, the rhythm of
// the ticks, the station's top level and icon, and purchases whose last ore is still
// flying when the panel moves on. The ore flights are held by the test and landed when it
// says, as the character's flight would.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/core/data_manager.h"
#include "game/core/game_data.h"
#include "game/player/player_controller.h"
#include "game/ui/material_lock_pop.h"
#include "game/ui/widgets/template_list.h"
#include "game/ui/widgets/widgets.h"
#include "game_fixture.h"

namespace game {
namespace {

using Materials = MaterialLockPop::Materials;

constexpr float kStep = 0.001f;  // fine steps, so tick times read to the millisecond

// One unit of ore on its way. `at` is the test clock when the panel asked for the flight, and
// `arrive` is the panel's landing callback, which is empty once the flight has landed.
struct Flight {
  std::string ore;
  float at;
  std::function<void()> arrive;
};

class CostPanelTest : public ::testing::Test {
 protected:
  // Must stay the first member: the canvas and doors below are built from its world, and members
  // are initialised in declaration order.
  testing::GameFixture g;
  engine::GameObject& canvas = widgets::MakeCanvas(*g.world, "Canvas", 0).gameObject();
  engine::GameObject& doorA = g.world->CreateObject("doorA");
  engine::GameObject& doorB = g.world->CreateObject("doorB");
  std::vector<Flight> flights;
  float now = 0;
  // Takes the character's place as listener. Each request is only recorded, so a unit stays in the
  // air until LandAll runs its callback. It is declared after `flights` and `now`, which the
  // handler uses, and so is destroyed before them.
  engine::Subscription flightsSeen = PlayerController::Instantce().OreFlyLockAction.Subscribe(
      [this](const std::string& ore, engine::Transform*, std::function<void()> done) {
        flights.push_back({ore, now, std::move(done)});
      });

  MaterialLockPop& Panel(ElementType type) {
    return *BuildMaterialLockPop(canvas, type).GetComponent<MaterialLockPop>();
  }
  // Sets each count and does not add to it: after a purchase leaves 0, Wallet 20 means exactly 20
  // held. Ores that are not named keep their counts.
  void Wallet(std::initializer_list<std::pair<const char*, int>> ores) {
    auto& w = GameData::Instantce().current_data;
    for (auto& [id, n] : ores) w[id] = n;
  }
  // The result of Find is dereferenced unchecked, so the ore must already have an entry, which
  // Wallet gives it.
  int Held(const char* id) { return *GameData::Instantce().current_data.Find(id); }
  // Rounds to whole steps, so 0.2 s is 200 steps. The clock moves before the world does, so a
  // flight launched within a step carries the time at the end of that step.
  void Seconds(float s) {
    for (int i = 0, n = static_cast<int>(std::lround(s / kStep)); i < n; ++i) {
      now += kStep;
      g.world->Step(kStep);
    }
  }
  // Each callback is taken out before it runs, so a second call lands nothing twice. The entries
  // stay in the list, and its size still counts every flight since the last clear. A landing must
  // not launch a new flight, because growing the vector would invalidate this loop.
  void LandAll() {
    for (Flight& f : flights)
      if (auto done = std::exchange(f.arrive, nullptr)) done();
  }
  static std::string Label(const MaterialLockPop& pop, size_t entry, const char* name) {
    engine::GameObject* item = pop.layout->entry(entry);
    return item->Find(name)->GetComponent<engine::Text>()->text();
  }

  // A door's part of the bargain: its lists, and the actions it hands the panel.
  struct Door {
    Materials cost, left;
    int opened = 0;
  };
  // Both actions hold the door by reference, so it must outlive the flights and the panel's use of
  // it. The last one writes the remainder back into `left`, which is what lets a later show
  // resume. The result is true when nothing was left to pay.
  bool ShowDoor(MaterialLockPop& pop, Door& door, engine::GameObject& obj) {
    return pop.onShow(
        &door.cost, &door.left, &obj, nullptr, [&door] { ++door.opened; }, &obj.transform(),
        [&door](const Materials& left) { door.left = left; });
  }
};

TEST_F(CostPanelTest, ADoorPaysWhatTheWalletHoldsAndContinuesFromThereLater) {
  MaterialLockPop& pop = Panel(ElementType::Door);
  Door door{{{"ore01", 10}}, {{"ore01", 10}}};
  Wallet({{"Ore01", 3}});
  EXPECT_FALSE(ShowDoor(pop, door, doorA));
  EXPECT_EQ(pop.consumeMaterials[0].id, "Ore01");  // ids are read in title case

  Seconds(1);
  LandAll();
  ASSERT_EQ(flights.size(), 3u);  // two ticks: 2, then 1
  EXPECT_FLOAT_EQ(flights[1].at, flights[0].at);
  EXPECT_GT(flights[2].at, flights[1].at + 0.1f);
  EXPECT_EQ(Held("Ore01"), 0);
  // Doors count up what has been paid: 10 asked less 7 left reads 3.
  EXPECT_EQ(Label(pop, 0, "count_lab"), "3");
  EXPECT_EQ(Label(pop, 0, "total_lab"), "10");
  EXPECT_EQ(door.left[0].count, 7);
  Seconds(1);
  EXPECT_EQ(flights.size(), 3u);  // nothing more to take
  EXPECT_EQ(door.opened, 0);

  // Away and back with more ore: it starts from what was paid.
  pop.gameObject().SetActive(false);
  Wallet({{"Ore01", 20}});
  EXPECT_FALSE(ShowDoor(pop, door, doorA));
  EXPECT_EQ(Label(pop, 0, "count_lab"), "3");
  // The 7 units still owed take four ticks (2, 2, 2, 1), about 0.6 s, so one second is enough. The
  // wallet goes from 20 to 13.
  Seconds(1);
  LandAll();
  EXPECT_EQ(Held("Ore01"), 13);
  EXPECT_EQ(door.left[0].count, 0);
  EXPECT_EQ(door.opened, 1);
  EXPECT_FALSE(pop.gameObject().activeSelf());  // a door panel hides itself once paid
}

TEST_F(CostPanelTest, ATickTakesTwoUnitsAcrossOresInCostOrder) {
  struct Case {
    const char* name;
    Materials cost;
    std::vector<std::pair<const char*, int>> wallet;
    std::vector<std::string> firstTick;
  };
  const Case cases[] = {
      {"one of A then B", {{"Ore01", 1}, {"Ore02", 5}}, {{"Ore01", 9}, {"Ore02", 9}}, {"Ore01", "Ore02"}},
      {"A not held", {{"Ore01", 1}, {"Ore02", 5}}, {{"Ore01", 0}, {"Ore02", 9}}, {"Ore02", "Ore02"}},
      {"one held in all", {{"Ore01", 4}}, {{"Ore01", 1}}, {"Ore01"}},
      {"nothing held", {{"Ore01", 4}}, {{"Ore01", 0}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MaterialLockPop& pop = Panel(ElementType::Door);
    Door door{c.cost, c.cost};
    for (auto& [id, n] : c.wallet) GameData::Instantce().current_data[id] = n;
    // Drops the earlier case's flights without landing them. Their door went out of scope with
    // that case, so their callbacks must not run.
    flights.clear();
    ShowDoor(pop, door, doorA);
    // Just past the first interval, so exactly one tick has run. These tests read the flights in
    // launch order and need no landing.
    Seconds(MaterialLockPop::kFirstInterval + 0.01f);
    std::vector<std::string> paid;
    for (const Flight& f : flights) paid.push_back(f.ore);
    EXPECT_EQ(paid, c.firstTick);
    pop.gameObject().SetActive(false);
  }
}

// Ten ticks take 4 x 0.15 + 4 x 0.05 + 2 x 0.015 = 0.83 s, which fits in the 1.2 s played. About
// 34 ticks run per show, some 68 units, so 500 in cost and wallet cover both shows with full
// ticks.
TEST_F(CostPanelTest, TicksComeFasterAfterFourAndEightAndStartOverOnShow) {
  MaterialLockPop& pop = Panel(ElementType::Door);
  Door door{{{"Ore01", 500}}, {{"Ore01", 500}}};
  Wallet({{"Ore01", 500}});
  // One tick a time after each show, the first unit of each tick.
  auto tickTimes = [&](int ticks) {
    flights.clear();
    const float shown = now;
    ShowDoor(pop, door, doorA);
    Seconds(1.2f);
    std::vector<float> at;
    // A full tick launches two flights at the same moment, so every second entry is the start of a
    // tick. This holds only while cost and wallet can both supply two units.
    for (size_t i = 0; i < flights.size() && static_cast<int>(at.size()) < ticks; i += 2) at.push_back(flights[i].at);
    std::vector<float> gaps;
    float last = shown;
    // The first gap is measured from the show itself, the others from the tick before.
    for (float t : at) gaps.push_back(t - last), last = t;
    pop.gameObject().SetActive(false);
    return gaps;
  };
  const float want[] = {0.15f, 0.15f, 0.15f, 0.15f, 0.05f, 0.05f, 0.05f, 0.05f, 0.015f, 0.015f};
  for (int show = 0; show < 2; ++show) {
    SCOPED_TRACE(show == 0 ? "first show" : "shown again");
    const std::vector<float> gaps = tickTimes(10);
    ASSERT_EQ(gaps.size(), std::size(want));
    for (size_t i = 0; i < gaps.size(); ++i) EXPECT_NEAR(gaps[i], want[i], 2 * kStep) << "tick " << i + 1;
  }
}

TEST_F(CostPanelTest, LeavingADoorDuringItsLastFlightStillOpensItAndLeavesTheNextDoorAlone) {
  MaterialLockPop& pop = Panel(ElementType::Door);
  Door a{{{"Ore01", 2}}, {{"Ore01", 2}}};
  Door b{{{"Ore01", 5}}, {{"Ore01", 5}}};
  Wallet({{"Ore01", 2}});
  ShowDoor(pop, a, doorA);
  Seconds(0.2f);  // one tick takes the last two units; they are on their way
  ASSERT_EQ(flights.size(), 2u);
  // The remainder is written when the ore is taken, not when it lands: it is already 0 while the
  // door is still unopened.
  EXPECT_EQ(a.left[0].count, 0);

  pop.gameObject().SetActive(false);  // the character walks to door B
  ShowDoor(pop, b, doorB);
  // Door A's ore lands while the panel shows door B, so the purchase has to belong to the show
  // that launched it.
  LandAll();
  EXPECT_EQ(a.opened, 1);
  EXPECT_EQ(b.opened, 0);
  EXPECT_EQ(b.left[0].count, 5);
  EXPECT_TRUE(pop.gameObject().activeSelf());
  // The wallet is empty by now, so more ticks can neither pay for door B nor buy door A again.
  Seconds(1);
  EXPECT_EQ(a.opened, 1);  // bought once
  EXPECT_EQ(b.opened, 0);
}

TEST_F(CostPanelTest, APanelThatOpensWithNothingLeftCompletesAtItsFirstTick) {
  MaterialLockPop& pop = Panel(ElementType::Door);
  Door paid{{{"Ore01", 4}}, {{"Ore01", 0}}};
  Wallet({{"Ore01", 0}});
  EXPECT_TRUE(ShowDoor(pop, paid, doorA));
  // Showing a fully paid door only reports it. The open action waits for the first tick and needs
  // no flight to land.
  EXPECT_EQ(paid.opened, 0);
  Seconds(MaterialLockPop::kFirstInterval + 0.01f);
  EXPECT_EQ(paid.opened, 1);
  EXPECT_TRUE(flights.empty());
}

TEST_F(CostPanelTest, ThePanelStaysOverItsDoorAsTheCameraMoves) {
  MaterialLockPop& pop = Panel(ElementType::Door);
  engine::Camera& cam = g.world->CreateObject("Camera").AddComponent<engine::Camera>();
  cam.transform().SetPosition(engine::Vec3(0, 10, -10));
  cam.transform().LookAt(engine::Vec3(0));
  Door door{{{"Ore01", 4}}, {{"Ore01", 4}}};
  pop.onShow(&door.cost, &door.left, &doorA, &cam, [] {}, &doorA.transform(), nullptr);
  // Works out the expected place anew at each call: world to camera pixels, scaled to the canvas's
  // screen size, then to canvas units plus the panel's offset.
  auto over = [&] {
    const engine::Vec3 p = cam.WorldToScreenPoint(doorA.transform().position());
    const engine::Canvas& c = *pop.rectTrans->canvas();
    const engine::Vec2 px(p.x / cam.viewportWidth() * c.screenSize().x, p.y / cam.viewportHeight() * c.screenSize().y);
    return c.ScreenToCanvas(px) + pop.offset;
  };
  // Read before any step has run, so the panel must already be in place when onShow returns.
  const engine::Vec2 before = pop.rectTrans->CanvasPosition();
  EXPECT_NEAR(before.x, over().x, 0.5f);
  EXPECT_NEAR(before.y, over().y, 0.5f);
  cam.transform().SetPosition(engine::Vec3(3, 10, -10));  // the door drifts left on screen
  Seconds(0.02f);
  const engine::Vec2 after = pop.rectTrans->CanvasPosition();
  // Shows that the panel really moved; agreeing with the formula alone would not prove that the
  // view had changed.
  EXPECT_LT(after.x, before.x - 10);
  EXPECT_NEAR(after.x, over().x, 0.5f);
  EXPECT_NEAR(after.y, over().y, 0.5f);
}

// Stations read their cost from the upgrade table at their level.
class StationPanelTest : public CostPanelTest {
 protected:
  WeaponUpgrade weapons;
  DataManager& data = g.world->CreateObject("DataManager").AddComponent<DataManager>();

  // The row index is the level. Rows 0 and 1 lie on either side of a hundred for the icon test,
  // and row 2, the last, can be paid in a single tick.
  void SetUp() override {
    weapons.weaponUpgradeDatas.resize(3);
    weapons.weaponUpgradeDatas[0].material_list = {{"Ore01", 99}};
    weapons.weaponUpgradeDatas[1].material_list = {{"Ore01", 100}};
    weapons.weaponUpgradeDatas[2].material_list = {{"Ore01", 2}};
    data.weaponUpgrade = &weapons;
  }
  int upgrades = 0;
  // Passes no cost or remainder, so the panel reads them from the table at the current weapon
  // level. The purchase action raises that level, which is how the panel comes to find the next
  // row.
  void Show(MaterialLockPop& pop) {
    pop.onShow(nullptr, nullptr, nullptr, nullptr, [this] { ++GameData::Instantce().weapon_lv, ++upgrades; }, nullptr,
               nullptr);
  }
};

TEST_F(StationPanelTest, TheIconMovesBehindCountsOfAHundredOrMore) {
  for (int lv : {0, 1}) {
    SCOPED_TRACE(lv);
    MaterialLockPop& pop = Panel(ElementType::Weapon);
    GameData::Instantce().weapon_lv = lv;
    Show(pop);
    engine::GameObject* item = pop.layout->entry(0);
    auto* count = item->Find("count_lab")->GetComponent<engine::RectTransform>();
    auto* icon = item->Find("Image")->GetComponent<engine::RectTransform>();
    EXPECT_EQ(Label(pop, 0, "count_lab"), lv == 0 ? "99" : "100");
    if (lv == 0) {
      EXPECT_FLOAT_EQ(icon->anchoredPosition.x, MaterialLockPop::kIconX);
    } else {
      // From a hundred up, the icon's place follows from the label: its position plus its width
      // plus the gap.
      EXPECT_FLOAT_EQ(icon->anchoredPosition.x,
                      count->anchoredPosition.x + count->sizeDelta.x + MaterialLockPop::kLabelGap);
      EXPECT_GT(icon->anchoredPosition.x, MaterialLockPop::kIconX);
    }
    pop.onHide();
  }
}

TEST_F(StationPanelTest, AStationPaysUpAndAtItsTopLevelShowsMaxAndBuysNothing) {
  MaterialLockPop& pop = Panel(ElementType::Weapon);
  pop.Init();
  GameData::Instantce().weapon_lv = 2;
  Wallet({{"Ore01", 9}});
  Show(pop);
  EXPECT_FALSE(pop.isMax);
  EXPECT_EQ(Label(pop, 0, "count_lab"), "2");  // stations show what is still needed
  // One tick at 0.15 s takes both units, 9 to 7. The level only rises to 3 when they land.
  Seconds(0.2f);
  LandAll();
  EXPECT_EQ(upgrades, 1);
  EXPECT_EQ(Held("Ore01"), 7);

  // Level 3 has no row: the panel shows MAX and the purchase does nothing.
  EXPECT_TRUE(pop.isMax);
  EXPECT_TRUE(pop.MAX->activeSelf());
  EXPECT_FALSE(pop.layout->gameObject().activeSelf());
  // Set by hand, with seven units still held, so a shortage of ore cannot explain the unchanged
  // counts below.
  pop.is_enough = true;
  pop.upGradeClick();
  Seconds(1);
  EXPECT_EQ(upgrades, 1);
  EXPECT_EQ(Held("Ore01"), 7);
}

}  // namespace
}  // namespace game

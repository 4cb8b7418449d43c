// Doors in the real game scene: the character walking in and paying, what opening does
// to walls, smoke and bound doors, what a restart remembers, and the visits in between.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "game/core/game_data.h"
#include "game/core/local_strongth.h"
#include "game/map/door_view.h"
#include "game/map/map_model.h"
#include "game/map/map_view.h"
#include "game/map/wall.h"
#include "game/mining/node_pool.h"
#include "game/player/autoplayer_pay.h"
#include "game/player/player_controller.h"
#include "game/progression/guide_controller.h"
#include "game/ui/material_lock_pop.h"
#include "game/ui/popup_controller.h"
#include "game/ui/widgets/template_list.h"
#include "game_fixture.h"

namespace game {
namespace {

using engine::GameObject;

// Plays doors in the loaded game scene and checks what opening or part payment does to the door,
// its walls, the object pools, the panel and the stored record. A test calls Start first, since
// the other helpers read singletons that the running scene fills. From there it either funds the
// wallet and places the character at a door, or opens a door directly, and steps frames until the
// effect is due. A restart replaces the world, so door pointers taken before it are dead and the
// door is looked up again by its id.
class DoorTest : public ::testing::Test {
 protected:
  testing::GameFixture g;

  // The level is stored before the scene loads, so that the game starts on it. One frame is not
  // enough to be playing, hence the wait for the Start state.
  void Start(int level) {
    LocalStrongth::SetItem("level", level);
    g.StartGame(1);
    RunUntil([] { return GameData::Instantce().gmaeState == GmaeState::Start; });
  }
  // Steps frames until done() holds or the time runs out; the default 10 s is 600 frames. The
  // condition is tested before each frame, so one that already holds costs none.
  template <class Done>
  void RunUntil(Done done, float seconds = 10) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) g.Frames(1);
    ASSERT_TRUE(done());
  }
  void Seconds(float s) { g.Frames(static_cast<int>(std::lround(s * 60))); }

  // Skips entries whose object is gone and gives null when no door is left.
  static DoorView* FirstDoor() {
    for (const auto& [id, ref] : MapModel::Instantce().door_id_list)
      if (GameObject* obj = ref.Get()) return obj->GetComponent<DoorView>();
    return nullptr;
  }
  // Gives null for an unknown id or a destroyed door, but still finds an opened one, which is
  // merely inactive.
  static DoorView* DoorById(const std::string& id) {
    const MapModel::ObjectRef* ref = MapModel::Instantce().door_id_list.Find(id);
    return ref && ref->Get() ? (*ref)->GetComponent<DoorView>() : nullptr;
  }
  // Counts pieces that exist and are active. An unknown wall also gives 0, so a test should see a
  // count above 0 before it takes 0 as fallen.
  static size_t StandingPieces(const std::string& wall) {
    const auto* pieces = MapModel::Instantce().wall_id_obj_list.Find(wall);
    if (!pieces) return 0;
    return static_cast<size_t>(std::count_if(pieces->begin(), pieces->end(), [](const auto& p) {
      return p.Get() && p->activeInHierarchy();
    }));
  }
  // Finds the panel whether or not it is showing; visibility has to be asked separately.
  static MaterialLockPop* Panel() {
    const PopupData* d = PopupController::Instantce().popupView()->win_pop_list.Find(PopupTag::MaterialLockPop);
    return d && d->obj.Get() ? d->obj->GetComponent<MaterialLockPop>() : nullptr;
  }
  // Sets the wallet rather than adding to it, and divides in whole numbers: a price of 5 with
  // share 2 leaves 2 in the wallet.
  static void Fund(const DoorView& door, int share = 1) {
    for (const ConsumeMaterial& m : door.consumeMaterials) GameData::Instantce().current_data[m.id] = m.count / share;
  }
  static void StandAt(const DoorView& door) {
    GameObject* player = PlayerController::Instantce().player();
    ASSERT_NE(player, nullptr);
    // The spot is given in the door's own space, so it lies in front of the door however the door
    // is turned.
    player->transform().SetPosition(
        door.transform().TransformPoint(engine::Vec3(0, 0, -AutoplayerPay::kStandInFront)));
  }
  static void WalkAway() {
    PlayerController::Instantce().player()->transform().SetPosition(engine::Vec3(0, 0, -30));
  }
};

TEST_F(DoorTest, ADoorPaidInFullOpensFellsItsWallsAndIsRememberedAboveLevelOne) {
  for (int level : {1, 2}) {
    SCOPED_TRACE(level);
    if (level == 2) g.Restart();
    Start(level);
    DoorView* door = FirstDoor();
    ASSERT_NE(door, nullptr);
    // The id and the wall name are copied because the restart below destroys the door that holds
    // them.
    const std::string id = door->door_id;
    ASSERT_FALSE(door->bind_wall_id_list.empty());
    const std::string wall = door->bind_wall_id_list[0];
    const size_t pieces = StandingPieces(wall);
    ASSERT_GT(pieces, 0u);

    Fund(*door);
    StandAt(*door);
    RunUntil([] { return PopupController::Instantce().GetWinPopActiveByTag(PopupTag::MaterialLockPop); }, 1);
    EXPECT_EQ(Panel()->follow_obj.Get(), &door->gameObject());
    // The names read backwards: is_locked becomes true when the door opens, lock_door lists opened
    // doors, and unlockDoorList holds those still to be opened.
    RunUntil([door] { return door->is_locked; }, 20);
    EXPECT_FALSE(door->gameObject().activeSelf());
    EXPECT_EQ(NodePool::instance->StoredCount(DoorOpening::kPoolKey), 0u);  // the opening plays
    EXPECT_EQ(GameData::Instantce().lock_door, std::vector<std::string>{id});
    EXPECT_EQ(MapModel::Instantce().unlockDoorList.Find(id), nullptr);
    Seconds(Wall::kFallSeconds + 0.2f);
    EXPECT_EQ(StandingPieces(wall), 0u);
    // Every piece of the wall ends up in the pool. The equality also means that no other wall
    // fell.
    EXPECT_EQ(NodePool::instance->StoredCount(Wall::kFallenPoolKey), pieces);
    EXPECT_EQ(NodePool::instance->StoredCount(DoorOpening::kPoolKey), 1u);  // and is put away
    EXPECT_FALSE(PopupController::Instantce().GetWinPopActiveByTag(PopupTag::MaterialLockPop));
    for (const ConsumeMaterial& m : door->consumeMaterials) EXPECT_EQ(*GameData::Instantce().current_data.Find(m.id), 0);
    // The opening is written to the store above level 1 alone, which is why the second start below
    // differs by level.
    EXPECT_EQ(LocalStrongth::HasKey("lock_door"), level > 1);

    // A second start of the game: level 1 stands again, level 2 stays open without walls.
    g.Restart();
    Start(level);
    DoorView* again = DoorById(id);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->gameObject().activeSelf(), level == 1);
    EXPECT_EQ(again->is_locked, level > 1);
    EXPECT_EQ(StandingPieces(wall) > 0, level == 1);
  }
}

TEST_F(DoorTest, AHalfPaidDoorShowsWhatIsLeftAndNoPanelShowsAtGuideStep41) {
  Start(1);
  DoorView* door = FirstDoor();
  ASSERT_NE(door, nullptr);
  Fund(*door, 2);
  StandAt(*door);
  Seconds(8);  // pays what the wallet holds, about half
  WalkAway();
  Seconds(0.5f);
  EXPECT_FALSE(PopupController::Instantce().GetWinPopActiveByTag(PopupTag::MaterialLockPop));
  ASSERT_FALSE(door->is_locked);
  // The door keeps what is still owed, not what was paid: for a price of 5 the wallet held 2, so 3
  // remain.
  for (size_t i = 0; i < door->consumeMaterials.size(); ++i)
    EXPECT_EQ(door->now_consumeMaterials[i].count,
              door->consumeMaterials[i].count - door->consumeMaterials[i].count / 2);

  StandAt(*door);
  Seconds(0.2f);
  MaterialLockPop* pop = Panel();
  ASSERT_TRUE(pop->gameObject().activeSelf());
  // The label shows the amount paid, 2 in that example, and not the 3 still owed. The wallet is
  // empty by now, so this visit cannot change it.
  const auto& paid = pop->layout->entry(0)->Find("count_lab")->GetComponent<engine::Text>()->text();
  EXPECT_EQ(paid, std::to_string(door->consumeMaterials[0].count / 2));
  WalkAway();
  Seconds(0.2f);

  GuideModel::Instantce().guide_step = DoorView::kNoPanelGuideStep;
  StandAt(*door);
  // The visit before showed the panel within 0.2 s, so 0.5 s without one means the guide step
  // holds it back.
  Seconds(0.5f);
  EXPECT_FALSE(PopupController::Instantce().GetWinPopActiveByTag(PopupTag::MaterialLockPop));
}

TEST_F(DoorTest, BoundDoorsOpenEachOnceEvenInACycleAndUnplacedSmokeIsSkipped) {
  Start(1);
  MapView* view = MapModel::Instantce().mapView.Get();
  LevelTable table;
  LevelData& data = table.levelDatas.emplace_back();
  // Each door names the other as its bound door, which makes the cycle, and each has a wall of its
  // own.
  data.doorDatas = {{"d1", "d2", "w1", {5, 0, 5}, {{"Ore01", 5}}}, {"d2", "d1", "w2", {6, 0, 8}, {{"Ore01", 7}}}};
  data.wallDatas = {{"w1", {0, 0, 0}, {4, 0, 0}}, {"w2", {0, 0, 2}, {0, 0, 6}}};
  BlockDataArr grid;
  grid.width = grid.height = 12;
  grid.bridge_pos = {0, 6};
  grid.block_arr = grid.hp_data_arr = std::vector<std::vector<int>>(12, std::vector<int>(12, 0));
  grid.block_arr[0][6] = 47;
  view->clearMap();
  g.Frames(1);
  MapModel::Instantce().levelMapDatas = {grid};
  view->levelTable = &table;
  view->wall_len = 2;
  // Cleared so that the list can be compared whole after the opening.
  GameData::Instantce().lock_door.clear();
  view->BuildLevelNow(1);
  // The wall is 4 long with pieces 2 apart, so they stand at 0, 2 and 4.
  ASSERT_EQ(StandingPieces("w1"), 3u);

  DoorView* d1 = DoorById("d1");
  ASSERT_NE(d1, nullptr);
  d1->bind_smoke_id_list = {"no_such_smoke"};
  // Opening d1 opens d2, which points back to d1; that one is already open, so the chain ends
  // there. The unknown smoke id must not stop it.
  d1->LockDoor(true);
  EXPECT_EQ(GameData::Instantce().lock_door, (std::vector<std::string>{"d1", "d2"}));
  EXPECT_TRUE(MapModel::Instantce().unlockDoorList.size() == 0);
  d1->LockDoor(true);  // already open: nothing again
  EXPECT_EQ(GameData::Instantce().lock_door.size(), 2u);
  // One stored object for each door; a repeated opening of d1 would have raised the count.
  EXPECT_EQ(NodePool::instance->StoredCount("door_door"), 2u);
  Seconds(Wall::kFallSeconds + 0.2f);
  EXPECT_EQ(StandingPieces("w1"), 0u);
  // The test never opened d2 itself, so w2 falls through the binding alone.
  EXPECT_EQ(StandingPieces("w2"), 0u);
}

}  // namespace
}  // namespace game

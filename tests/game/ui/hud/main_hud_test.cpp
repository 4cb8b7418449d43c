// The main HUD in the real game scene: the wallet box's order, the progress bar and its
// portal icon, the map-clearing button with its video, the sound setting, the developer
// strip, and a layout that keeps off the joystick's half of the screen at phone sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "game/core/data_manager.h"
#include "game/core/game_data.h"
#include "game/core/tables/ore_table.h"
#include "game/core/tables/table_records.h"
#include "game/core/game_session.h"
#include "game/progression/guide_controller.h"
#include "game/map/map_controller.h"
#include "game/mining/mining_block.h"
#include "game/services/toast.h"
#include "game/ui/art/hud_art.h"
#include "game/ui/main_ui_controller.h"
#include "game/ui/sound_manager.h"
#include "game/ui/widgets/template_list.h"
#include "game/ui/widgets/widgets.h"
#include "services/services_fixture.h"

namespace game {
namespace {

// Ores are numbered from 1 to this. It is also the number of amounts SetWallet() reads and of
// wallet chips the layout test expects.
constexpr int kOreKinds = 16;

// Pads to two digits: 9 gives Ore09 and 10 gives Ore10.
std::string OreId(int n) { return (n < 10 ? "Ore0" : "Ore") + std::to_string(n); }

struct HudFixture : testing::ServicesFixture {
  engine::AudioMixer mixer{8000};
  engine::NullAudioDevice device{mixer};
  engine::UiSystem* ui = nullptr;
  MainUiView* view = nullptr;

  // The audio and UI systems and the developer setting are in place before StartGame(), because
  // the scene it builds uses them.
  explicit HudFixture(bool developer = false) {
    world->AddSystem<engine::AudioSystem>(*world, mixer, &device);
    ui = &world->AddSystem<engine::UiSystem>(*world);
    session->SetDeveloper(developer);
    StartGame(1);
    // Runs frames until play has begun, but at most 600, so a start that hangs fails the test
    // instead of blocking it. The view may then be null, which is why each test asserts it first.
    for (int i = 0; i < 600 && GameData::Instantce().gmaeState != GmaeState::Start; ++i) Frames(1);
    view = MainUiController::Instantce().mainUiView();
  }
  // Members of this struct are destroyed before those of the base, so without the explicit reset
  // the world would outlive the mixer its audio system refers to.
  ~HudFixture() { world.reset(); }  // sources go before the mixer

  widgets::TemplateList& wallet() const { return *view->currentLayout.Get(); }
  // Sets the wallet and rebuilds the box as set-up does.
  void SetWallet(const std::vector<int>& amounts) {
    // amounts must hold kOreKinds values; OreNN reads index NN - 1, so Ore03 takes amounts[2].
    auto& data = GameData::Instantce().current_data;
    for (int n = 1; n <= kOreKinds; ++n) data[OreId(n)] = amounts[size_t(n - 1)];
    view->InitCurrentBox();
  }
  // The place among the siblings, counting hidden entries too, or -1 when the ore has no entry.
  int Position(const std::string& id) const {
    engine::GameObject* e = wallet().FindEntry(id);
    return e ? e->transform().GetSiblingIndex() : -1;
  }
  // The ore must have an entry, as the result of FindEntry() is used unchecked.
  std::string Count(const std::string& id) const {
    return wallet().FindEntry(id)->Find("Text")->GetComponent<engine::Text>()->text();
  }
  std::string ProgressText() const { return view->progress_txt->text(); }
  const std::string& PortalSprite() const { return view->progress_portal_image->sprite(); }
  int BlocksLeft() const {
    int n = 0;
    // Blocks already marked for destruction can still hang under the box, so they are left out;
    // counting them would make a cleared map look full.
    for (engine::Transform* t : MapModel::Instantce().blockBox->transform().children())
      if (!t->gameObject().destroyPending() && t->gameObject().GetComponent<MiningBlock>()) ++n;
    return n;
  }
  // Compares whole ids, so asking for fullClearAd_1 does not also count fullClearAd_10.
  int Events(const std::string& id) const {
    const auto& log = session->analyticsLog();
    return int(std::count(log.begin(), log.end(), id));
  }
};

std::vector<int> AllAmounts(int amount) { return std::vector<int>(kOreKinds, amount); }

TEST(MainHudTest, EmptyOresAreHiddenBehindTheOthers) {
  HudFixture g;
  ASSERT_NE(g.view, nullptr);
  std::vector<int> amounts = AllAmounts(5);
  amounts[2] = amounts[6] = 0;  // Ore03, Ore07
  g.SetWallet(amounts);

  int visible = 0;
  for (size_t i = 0; i < g.wallet().entryCount(); ++i) visible += g.wallet().entry(i)->activeSelf();
  EXPECT_EQ(visible, 14);
  EXPECT_EQ(g.wallet().entryCount(), size_t(kOreKinds));
  for (const char* empty : {"Ore03", "Ore07"}) {
    SCOPED_TRACE(empty);
    EXPECT_FALSE(g.wallet().FindEntry(empty)->activeSelf());
    // The 14 shown entries fill places 0 to 13, which leaves 14 and 15 for the two empty ones, in
    // either order.
    EXPECT_GE(g.Position(empty), 14);
  }
  // The shown ones keep the wallet's order and show their amounts.
  EXPECT_EQ(g.Position("Ore01"), 0);
  // With Ore03 moved to the back the front runs Ore01, Ore02, Ore04, which puts Ore04 at place 2.
  EXPECT_EQ(g.Position("Ore04"), 2);
  EXPECT_EQ(g.Count("Ore16"), "5");

  // A later credit to an empty ore shows it at the front.
  GameData::Instantce().current_data["Ore07"] = 2;
  // The box takes the amount from the wallet data, so the credit has to be written there before
  // this call.
  g.view->UpdateCurrentUi("Ore07");
  EXPECT_TRUE(g.wallet().FindEntry("Ore07")->activeSelf());
  EXPECT_EQ(g.Position("Ore07"), 0);
  EXPECT_EQ(g.Count("Ore07"), "2");
}

TEST(MainHudTest, TheOreThatChangedComesFirstUnlessItIsAmongTheFirstThree) {
  struct Case {
    const char* id;
    int from, to;
  };
  // Places 0 to 2 are the first three: an ore at 2 stays, and one at 3 is the nearest that jumps
  // to the front.
  const Case cases[] = {{"Ore12", 5, 0}, {"Ore12", 3, 0}, {"Ore12", 2, 2}, {"Ore05", 0, 0}, {"Ore09", 15, 0}};
  HudFixture g;
  ASSERT_NE(g.view, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " at " + std::to_string(c.from));
    // Rebuilding for each case keeps the order and the 42 of the previous one from carrying over.
    g.SetWallet(AllAmounts(1));
    g.wallet().FindEntry(c.id)->transform().SetSiblingIndex(c.from);
    // Another entry than the changed one. When the ore stays put, this one must not have moved
    // either.
    const std::string neighbour = g.wallet().entry(c.from == 0 ? 1 : 0)->name();
    const int neighbourAt = g.Position(neighbour);
    GameData::Instantce().current_data[c.id] = 42;
    MainUiController::Instantce().UpdateCurrentUi(c.id);
    EXPECT_EQ(g.Position(c.id), c.to);
    EXPECT_EQ(g.Count(c.id), "42");
    if (c.to == c.from) {
      EXPECT_EQ(g.Position(neighbour), neighbourAt);
    }
  }
}

TEST(MainHudTest, PortalIconOpensAboveTheLevelsThreshold) {
  struct Case {
    int level;
    float progress;
    bool open;
  };
  // The comparison is strict: level 2 is still closed at exactly 0.5 and open at 0.51, level 3
  // closed at 0.7 and open at 0.71.
  const Case cases[] = {{2, 0.5f, false}, {2, 0.51f, true}, {3, 0.6f, false},
                        {3, 0.7f, false}, {3, 0.71f, true}, {1, 0.71f, true}};
  HudFixture g;
  ASSERT_NE(g.view, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " at " + std::to_string(c.progress));
    GameData::Instantce().level = c.level;
    // Needed for every case, as it closes the icon and empties the bar. The bar does not go back
    // within a level, so progress from an earlier case would otherwise hold.
    MainUiController::Instantce().StartLevel();
    EXPECT_EQ(g.PortalSprite(), art::kPortalClosed);
    MainUiController::Instantce().UpdateMineProgressBox(c.progress);
    EXPECT_EQ(g.PortalSprite(), c.open ? art::kPortalOpen : art::kPortalClosed);
    EXPECT_EQ(g.view->level_txt->text(), "关卡" + std::to_string(c.level));
    EXPECT_EQ(g.view->piece_lv->text(), "区域" + std::to_string(c.level)) << "the area follows the level";
  }
}

TEST(MainHudTest, TheBarNeverGoesBackWithinALevel) {
  HudFixture g;
  ASSERT_NE(g.view, nullptr);
  MainUiController& hud = MainUiController::Instantce();
  hud.StartLevel();
  EXPECT_EQ(g.ProgressText(), "剩余矿：100%");
  struct Step {
    float progress, shown;
    const char* text;
  };
  // The label shows what is left. 0.8 leaves 20%, the lower 0.6 changes nothing, 0.875 leaves
  // 12.5% and shows 12, and 1.5 is held at 1, which leaves 0%.
  const Step steps[] = {{0.8f, 0.8f, "剩余矿：20%"},
                        {0.6f, 0.8f, "剩余矿：20%"},
                        {0.875f, 0.875f, "剩余矿：12%"},  // the floor, not the nearest
                        {1.5f, 1.f, "剩余矿：0%"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.progress);
    hud.UpdateMineProgressBox(s.progress);
    EXPECT_FLOAT_EQ(g.view->progress->value(), s.shown);
    EXPECT_EQ(g.ProgressText(), s.text);
  }
  // The next level starts empty again, and the portal icon can be moved to the fill.
  hud.StartLevel();
  EXPECT_EQ(g.view->progress->value(), 0.f);
  EXPECT_EQ(g.ProgressText(), "剩余矿：100%");
  hud.UpdateMineProgressBox(0.25f);
  // Returns the current fill and moves the icon to it. The icon's x is negative, a quarter of the
  // bar's length from its anchor.
  EXPECT_FLOAT_EQ(hud.AtOnceLock(), 0.25f);
  EXPECT_FLOAT_EQ(g.view->progress_portal_img->anchoredPosition.x, -0.25f * g.view->barLength);
}

TEST(MainHudTest, ClearButtonHitsEveryBlockAndCountsTheFirstTenInAnalytics) {
  HudFixture g;
  ASSERT_NE(g.view, nullptr);
  engine::LogCapture quiet;
  // Makes sure there is something to clear, or the zero expected later would prove nothing.
  ASSERT_GT(g.BlocksLeft(), 0);
  // Hidden at level start, shown once the portal opens.
  EXPECT_FALSE(g.view->block_clear_btn->activeSelf());
  MainUiController::Instantce().setBlockClearBtnActive(true);
  EXPECT_TRUE(g.view->block_clear_btn->activeSelf());

  // Starts one short of the limit, so the two uses fall on either side of it: the 10th is reported
  // to analytics and the 11th is not.
  g.view->us_screen_clear_count = 9;
  for (int use = 10; use <= 11; ++use) {
    SCOPED_TRACE(use);
    // Calls the handler directly, without a pointer press. The second use finds no block left and
    // still has to count and be stored.
    g.view->ScreenBlockClearClick();
    g.Seconds(1.5);  // the video
    EXPECT_EQ(g.view->us_screen_clear_count, use);
    EXPECT_EQ(g.store->GetInt(kScreenClearCountKey, 0), use);
    EXPECT_EQ(g.BlocksLeft(), 0);
  }
  EXPECT_EQ(g.Events("fullClearAd_10"), 1);
  EXPECT_EQ(g.Events("fullClearAd_11"), 0);

  // The count outlives the session.
  g.Restart();
  g.StartGame(2);
  ASSERT_NE(MainUiController::Instantce().mainUiView(), nullptr);
  // g.view belonged to the scene before Restart(), so the view is fetched again. The 11 can only
  // have come from the store.
  EXPECT_EQ(MainUiController::Instantce().mainUiView()->us_screen_clear_count, 11);
}

TEST(MainHudTest, ASkippedOrMissingVideoClearsNothingAndSaysSo) {
  for (bool skipped : {true, false}) {
    SCOPED_TRACE(skipped ? "skipped" : "no ad ready");
    HudFixture g;
    ASSERT_NE(g.view, nullptr);
    engine::LogCapture quiet;
    // Without a ready ad there is no video to skip; the button has to take the same way out as for
    // a skipped one.
    if (!skipped) g.host->settings().adsReady = false;
    const int blocks = g.BlocksLeft();
    // Toasts from the start of the game may already be listed, so only growth is checked.
    const size_t toasts = ShownToasts().size();
    g.view->ScreenBlockClearClick();
    g.Seconds(0.5);
    // Half a second in, the video is still running, so this cuts it off before the reward is due.
    if (skipped) g.host->SkipVideo();
    g.Seconds(1.5);
    EXPECT_EQ(g.BlocksLeft(), blocks);
    EXPECT_EQ(g.view->us_screen_clear_count, 0);
    // Checks for the key itself: a refused clear must not even write a zero.
    EXPECT_FALSE(g.store->HasKey(kScreenClearCountKey));
    EXPECT_EQ(g.Events("fullClearAd_1"), 0);
    EXPECT_GT(ShownToasts().size(), toasts);
  }
}

TEST(MainHudTest, SoundButtonStoresTheSettingAndStopsAndStartsTheMusic) {
  HudFixture g;
  ASSERT_NE(g.view, nullptr);
  SoundManager* sound = SoundManager::Instantce();
  ASSERT_NE(sound, nullptr);
  engine::AudioSource* bgm = sound->sound_source_list.at(AudioTag::BGM).Get();
  ASSERT_NE(bgm, nullptr);
  ASSERT_TRUE(bgm->isPlaying());
  g.view->soundSettingClick();
  EXPECT_EQ(GameData::Instantce().sound_on, 0);
  // The default of -1 separates a stored 0 from a setting that was never written.
  EXPECT_EQ(g.store->GetInt(kSoundOnKey, -1), 0);
  EXPECT_FALSE(bgm->isPlaying());
  EXPECT_EQ(g.view->sound_btn->sprite(), art::kSoundOff);
  g.view->soundSettingClick();
  EXPECT_EQ(g.store->GetInt(kSoundOnKey, -1), 1);
  EXPECT_TRUE(bgm->isPlaying());
  EXPECT_EQ(g.view->sound_btn->sprite(), art::kSoundOn);
}

TEST(MainHudTest, DeveloperStripCyclesThePlayerSkinsAndShowsOnlyForDevelopers) {
  for (bool developer : {false, true}) {
    HudFixture g(developer);
    ASSERT_NE(g.view, nullptr);
    EXPECT_EQ(g.view->test_layout->activeSelf(), developer);
  }
  HudFixture g(true);
  engine::GameObject* item1 = g.view->test_layout->Find("item1");
  ASSERT_NE(item1, nullptr);
  // The strip wears skins as the skin window does: only held ones show.
  for (auto& [id, skin] : DataManager::Instance->skinTable->skinDatas) skin.time = -1;
  std::vector<std::string> worn;
  // Ten skins and one more press: the first gives 1001, the tenth 1010, and the eleventh wraps
  // round to 1001.
  for (int press = 0; press < 11; ++press) {
    g.view->ItemClick(*item1);
    worn.push_back(GameData::Instantce().player_skin_id);
  }
  std::vector<std::string> want;
  for (int id = 1001; id <= 1010; ++id) want.push_back(std::to_string(id));
  want.push_back("1001");
  EXPECT_EQ(worn, want);
}

TEST(MainHudTest, ClearButtonPopsWhenPressedAndItsClickAsksForAVideo) {
  HudFixture g;
  ASSERT_NE(g.view, nullptr);
  engine::LogCapture quiet;
  MainUiController::Instantce().setBlockClearBtnActive(true);
  // The level's fade-in takes presses until it is gone.
  MapView* map = MapModel::Instantce().mapView.Get();
  ASSERT_NE(map, nullptr);
  // Also capped at 600 frames. A press made while the mask is up would never reach the button.
  for (int i = 0; i < 600 && map->blackMask->activeSelf(); ++i) g.Frames(1);
  // The tutorial's first step leaves only the joystick's zone pressable: past it.
  GuideController::Instantce().ShowGuideByStep(2);
  engine::GameObject& btn = *g.view->block_clear_btn.Get();
  const engine::Vec2 at = btn.GetComponent<engine::RectTransform>()->ScreenRect().center();
  // Starting the game may already have made requests, so the click is judged by the growth of this
  // count.
  const size_t requests = g.host->requests().size();
  g.ui->HandlePointer({0, engine::PointerPhase::Down, at});
  // Long enough for the pop to show: the button must have grown by more than 5% while still held.
  g.Seconds(0.14);
  EXPECT_GT(btn.transform().localScale().x, 1.05f);
  g.ui->HandlePointer({0, engine::PointerPhase::Up, at});
  EXPECT_GT(g.host->requests().size(), requests);  // the video was asked for
  // The scale has to settle back to exactly 1 after release, or repeated presses would leave the
  // button enlarged.
  g.Seconds(0.3);
  EXPECT_FLOAT_EQ(btn.transform().localScale().x, 1.f);
}

// Every shown HUD node (the developer strip too) stays on screen and above the joystick's
// lower half, at the phone sizes a player has and in a wide window; wallet entries never
// overlap.
TEST(MainHudTest, LayoutFitsPhoneScreensAndKeepsOffTheLowerHalf) {
  struct Screen {
    int w, h;
  };
  for (const Screen s : {Screen{540, 960}, Screen{540, 1200}, Screen{1080, 2520}, Screen{1280, 720}}) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    HudFixture g(true);
    ASSERT_NE(g.view, nullptr);
    g.ui->SetScreenSize(s.w, s.h);
    // Five digits in every chip give the widest texts, and no amount is zero, so all 16 chips are
    // shown and take up room.
    g.SetWallet(AllAmounts(99999));
    MainUiController::Instantce().setBlockClearBtnActive(true);
    g.Frames(1);
    // Node corners are in canvas units, so the screen's width in pixels is divided by the canvas
    // scale before the two are compared.
    const float canvasW = float(s.w) / g.ui->canvasScale();
    std::vector<engine::Rect> chips;  // pressable nodes and wallet chips
    std::vector<engine::GameObject*> todo = {g.world->Find("game/MainUiView/HudCanvas")};
    ASSERT_NE(todo[0], nullptr);
    int checked = 0;
    while (!todo.empty()) {
      engine::GameObject* obj = todo.back();
      todo.pop_back();
      // Skipped before its children are added, so everything under a hidden node is left out as
      // well.
      if (!obj->activeInHierarchy()) continue;
      for (engine::Transform* t : obj->transform().children()) todo.push_back(&t->gameObject());
      auto* rt = obj->GetComponent<engine::RectTransform>();
      // Nodes without a graphic draw nothing and are not measured, but their children are already
      // on the list.
      if (!rt || !obj->GetComponent<engine::Graphic>()) continue;
      engine::Vec2 c[4];
      rt->GetWorldCorners(c);
      SCOPED_TRACE(obj->name());
      // The canvas is taken as 1334 units high with y pointing up, so nothing may reach below
      // 600.3. Corner 0 is the lower left one and corner 2 the upper right.
      EXPECT_GE(c[0].y, 1334 * 0.45f);
      EXPECT_LE(c[2].y, 1334 + 0.5f);
      EXPECT_GE(c[0].x, -0.5f);
      EXPECT_LE(c[2].x, canvasW + 0.5f);
      ++checked;
      // Wallet chips and everything pressable must not cover one another.
      if (obj->name() == "Bg" || obj->GetComponent<engine::Button>())
        chips.push_back({c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y});
    }
    // Guards against a walk that finds almost nothing and so passes without checking the layout.
    EXPECT_GT(checked, 40);
    // 16 + 3 + 11 = 30 nodes. A new button on the HUD changes this count and has to be added here.
    ASSERT_EQ(chips.size(), size_t(kOreKinds + 3 + 11));  // sound, skin, clear, developer strip
    for (size_t i = 0; i < chips.size(); ++i)
      for (size_t j = i + 1; j < chips.size(); ++j) {
        const engine::Rect &a = chips[i], &b = chips[j];
        // Two rectangles are apart when one ends before the other begins on either axis. The 0.01
        // lets edges that just touch pass despite rounding.
        const bool apart = a.x + a.width <= b.x + 0.01f || b.x + b.width <= a.x + 0.01f ||
                           a.y + a.height <= b.y + 0.01f || b.y + b.height <= a.y + 0.01f;
        EXPECT_TRUE(apart) << "nodes " << i << " and " << j;
      }
  }
}

// The ore icons' coverage (alpha) of one sprite, thresholded: its outline, colour aside.
std::vector<bool> Silhouette(const engine::SpriteAtlas& atlas, const std::string& name) {
  // A name the atlas lacks gives an empty result, which the caller asserts against.
  const engine::Sprite* s = atlas.Get(atlas.Find(name));
  std::vector<bool> out;
  if (!s) return out;
  const engine::TextureImage& tex = atlas.texture();
  // Walks the sprite's rectangle inside the shared texture row by row. Pixels take four bytes with
  // alpha last, hence * 4 + 3, and an alpha above 160 of 255 counts as covered.
  for (int y = 0; y < s->height; ++y)
    for (int x = 0; x < s->width; ++x)
      out.push_back(tex.pixels[(size_t(s->y + y) * size_t(tex.width) + size_t(s->x + x)) * 4 + 3] > 160);
  return out;
}

TEST(HudArtTest, EveryOreHasItsOwnOutlineSoColourIsNotNeeded) {
  HudFixture g;
  ASSERT_NE(g.view, nullptr);
  const engine::SpriteAtlas& atlas = g.ui->sprites();
  std::vector<std::string> sprites;
  // Names come from the ore table, so the shapes compared are the ones its definitions give for
  // the HUD.
  for (int n = 1; n <= kOreKinds; ++n)
    sprites.push_back(DataManager::Instance->oreTable->definitionsDictionary.Find(OreId(n))->hudSprite);
  std::vector<std::vector<bool>> shapes;
  for (const std::string& sprite : sprites) {
    SCOPED_TRACE(sprite);
    EXPECT_TRUE(art::IsOreShape(sprite.c_str()));
    shapes.push_back(Silhouette(atlas, sprite));
    ASSERT_FALSE(shapes.back().empty());
  }
  // Any two outlines overlap in at most 80 % of what they cover together.
  for (size_t i = 0; i < shapes.size(); ++i)
    for (size_t j = i + 1; j < shapes.size(); ++j) {
      // Entry k marks the same spot in both outlines only if the sprites match in size, so pairs
      // with different pixel counts are passed over.
      if (shapes[i].size() != shapes[j].size()) continue;
      size_t both = 0, either = 0;
      for (size_t k = 0; k < shapes[i].size(); ++k) {
        both += shapes[i][k] && shapes[j][k];
        either += shapes[i][k] || shapes[j][k];
      }
      // Shared area over joint area: 60 pixels in common out of 100 covered gives 0.6 and passes,
      // while 80 out of 100 fails.
      EXPECT_LT(double(both) / double(either), 0.8) << sprites[i] << " and " << sprites[j];
    }
  for (const char* icon : {art::kPortalOpen, art::kPortalClosed, art::kSoundOn, art::kSoundOff, art::kShakeOn,
                           art::kShakeOff, "pick_0", "pick_6", "weapon_4", "helper_5"})
    EXPECT_GE(atlas.Find(icon), 0) << icon;
}

}  // namespace
}  // namespace game

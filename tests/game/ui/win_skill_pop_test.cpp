// The skill choice window on the real game scene, pressed through the pointer: the first
// offer's hint, what each card offers for a given set of slots, taking, replacing and giving
// up, and the bot's choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/core/game_data.h"
#include "game/core/local_strongth.h"
#include "game/core/tables/table_records.h"
#include "game/player/autoplayer.h"
#include "game/player/autoplayer_skills.h"
#include "game/skills/skill_controller.h"
#include "game/ui/popup_controller.h"
#include "game/ui/popups/win_skill_pop.h"
#include "services/services_fixture.h"

namespace game {
namespace skill_pop_test {

using testing::ServicesFixture;

// Caps each of the two waits in the fixture's constructor separately, so a start that never comes
// ends after at most 1200 frames instead of hanging.
constexpr int kSkillPopStartFrames = 600;
constexpr int kTapFinger = 3;
constexpr float kFlightSeconds = 0.7f;  // the card grows, then flies to its slot
constexpr float kHintSeconds = 1.1f;    // the hint's delay and its hole closing
constexpr float kCreditSeconds = 0.8f;  // an ore burst reaches the wallet
// What one payout adds for a single ore kind. The tests use it as a divisor, because they see only
// the wallet's total and not how many kinds were paid.
constexpr int kRewardPerKind = WinSkillPop::kRewardPickups * WinSkillPop::kRewardValue;

using Slots = std::vector<std::pair<SkillTag, int>>;

// Brings the game to the point where a window can be offered and pressed: both systems exist
// before StartGame, then frames run until play has started and the black mask is gone. Tests set
// the slots, open the window with a chosen offer, tap nodes, and read slots, wallet and analytics
// back. The game's models are reached through Instantce, so changes carry over between the cases
// of one test.
struct SkillPopWorld : ServicesFixture {
  SkillPopWorld() {
    world->AddSystem<engine::UiSystem>(*world);
    world->AddSystem<engine::Input>(*world);
    StartGame();
    for (int i = 0; i < kSkillPopStartFrames && GameData::Instantce().gmaeState != GmaeState::Start; ++i) Frames(1);
    const engine::GameObject* fade = world->Find("game/MapView/BlackMaskCanvas/blackMask");
    // The fade is waited out after the start state, not with it. A missing node skips this wait.
    for (int i = 0; i < kSkillPopStartFrames && fade && fade->activeSelf(); ++i) Frames(1);
  }
  // Overwrites every slot, so nothing from an earlier case remains: {{JS, 1}} becomes JS 1, Enemy
  // 0, Enemy 0. Enemy with level 0 stands for an empty slot, and entries beyond the model's slots
  // are ignored. UpdateSkillLevel comes last, once tags and levels agree.
  void SetSlots(const Slots& slots) {
    SkillModel& m = SkillModel::Instantce();
    for (size_t i = 0; i < m.Equipment_skill_list().size(); ++i) {
      m.Equipment_skill_list()[i] = i < slots.size() ? slots[i].first : SkillTag::Enemy;
      m.Equipment_skill_lv()[i] = i < slots.size() ? slots[i].second : 0;
    }
    m.UpdateSkillLevel();
  }
  // Returns empty slots too, so an expected list must spell out its {Enemy, 0} entries to compare
  // equal.
  Slots GetSlots() {
    SkillModel& m = SkillModel::Instantce();
    Slots out;
    for (size_t i = 0; i < m.Equipment_skill_list().size(); ++i)
      out.emplace_back(m.Equipment_skill_list()[i], m.Equipment_skill_lv()[i]);
    return out;
  }
  // Opens the window with `offer`; unless `freshSave`, the first-time hint counts as seen.
  WinSkillPop* Open(const std::vector<SkillTag>& offer, bool freshSave = false) {
    // With freshSave the key is left as it is, not erased. A second fresh open in the same test
    // therefore still finds the key that the first one stored.
    if (!freshSave) LocalStrongth::SetItem(WinSkillPop::kGuideKey, "1");
    // A refused offer gives nullptr, which callers assert on before touching the cards.
    if (!OfferSkillPackage(offer)) return nullptr;
    WinSkillPop* pop = PopupController::Instantce().popupView()->win_pop_list.Find(PopupTag::WinSkillPop)->obj->GetComponent<WinSkillPop>();
    Seconds(0.5);  // the pop settles
    return pop;
  }
  // A touch on the node's place on screen, as a finger would.
  void Tap(const engine::GameObject* node) {
    // A fatal assertion in a helper leaves only the helper: the failure is recorded, but the
    // calling test runs on.
    ASSERT_NE(node, nullptr);
    // The place is read at the moment of the tap, so a node that has moved is pressed where it is
    // now.
    const engine::Vec2 at = node->GetComponent<engine::RectTransform>()->ScreenRect().center();
    engine::Input& in = *world->GetSystem<engine::Input>();
    in.PointerDown(kTapFinger, at);
    // Down and up each get a frame of their own, so one tap also moves the game on by two frames.
    Frames(1);
    in.PointerUp(kTapFinger, at);
    Frames(1);
  }
  engine::GameObject* Button(WinSkillPop& pop, int card) { return pop.cards[static_cast<size_t>(card)]->button.Get(); }
  // Tells whether the window is up; the overload that takes an offer is the one that opens it.
  bool Open() const { return PopupController::Instantce().GetWinPopActiveByTag(PopupTag::WinSkillPop); }
  // Counts exact matches over the whole session log, so a test that repeats an id must compare
  // with an earlier count.
  int Sent(const std::string& id) {
    const auto& log = session->analyticsLog();
    return static_cast<int>(std::count(log.begin(), log.end(), id));
  }
  int WalletTotal() {
    int n = 0;
    for (const auto& [ore, amount] : GameData::Instantce().current_data) n += amount;
    return n;
  }
};

// An empty reference reads as an empty string, so a missing text fails the comparison instead of
// crashing the test.
std::string Label(const engine::WeakRef<engine::Text>& t) { return t ? t->text() : std::string(); }

TEST(WinSkillPopTest, FirstOfferShowsLTGMInTheMiddleAndWaitsForTheHint) {
  SkillPopWorld g;
  ASSERT_FALSE(LocalStrongth::HasKey(WinSkillPop::kGuideKey)) << "a fresh save";
  WinSkillPop* pop = g.Open({SkillTag::QLYJ, SkillTag::JS, SkillTag::LTGM}, /*freshSave=*/true);
  ASSERT_NE(pop, nullptr);
  // The offer was QLYJ, JS, LTGM. The hint overwrites the middle entry, so JS is lost and the LTGM
  // in third place stays.
  EXPECT_EQ(pop->skillTags, (std::vector<SkillTag>{SkillTag::QLYJ, SkillTag::LTGM, SkillTag::LTGM}))
      << "LTGM in the middle even when that shows it twice";
  EXPECT_EQ(pop->cards[1]->skillTag, SkillTag::LTGM);
  // The key is stored when the hint appears, before any card is taken.
  EXPECT_TRUE(LocalStrongth::HasKey(WinSkillPop::kGuideKey));
  EXPECT_TRUE(pop->guideBox->activeSelf());
  EXPECT_GT(pop->guide_mask->transform().localScale().x, 1.f) << "the hole is still closing";
  g.Tap(g.Button(*pop, 1));
  EXPECT_EQ(g.GetSlots()[0].first, SkillTag::Enemy);
  // Waits longer than a flight, because a card wrongly taken by the early tap would still leave
  // the window open until it landed.
  g.Seconds(kFlightSeconds + 0.1);
  EXPECT_TRUE(g.Open()) << "no card is taken before the hint has closed";

  g.Seconds(kHintSeconds);
  EXPECT_FLOAT_EQ(pop->guide_mask->transform().localScale().x, 1.f);
  EXPECT_TRUE(pop->guide_finger->activeSelf());
  // Card 0 lies outside the hint's hole. is_click staying true shows that the window still accepts
  // a choice, which the next tap on the middle card then makes.
  g.Tap(g.Button(*pop, 0));
  EXPECT_TRUE(pop->is_click) << "the veil keeps the other cards from the press";
  g.Tap(g.Button(*pop, 1));
  g.Seconds(kFlightSeconds + 0.1);
  EXPECT_FALSE(g.Open());
  EXPECT_EQ(g.GetSlots()[0], (std::pair{SkillTag::LTGM, 1}));

  // Only once per save.
  pop = g.Open({SkillTag::QLYJ, SkillTag::JS, SkillTag::WD}, /*freshSave=*/true);
  EXPECT_EQ(pop->skillTags, (std::vector<SkillTag>{SkillTag::QLYJ, SkillTag::JS, SkillTag::WD}));
  EXPECT_FALSE(pop->guideBox->activeSelf());
  EXPECT_TRUE(pop->is_click);
}

TEST(WinSkillPopTest, EachCardOffersWhatTheSlotsAllow) {
  SkillPopWorld g;
  // Read from the skill data rather than written as a number, so the top-level case follows the
  // tables when they change.
  const int top = SkillController::TopLevel(SkillTag::QLYJ);
  ASSERT_GT(top, 1);
  struct Case {
    const char* name;
    Slots slots;
    SkillTag card;
    // The slot the card will act on: the first free one, or the one already holding the skill.
    // With QLYJ in slot 0, JS gets 1; with JS in 0 and QLYJ in 1, QLYJ also gets 1. A replacement
    // has -1, since the player has yet to pick.
    int click_type, equip_index;
    const char* label;
    bool isNew, isUp;
  };
  const Case cases[] = {
      {"empty slots", {}, SkillTag::JS, SkillCardItem::kTake, 0, "获取", true, false},
      {"first free slot", {{SkillTag::QLYJ, 1}}, SkillTag::JS, SkillCardItem::kTake, 1, "获取", true, false},
      {"equipped below the top", {{SkillTag::QLYJ, 1}, {SkillTag::JS, 2}}, SkillTag::JS, SkillCardItem::kTake, 1,
       "升级", false, true},
      {"full, equipped: a level-up", {{SkillTag::QLYJ, 1}, {SkillTag::JS, 2}, {SkillTag::WD, 1}}, SkillTag::JS,
       SkillCardItem::kTake, 1, "升级", false, true},
      {"full, not equipped: a replacement", {{SkillTag::QLYJ, 1}, {SkillTag::JS, 2}, {SkillTag::WD, 1}},
       SkillTag::LTGM, SkillCardItem::kReplace, -1, "替换", true, false},
      {"at the top level", {{SkillTag::JS, 1}, {SkillTag::QLYJ, top}}, SkillTag::QLYJ, SkillCardItem::kTopLevel, 1,
       "领取矿石", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g.SetSlots(c.slots);
    // The card under test comes first. SYJB and TJSB appear in no case's slots, so they never
    // duplicate an equipped skill.
    WinSkillPop* pop = g.Open({c.card, SkillTag::SYJB, SkillTag::TJSB});
    ASSERT_NE(pop, nullptr);
    const SkillCardItem& card = *pop->cards[0];
    EXPECT_EQ(card.click_type, c.click_type);
    EXPECT_EQ(card.equip_index, c.equip_index);
    EXPECT_EQ(Label(card.btn_txt), c.label);
    EXPECT_EQ(card.new_icon->activeSelf(), c.isNew);
    EXPECT_EQ(card.up_icon->activeSelf(), c.isUp);
    EXPECT_EQ(Label(card.des_txt), SkillController::Skill(c.card)->name);
    // Hides the window without a choice, so the next case starts clean; pressing cancel would pay
    // out ore.
    pop->onHide();
  }
}

TEST(WinSkillPopTest, TakingACardFliesItToItsSlotOnceAndResumesPlay) {
  SkillPopWorld g;
  const int top = SkillController::TopLevel(SkillTag::QLYJ);
  struct Case {
    const char* name;
    Slots before;
    Slots after;
    // Zero means the wallet must stay exactly as it was.
    int pays;  // ore per kind of the level
  };
  const Case cases[] = {
      {"into a free slot", {{SkillTag::JS, 1}}, {{SkillTag::JS, 1}, {SkillTag::QLYJ, 1}, {SkillTag::Enemy, 0}}, 0},
      {"a level-up", {{SkillTag::JS, 1}, {SkillTag::QLYJ, 1}}, {{SkillTag::JS, 1}, {SkillTag::QLYJ, 2}, {SkillTag::Enemy, 0}}, 0},
      {"the top level pays", {{SkillTag::QLYJ, top}}, {{SkillTag::QLYJ, top}, {SkillTag::Enemy, 0}, {SkillTag::Enemy, 0}},
       kRewardPerKind},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g.SetSlots(c.before);
    SkillModel& model = SkillModel::Instantce();
    model.skill_is_cool = false;  // a boost runs: a taken skill starts at once
    // Zeroed so that a positive value afterwards can only come from the restart this case causes.
    model.qlyj_del_time = 0;
    // Counter, log and wallet keep growing over the three cases, so each case measures its own
    // change from these starting values.
    const int counted = model.lv_get_skill_count;
    const int sent = g.Sent("skill_QLYJ");
    const int wallet = g.WalletTotal();
    WinSkillPop* pop = g.Open({SkillTag::QLYJ, SkillTag::SYJB, SkillTag::TJSB});
    ASSERT_NE(pop, nullptr);
    g.Tap(g.Button(*pop, 0));
    g.Tap(g.Button(*pop, 0));  // a second tap while it flies takes nothing more
    EXPECT_TRUE(g.Open()) << "the card is still on its way";
    // Taking a card hides the mask and the other cards at once, while the window itself stays
    // until the card lands.
    EXPECT_FALSE(pop->mask->activeSelf());
    EXPECT_FALSE(pop->cards[1]->gameObject().activeSelf());
    g.Seconds(kFlightSeconds);
    // A third press, after the landing. Together with the one in mid-flight it would show up below
    // as a count above one.
    g.Tap(g.Button(*pop, 0));
    EXPECT_FALSE(g.Open());
    EXPECT_EQ(GameData::Instantce().gmaeState, GmaeState::Start) << "closing resumes play";
    EXPECT_EQ(g.GetSlots(), c.after);
    EXPECT_EQ(model.lv_get_skill_count, counted + 1) << "counts as a skill taken";
    EXPECT_EQ(g.Sent("skill_QLYJ"), sent + 1);
    EXPECT_GT(model.qlyj_del_time, 0) << "equipped skills restart while a boost runs";
    g.Seconds(kCreditSeconds);
    const int kinds = static_cast<int>(GameData::Instantce().current_data.size());
    if (c.pays == 0) {
      EXPECT_EQ(g.WalletTotal(), wallet);
    } else {
      EXPECT_GT(g.WalletTotal(), wallet);
      // The gain is the payout times the number of kinds the level has, so two kinds give 2 *
      // pays. That number is not known here, hence three checks: above zero, a whole multiple, and
      // no more than one payout for each kind in the wallet.
      EXPECT_EQ((g.WalletTotal() - wallet) % c.pays, 0) << "paid once per ore kind of the level, once";
      EXPECT_LE(g.WalletTotal() - wallet, c.pays * kinds);
    }
    // The model outlives this case, so the boost is switched off again.
    model.skill_is_cool = true;
  }
}

TEST(WinSkillPopTest, ReplacingAsksForTheSlotAndBackReturnsToTheCards) {
  SkillPopWorld g;
  // All three slots are full and SYJB is in none of them, which makes card 0 a replacement. JS on
  // card 1 is equipped at index 1, the slot that is checked after pressing it.
  g.SetSlots({{SkillTag::QLYJ, 2}, {SkillTag::JS, 3}, {SkillTag::WD, 1}});
  WinSkillPop* pop = g.Open({SkillTag::SYJB, SkillTag::JS, SkillTag::TJSB});
  ASSERT_NE(pop, nullptr);
  auto title = [&] { return Label(pop->title); };
  EXPECT_EQ(title(), "选择技能");
  // A replacement card opens the slot picker instead of flying off at once.
  g.Tap(g.Button(*pop, 0));
  EXPECT_EQ(title(), "替换技能");
  EXPECT_TRUE(pop->replaceBox->activeSelf());
  EXPECT_FALSE(pop->cancelBtn->activeSelf());
  EXPECT_TRUE(pop->cards[1]->mask_up2->activeSelf()) << "the other cards are dimmed";
  g.Tap(g.Button(*pop, 1));
  EXPECT_EQ(g.GetSlots()[1], (std::pair{SkillTag::JS, 3})) << "cards wait while the slot picker is up";

  g.Tap(pop->replaceBox->Find("BackBtn"));
  EXPECT_EQ(title(), "选择技能");
  EXPECT_FALSE(pop->replaceBox->activeSelf());
  EXPECT_TRUE(pop->cancelBtn->activeSelf());
  EXPECT_FALSE(pop->cards[1]->mask_up2->activeSelf());

  g.Tap(g.Button(*pop, 2));  // TJSB this time
  // The nodes count from 1, so slot2 is index 1: JS at level 3 gives way to TJSB at level 1, and
  // the old level is not passed on. slot3 would be WD, which must survive the late tap.
  g.Tap(pop->EquipmentBox->Find("slot2"));
  g.Tap(pop->EquipmentBox->Find("slot3"));  // too late: the card is flying
  g.Seconds(kFlightSeconds + 0.1);
  EXPECT_FALSE(g.Open());
  EXPECT_EQ(g.GetSlots(), (Slots{{SkillTag::QLYJ, 2}, {SkillTag::TJSB, 1}, {SkillTag::WD, 1}}));
}

TEST(WinSkillPopTest, GivingUpPaysOreAndIsCountedOnLevelsTwoToTen) {
  SkillPopWorld g;
  struct Case {
    int level;
    bool sent;
  };
  // Both edges of the counted range, each with its neighbour outside: 1 and 2, then 10 and 11.
  for (const Case c : {Case{1, false}, Case{2, true}, Case{10, true}, Case{11, false}}) {
    SCOPED_TRACE(c.level);
    GameData::Instantce().level = c.level;
    // The level is part of the id, so each case has its own and the count can be compared with 1
    // or 0 directly.
    const std::string id = "giveup_Skill_" + std::to_string(c.level);
    const int wallet = g.WalletTotal();
    WinSkillPop* pop = g.Open({SkillTag::QLYJ, SkillTag::JS, SkillTag::WD});
    ASSERT_NE(pop, nullptr);
    g.Tap(pop->cancelBtn.Get());
    // Giving up has no flight to wait for: the window is gone within the tap's two frames. The ore
    // arrives later, so the wallet is read after a further wait.
    EXPECT_FALSE(g.Open());
    EXPECT_EQ(GameData::Instantce().gmaeState, GmaeState::Start);
    EXPECT_EQ(g.Sent(id), c.sent ? 1 : 0);
    g.Seconds(kCreditSeconds);
    EXPECT_GT(g.WalletTotal(), wallet);
    EXPECT_EQ((g.WalletTotal() - wallet) % kRewardPerKind, 0);
  }
  EXPECT_EQ(SkillModel::Instantce().lv_get_skill_count, 0) << "giving up takes no skill";
}

TEST(AutoplayerSkillsTest, BotTakesAFreeSlotThenALevelUpElseGivesUp) {
  SkillPopWorld g;
  struct Case {
    const char* name;
    Slots slots;
    std::vector<SkillTag> offer;
    Slots after;  // the slots once the bot is done
  };
  // The first case puts the level-up, JS, ahead of WD, so taking the first card would fail it. In
  // the last case all three cards would be replacements, and the bot gives up rather than swap a
  // skill out.
  const Case cases[] = {
      {"a free slot before a level-up", {{SkillTag::JS, 1}}, {SkillTag::JS, SkillTag::WD, SkillTag::SYJB},
       {{SkillTag::JS, 1}, {SkillTag::WD, 1}, {SkillTag::Enemy, 0}}},
      {"full: the level-up", {{SkillTag::QLYJ, 1}, {SkillTag::JS, 1}, {SkillTag::WD, 1}},
       {SkillTag::LTGM, SkillTag::JS, SkillTag::SYJB}, {{SkillTag::QLYJ, 1}, {SkillTag::JS, 2}, {SkillTag::WD, 1}}},
      {"full, nothing to raise: gives up", {{SkillTag::QLYJ, 1}, {SkillTag::JS, 1}, {SkillTag::WD, 1}},
       {SkillTag::LTGM, SkillTag::TJSB, SkillTag::SYJB}, {{SkillTag::QLYJ, 1}, {SkillTag::JS, 1}, {SkillTag::WD, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g.SetSlots(c.slots);
    // A new bot for each case, so its press count starts afresh.
    Autoplayer bot;
    ASSERT_NE(g.Open(c.offer), nullptr);
    bool walked = false;
    // At most 240 ticks, or four seconds at 60 a second. The window stays up while a taken card
    // flies, so that time is included.
    for (int i = 0; i < 240 && g.Open(); ++i) {
      bot.Tick(*g.world, 1.f / 60);
      // Asked again after the tick, so a direction held once the window has closed does not count
      // as walking.
      walked = walked || (g.Open() && bot.heldDirection() != engine::Vec2(0));
      g.Frames(1);
    }
    EXPECT_FALSE(g.Open());
    EXPECT_EQ(g.GetSlots(), c.after);
    // Giving up counts as a press too, so this holds for the last case, where the slots do not
    // change.
    EXPECT_GE(bot.skillPresses(), 1);
    EXPECT_FALSE(walked) << "it stands while it chooses";
  }
}

}  // namespace skill_pop_test
}  // namespace game

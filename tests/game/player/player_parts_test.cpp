// The character's parts: the model switchers and skins, the special picks, the clip events
// reaching the model's components, the camera rig, the health bar over the character and
// the joystick reader.
#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "game/core/game_data.h"
#include "game/player/blood.h"
#include "game/player/camera_manager.h"
#include "game/player/change_skin.h"
#include "game/player/joystick_input_manager.h"
#include "game/player/player_animator.h"
#include "game/player/player_model.h"
#include "player/player_world.h"

namespace game {
namespace {

using engine::Key;
using engine::Vec3;
using testing::CharacterWorld;

// Relative to the character's root. The weapon and pick models hang side by side under this mount,
// so one list of its children shows which tool is in hand.
constexpr const char* kTools = "Visuals/Model/Hips/Torso/ArmR/HandR/ToolMount/";

// The names of the shown children of the tool mount.
std::vector<std::string> ShownTools(const CharacterWorld& w) {
  std::vector<std::string> shown;
  // Reads each tool's own flag, not whether its parents are visible. Names come out in child
  // order, which matters only if more than one tool is shown.
  for (engine::Transform* t : w.player->transform().Find(kTools)->children())
    if (t->gameObject().activeSelf()) shown.push_back(t->gameObject().name());
  return shown;
}

TEST(PlayerSkinTest, WeaponAndPickSkinsPickTheirModelByIdAndClampToTheLastOne) {
  struct Case {
    SkinType type;
    const char* id;
    const char* shown;  // the only tool in hand afterwards ("" for none)
  };
  // The model index is the id less the first id of its kind: 2004 gives 3 and 3007 gives 6. An
  // index past the end takes the last model, so 2009 (8) shows weapon_4 and 3020 (19) shows
  // pick_6. The id 2000 gives -1, which shows nothing.
  const Case cases[] = {
      {SkinType::Weapon, "2001", "weapon_0"},     {SkinType::Weapon, "2004", "weapon_3"},
      {SkinType::Weapon, "2009", "weapon_4"},     {SkinType::Weapon, "2000", ""},
      {SkinType::MiningPick, "3001", "pick_0"},   {SkinType::MiningPick, "3007", "pick_6"},
      {SkinType::MiningPick, "3020", "pick_6"},
  };
  CharacterWorld w;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // No frame runs before the checks, so the swap has to happen inside the call. A weapon skin
    // must also take the pick out of the hand, and the other way round.
    w.pcc->PlayerSkinChange(c.type, c.id);
    std::vector<std::string> expected;
    if (*c.shown) expected.push_back(c.shown);
    EXPECT_EQ(ShownTools(w), expected);
    const auto& now = c.type == SkinType::Weapon ? w.pcc->now_weapon : w.pcc->now_minipick;
    // The handle is empty when the id selects no model, hence the test before the name is read.
    EXPECT_EQ(now.Get() ? now->name() : "", c.shown);
    // The id is stored as it was given, not clamped: 2009 stays "2009" although weapon_4 is shown.
    EXPECT_EQ(c.type == SkinType::Weapon ? GameData::Instantce().weapon_skin_id : GameData::Instantce().minipick_skin_id,
              c.id);
  }
  // A weapon skin keeps the new weapon in hand for 5.5 s.
  w.pcc->PlayerSkinChange(SkinType::Weapon, "2002");
  // The two waits reach 5.3 and 5.7 s, on either side of the 5.5 s. The pick that returns is
  // pick_6, from the last pick case above.
  w.Seconds(5.3);
  EXPECT_EQ(ShownTools(w), std::vector<std::string>{"weapon_1"});
  w.Seconds(0.4);
  EXPECT_EQ(ShownTools(w), std::vector<std::string>{"pick_6"});
  w.pcc->PlayerSkinChange(SkinType::Enemy, "4001");  // not worn by the character
  EXPECT_EQ(ShownTools(w), std::vector<std::string>{"pick_6"});
}

TEST(PlayerSkinTest, InitShowsTheModelsOfTheSkinsInUse) {
  CharacterWorld w;
  // The ids go in before Init, which reads them from the game data to choose the models.
  GameData::Instantce().weapon_skin_id = "2003";
  GameData::Instantce().minipick_skin_id = "3005";
  w.pcc->Init();
  w.Frames(2);
  // The weapon's model is already chosen while it stays hidden, ready for the first fight.
  EXPECT_EQ(w.pcc->now_weapon->name(), "weapon_2");
  EXPECT_EQ(ShownTools(w), std::vector<std::string>{"pick_4"}) << "out of a fight the pick is in hand";
}

TEST(PlayerSkinTest, BodySkinsDressTheShirtAndShowOnlyTheirOwnAccessory) {
  CharacterWorld w;
  ChangeSkin& body = *w.pcc->playerSkin;
  // A lambda, so that the material is read afresh at each check. A value taken once would still be
  // the old one after a skin change.
  auto shirt = [&] { return w.player->transform().Find("Visuals/Model/Hips/Torso/Shirt")->gameObject().GetComponent<engine::MeshRenderer>()->material(); };
  auto sleeve = [&] { return w.player->transform().Find("Visuals/Model/Hips/Torso/ArmL/Sleeve")->gameObject().GetComponent<engine::MeshRenderer>()->material(); };

  w.pcc->PlayerSkinChange(SkinType::Player, "1003");
  EXPECT_EQ(shirt(), *PlayerSkinMaterial("skin_1003"));
  EXPECT_EQ(sleeve(), *PlayerSkinMaterial("skin_1003"));
  EXPECT_TRUE(w.Active("Visuals/Model/Hips/Torso/Head/Goggles_1003"));
  EXPECT_FALSE(w.Active("Visuals/Model/Hips/Torso/Head/Goggles_1007")) << "the other goggles skin stays hidden";
  EXPECT_EQ(GameData::Instantce().player_skin_id, "1003");

  w.pcc->PlayerSkinChange(SkinType::Player, "1008");
  EXPECT_FALSE(w.Active("Visuals/Model/Hips/Torso/Head/Goggles_1003"));
  EXPECT_TRUE(w.Active("Visuals/Model/Hips/Torso/Head/Crown_1008"));

  // An unknown id does not leave the last skin on: the shirt returns to the default material and
  // the crown comes off.
  body.ChangePlayerSkinById("1999");  // no such skin
  EXPECT_EQ(shirt(), body.player_default_material);
  EXPECT_FALSE(w.Active("Visuals/Model/Hips/Torso/Head/Crown_1008"));
}

TEST(PlayerSkinTest, UpdateSkinShowsOneGroupAndANegativeIndexNone) {
  CharacterWorld w;
  ChangeSkin& picks = *w.pcc->miniPickSkin;
  struct Case {
    int index;
    const char* result;
  };
  // The cases run on one component, so each has to hide what the one before it showed. 50 is
  // clamped to the last group, -1 hides them all, and 0 afterwards proves that a group can be
  // shown again.
  for (const Case& c : {Case{2, "pick_2"}, Case{6, "pick_6"}, Case{50, "pick_6"}, Case{-1, ""}, Case{0, "pick_0"}}) {
    engine::GameObject* got = picks.UpdateSkin(c.index);
    EXPECT_EQ(got ? got->name() : "", c.result) << c.index;
    int shown = 0;
    // Adds one for each group whose first object is switched on, so a group left on by an earlier
    // case would raise the sum above 1.
    for (auto& g : picks.lv_show_obj_list) shown += g->obj_list.front()->activeSelf();
    EXPECT_EQ(shown, *c.result ? 1 : 0) << c.index;
  }
  ChangeSkin empty;
  // With no groups there is no last one to clamp to, so even index 0 has to give null.
  EXPECT_EQ(empty.UpdateSkin(0), nullptr);
}

TEST(PlayerSkinTest, BoostsSwapInTheirSpecialPick) {
  struct Case {
    SpecialEffectType type;
    const char* special;  // "" when the boost has no model
  };
  // The order matters: the two boosts without a model come after two that have one, so they also
  // prove that the special pick is put away and pick_0 returns.
  const Case cases[] = {{SpecialEffectType::Strength, "pick_Strength"},
                        {SpecialEffectType::Reach, "pick_Reach"},
                        {SpecialEffectType::DoubleOres, ""},
                        {SpecialEffectType::None, ""}};
  CharacterWorld w;
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumName(c.type));
    w.pcc->setPowerPickaxeActive(c.type);
    w.Frames(2);
    EXPECT_EQ(w.pcc->is_speciall_buff, *c.special != 0);
    EXPECT_EQ(ShownTools(w), std::vector<std::string>{*c.special ? c.special : "pick_0"});
  }
  // In a fight the weapon replaces the special pick, which comes back after it.
  w.pcc->setPowerPickaxeActive(SpecialEffectType::Reach);
  w.pcc->setWeaponModelActive(true);
  w.Frames(2);
  EXPECT_EQ(ShownTools(w), std::vector<std::string>{"weapon_0"});
  w.pcc->setWeaponModelActive(false);
  // Longer than the half second the weapon stays in hand once a fight is over.
  w.Seconds(0.6);
  EXPECT_EQ(ShownTools(w), std::vector<std::string>{"pick_Reach"});
}

TEST(PlayerAnimationTest, SwingAndAttackEventsReachTheModelsComponentsAtTheirImpact) {
  CharacterWorld w;
  // Placed on the visuals object, where the clip events are delivered. It records each event's
  // name and world time.
  auto& log = w.pcc->visuals->AddComponent<testing::EventLog>();
  struct Case {
    const char* what;
    float rate;
    double at;  // seconds from the start of the clip to its event
  };
  // The impact is a fraction of the clip's length, so at normal speed it falls at length times
  // fraction, and at rate 2 in half that time.
  const double mineAt = player_anim::kMineLength * player_anim::kMineImpact;
  const double atkAt = player_anim::kAtkLength * player_anim::kAtkHit / 2;  // played at "atkSpeed" 2
  for (const Case& c : {Case{"Mine", 1, mineAt}, Case{"Mine", 2, mineAt / 2}, Case{"Atk", 2, atkAt}}) {
    SCOPED_TRACE(std::string(c.what) + " x" + std::to_string(c.rate));
    // Lets the previous case's clip run out before the log is cleared, or a late event from it
    // would be counted in this case.
    w.Seconds(1.0);  // back to rest
    log.events.clear();
    const double start = w.world->time().time;
    if (std::string(c.what) == "Mine") {
      w.pcc->SetAnimatorFloat("mineSpeed", c.rate);
      w.pcc->SetTrigger("mine");
    } else {
      // The speed is set after Play but before any step, so the whole clip runs at double speed.
      w.animator->Play("Atk");
      w.pcc->SetAnimatorFloat("atkSpeed", c.rate);
    }
    w.Seconds(0.9);
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].first, c.what);
    // An event can be seen only on a frame, so it may come up to 1/60 s off. The tiny extra covers
    // rounding.
    EXPECT_NEAR(log.events[0].second - start, c.at, 1.0 / 60 + 1e-6);
  }
  // A swing asked for before the impact waits for it: no impact is lost.
  w.pcc->SetAnimatorFloat("mineSpeed", 1);
  w.Seconds(1.0);
  log.events.clear();
  w.pcc->SetTrigger("mine");
  w.Seconds(0.1);
  // Only 0.1 s into the first swing. Restarting the clip now would skip the first impact, so the
  // request has to be held until that impact has gone out, and both are then counted.
  w.pcc->SetTrigger("mine");
  w.Seconds(1.2);
  EXPECT_EQ(log.Count("Mine"), 2);
}

TEST(PlayerAnimationTest, WalksWhileMovingAndThePoseMovesTheBones) {
  CharacterWorld w;
  engine::Transform& leg = *w.player->transform().Find("Visuals/Model/Hips/LegL");
  w.input->KeyDown(Key::W);
  float swing = 0;
  for (int f = 0; f < 30; ++f) {
    w.Frames(1);
    // Euler angles come back between 0 and 360, so a leg swung backwards reads as, say, 320.
    // Subtracting 360 gives -40, a swing of 40. The largest value is kept because the leg passes
    // through zero in mid-stride.
    swing = std::max(swing, std::abs(leg.localEulerAngles().x > 180 ? leg.localEulerAngles().x - 360 : leg.localEulerAngles().x));
  }
  EXPECT_EQ(w.animator->GetCurrentStateName(0), "Walk");
  EXPECT_GT(swing, 30.f) << "the legs stride";
  w.input->KeyUp(Key::W);
  w.Seconds(0.5);
  EXPECT_EQ(w.animator->GetCurrentStateName(0), "Idle");
}

TEST(CameraRigTest, GlidesToItsTargetSnapsAndYieldsToTheGuide) {
  CharacterWorld w;
  CameraManager& rig = *w.pcc->cameraManager;
  // Puts the rig at its origin, so that the distances below are measured from a known place.
  rig.Init();
  EXPECT_EQ(rig.transform().localPosition(), Vec3(0));
  rig.SetTargetPos(Vec3(0, 5, -3));  // 5.83 units at 6 per second
  w.Seconds(0.5);
  EXPECT_TRUE(rig.is_move);
  // Half a second at 6 units per second is 3 units. The tolerance is a little over the 0.1 unit
  // covered in one frame.
  EXPECT_NEAR(glm::length(rig.transform().localPosition()), 3.0f, 0.12f);
  w.Seconds(0.5);
  EXPECT_FALSE(rig.is_move);
  // Exactly equal: the 5.83 units take about 0.97 s, and the last step has to land on the target
  // instead of stopping close to it.
  EXPECT_EQ(rig.transform().localPosition(), Vec3(0, 5, -3));

  rig.SetTargetPos(Vec3(0));
  // The target has just changed, so the rig would move if the guide did not hold it.
  rig.guide_move = true;
  w.Seconds(0.5);
  EXPECT_EQ(rig.transform().localPosition(), Vec3(0, 5, -3)) << "the guide drives the camera";
  rig.guide_move = false;

  // Long frames (20 per second): a step that passed the target would swing around it for ever.
  rig.Init();
  // One step covers 6 * 0.05 = 0.3 units. The first leaves 0.15, less than a full step, so the
  // second has to snap to the target instead of passing it.
  rig.SetTargetPos(Vec3(0, 0, 0.45f));
  for (int i = 0; i < 6; ++i) w.world->Step(0.05f);
  EXPECT_FALSE(rig.is_move);
  EXPECT_EQ(rig.transform().localPosition(), Vec3(0, 0, 0.45f));
}

TEST(CameraRigTest, ShakesTheCameraForAWhile) {
  CharacterWorld w;
  CameraManager& rig = *w.pcc->cameraManager;
  rig.Shake(1.f, 0.3f);
  EXPECT_EQ(rig.camera->shakeAmplitude, 1.f);
  // Just past the 0.3 s asked for. The amplitude must be back at exactly zero, not fading out.
  w.Seconds(0.35);
  EXPECT_EQ(rig.camera->shakeAmplitude, 0.f);
}

TEST(BloodTest, FollowsTheCharacterOnTheScreenAndShowsTheHitPointFraction) {
  CharacterWorld w;
  auto& ui = w.world->AddSystem<engine::UiSystem>(*w.world);
  // The UI and the camera get the same size, so the bar's rectangle and the projected point below
  // are in the same units.
  ui.SetScreenSize(750, 1334);
  engine::Camera& cam = *w.pcc->gameCamera;
  cam.SetViewport(750, 1334);
  Blood& bar = *w.pcc->blood;
  w.pcc->beAttack(w.pcc->max_hp / 4);  // a hit shows the bar (out of a fight it hides)
  EXPECT_NEAR(bar.blood_img->fillAmount, 0.75f, 1e-4f);
  for (const Vec3& at : {Vec3(2, 0, -3), Vec3(-4, 0, 6)}) {
    w.player->transform().SetPosition(at);
    // The bar takes its new place during a frame, so one has to pass after the character is moved.
    w.Frames(1);
    engine::Vec3 expect = cam.WorldToScreenPoint(bar.follow_obj->transform().position());
    engine::Vec2 centre = bar.rectTrans->ScreenRect().center();
    EXPECT_NEAR(centre.x, expect.x, 0.5f);
    EXPECT_NEAR(centre.y, expect.y, 0.5f);
    // Above the character's head on the screen.
    EXPECT_LT(centre.y, cam.WorldToScreenPoint(at + Vec3(0, 1.5f, 0)).y);
  }
  ASSERT_TRUE(bar.gameObject().activeSelf());
  // A fraction above 1 is cut to a full bar.
  bar.UpdateBlood(1.5f);
  EXPECT_EQ(bar.blood_img->fillAmount, 1.f);
  bar.setAcitve(false);
  EXPECT_FALSE(bar.gameObject().activeSelf());
  bar.Init(&cam);
  EXPECT_TRUE(bar.gameObject().activeSelf());
}

TEST(JoystickTest, ReadsTheStickOrTheKeysAndNothingWhenOff) {
  CharacterWorld w;
  JoystickInputManager* m = JoystickInputManager::instance.Get();
  ASSERT_NE(m, nullptr);
  w.input->KeyDown(Key::Right);
  w.Frames(1);
  EXPECT_EQ(JoystickInputManager::GetInput(), engine::Vec2(1, 0));
  // The key is still held, so the zero comes from the switch. Switching back on has to pick up the
  // same key without a new press.
  m->DisableJoystick();
  EXPECT_EQ(JoystickInputManager::GetInput(), engine::Vec2(0, 0));
  m->EnableJoystick();
  EXPECT_EQ(JoystickInputManager::GetInput(), engine::Vec2(1, 0));
  // Released so that the reading below can come only from the drag.
  w.input->KeyUp(Key::Right);
  // A drag on the screen: down and to the right of the press, past the stick's radius.
  w.world->AddSystem<engine::UiSystem>(*w.world).SetScreenSize(750, 1334);
  w.input->PointerDown(1, engine::Vec2(300, 900));
  // A level drag of 200 to the right. Being past the stick's radius it is cut to length 1, so the
  // result is exactly (1, 0).
  w.input->PointerMove(1, engine::Vec2(500, 900));
  w.Frames(1);
  EXPECT_EQ(JoystickInputManager::GetInput(), engine::Vec2(1, 0));
  w.input->PointerUp(1, engine::Vec2(500, 900));
  // No frame runs after the pointer goes up, so letting go must clear the stick at once.
  EXPECT_EQ(JoystickInputManager::GetInput(), engine::Vec2(0, 0));

  // Destroying the object must also empty the shared handle, and the static reader has to answer
  // zero without an instance, since callers may ask after the stick is gone.
  w.world->Destroy(m->gameObject());
  w.Frames(1);
  EXPECT_EQ(JoystickInputManager::instance.Get(), nullptr);
  EXPECT_EQ(JoystickInputManager::GetInput(), engine::Vec2(0, 0));
}

}  // namespace
}  // namespace game

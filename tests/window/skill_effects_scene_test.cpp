// Each skill's effect drawn by the real renderer in the real game scene, on the character: the
// picture where the camera sees the effect changes once the skill runs, and comes back when it
// stops. ORERUSH_TEST_SHOTS=dir keeps one picture per skill for a look by eye.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game_scene_shots.h"
#include "engine/camera.h"
#include "game/progression/guide_controller.h"
#include "engine/input.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/core/game_data.h"
#include "game/map/map_controller.h"
#include "game/mining/miner.h"
#include "game/player/player_character_controller.h"
#include "game/skills/player_skill.h"
#include "game/skills/skill_controller.h"
#include "game/skills/skill_triggers.h"

namespace game {
namespace {

using engine::Vec3;

class SkillEffectShots : public GameSceneShots {
 protected:
  void Start(int level) {
    GameSceneShots::Start(level);
    pcc = MapController::Instantce().player()->GetComponent<PlayerCharacterController>();
  }
  static float Diff(const Vec3& a, const Vec3& b) { return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z); }

  PlayerCharacterController* pcc = nullptr;
};

TEST_F(SkillEffectShots, EverySkillShowsItsEffectOnlyWhileItRuns) {
  Start(2);
  // The tutorial's hints, hands and masks stay off the picture (the developer jump's state).
  GuideController::Instantce().is_show_guide = false;
  GuideController::Instantce().hideGuideByLevel(2);
  // Standing still facing the field, the miner, the fight and the model's clips off, so that only
  // the skills change the picture.
  if (auto* m = pcc->gameObject().GetComponent<Miner>()) m->SetEnabled(false);
  pcc->SetEnabled(false);
  pcc->animator->SetEnabled(false);
  // In the field, in a clearing a few rows in from the start line: the ground looks are not
  // hidden under blocks, and the first wall stands well ahead.
  const MapModel& map = MapModel::Instantce();
  const Vec3 field((map.side_min_x + map.side_max_x) / 2, pcc->transform().position().y,
                   -0.5f * static_cast<float>(map.map_height) + 4.5f);
  pcc->transform().SetPosition(field);
  Clear(field, 4.5f);
  Frames(180);  // the camera settles behind the character
  engine::Transform& visuals = pcc->visuals->transform();
  visuals.SetEulerAngles(Vec3(0));
  SkillModel& skills = SkillModel::Instantce();
  struct Case {
    const char* name;
    SkillTag tag;
    int lv;
    Vec3 look;  // where the effect shows, from the character's feet (it faces +z)
  };
  const Case cases[] = {
      {"skill_wd", SkillTag::WD, 1, {0.85f, 0.9f, 0}},
      {"skill_qlyj", SkillTag::QLYJ, 1, {0.23f, 0.05f, 1.55f}},
      {"skill_syjb", SkillTag::SYJB, 1, {0.65f, 2.2f, 0}},
      {"skill_fwgj_lv1", SkillTag::FWGJ, 1, {1.92f, 0.05f, 0}},
      {"skill_fwgj_lv2", SkillTag::FWGJ, 2, {2.72f, 0.05f, 0}},
      {"skill_ltgm", SkillTag::LTGM, 1, {0.9f, 0.05f, 0.9f}},
      {"skill_js", SkillTag::JS, 1, {-0.55f, 0.55f, 0.9f}},
      {"skill_jskg", SkillTag::JSKG, 1, {0.8f, 0.9f, 0}},
      {"skill_tjsb", SkillTag::TJSB, 1, {0, 0.1f, 3.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Vec3 at = pcc->transform().position() + c.look;
    Frames(2);
    Draw("");
    const Vec3 before = SeenAt(at, 10);
    skills.skill_lv_list[c.tag] = c.lv;
    skills.ltgm_multiplier = c.tag == SkillTag::LTGM ? 1.3f : 1.f;
    skills.DelTime(c.tag) = 30;
    Frames(20);  // particles out, rings turned
    Draw(c.name);
    const Vec3 during = SeenAt(at, 10);
    EXPECT_GT(Diff(during, before), 25.f) << "the effect is seen where it should be";
    skills.DelTime(c.tag) = 0;
    // What the effect left behind fades (pulled enemies vanish); the look itself is gone.
    Frames(150);
    Draw("");
    // (The enemies the vortex pulled leave their drops where they fell.)
    if (c.tag != SkillTag::TJSB) {
      EXPECT_LT(Diff(SeenAt(at, 10), before), 12.f) << "and gone once the skill stops";
    }
  }

  // A swing's probe flashes along the line as it grows.
  QLYJ_Collider* probe = pcc->gameObject().GetComponent<Miner>()->qLYJ_Collider.Get();
  ASSERT_NE(probe, nullptr);
  const Vec3 line = pcc->transform().position() + Vec3(0, 0.08f, 2.0f);
  Frames(2);
  Draw("");
  const Vec3 before = SeenAt(line, 4);
  probe->CheckUpSetBlock(3, nullptr);
  Frames(4);  // short of the wall ahead, which would end it
  Draw("skill_qlyj_probe");
  EXPECT_GT(Diff(SeenAt(line, 4), before), 25.f) << "the flash runs along the line";
}

}  // namespace
}  // namespace game

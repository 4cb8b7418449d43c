// The skill slots on the HUD.
//
//   SkillView      "game/SkillView": the slot strip (skillUiBox) under the boost gauge
//                  (BoostBar), the per-frame count-down of every running skill's time
//   SkillIconItem  one slot icon: the kind's sprite, lit while it runs (the grey sweeping
//                  back over it as the time runs out) and greyed while it rests, and its
//                  level for kinds with more than one level
//
// The strip is built by Init under BoostBar when the scene gave none, so the gauge and the
// slots show and hide as one group. Nothing in it takes presses: the joystick keeps the
// screen. Main thread only.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "game/core/enums.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

// One slot icon ("item1", "item2" ... under the view's skillUiBox).
class SkillIconItem : public engine::Component {
 public:
  // Shows `tag` at level `lv` as running; Enemy (an empty slot) hides icon and label.
  void Init(SkillTag tag, int lv);
  // Lit while the kind's time is > 0, greyed once it is out.
  void Update() override;

  engine::WeakRef<engine::Image> icon;
  engine::WeakRef<engine::Text> lv_txt;
  engine::WeakRef<engine::GameObject> lv_bg;  // the badge behind the level, shown with it
  // The greyed sprite swept clockwise over the lit one as the running time runs out.
  engine::WeakRef<engine::Image> time_mask;
  SkillTag skillTag = SkillTag::Enemy;
  std::string icon_spr, icon_gary_spr;  // the table's normal and greyed sprites
  bool is_active = false;               // shown as running

  static constexpr uint32_t kRunningColour = 0xFF4545;
  static constexpr uint32_t kRestingColour = 0x767676;

 private:
  void Show(bool running);
  float full_time_ = 0;  // the time left when the current run began (a restart raises it)
  float last_time_ = 0;
};

class SkillView : public engine::Component {
 public:
  // Builds the strip when the scene gave none, fills it from the slots and shows BoostBar by
  // its rule (ShowBoostBarByRule).
  void Init();
  // Every slot icon from the slots: child i of skillUiBox named "item" + (i + 1) shows slot i.
  void InitSillUiBox();
  // BoostBar shows from level 3 on; before that only once slot 0 holds a skill.
  void ShowBoostBarByRule();
  // Where the card of slot `index` lands: the centre of icon "item" + (index + 1) in canvas
  // units (x, y; z = 0) — the reference canvas (750 x 1334, origin bottom-left, y up) that
  // every canvas of the game shares, so a popup's node takes it with SetCanvasPosition. An
  // index with no icon gives the strip's centre, and no strip the origin.
  engine::Vec3 getFlySillPos(int index) const;
  void setSkillBoxState(int /*state*/) {}  // no visible effect
  void BoostBarClick() {}                  // no effect
  // Counts the running times down while play runs (a window's pause holds them, as it holds
  // the boost); LTGM/JS/JSKG multipliers fall back to 1 once their time is out.
  void Update() override;

  engine::WeakRef<engine::GameObject> skillUiBox;  // parent of "item1", "item2" ...
  engine::WeakRef<engine::GameObject> BoostBar;    // the boost gauge
};

}  // namespace game

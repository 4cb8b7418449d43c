/*
 * Runs the developer panel: a key opens it in developer sessions, and its buttons change the
 * level, map, ores or save directly through the game's controllers. The jump target is set from
 * the current level at each show, the arrow raises it, and the jump button uses it. Every action
 * except the arrow also closes the panel. The builder at the end creates the nodes and ties each
 * button to its handler through a weak reference.
 */
#include "game/ui/popups/win_gold_finger.h"

#include <cfenv>
#include <cmath>
#include <cstdio>

#include "engine/input.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/core/game_data.h"
#include "game/core/game_session.h"
#include "game/core/local_strongth.h"
#include "game/core/util.h"
#include "game/agents/helper_controller.h"
#include "game/map/map_controller.h"
#include "game/mining/mining_block.h"
#include "game/player/player_controller.h"
#include "game/progression/guide_controller.h"
#include "game/ui/main_ui_controller.h"
#include "game/ui/popups/window_frame.h"
#include "game/ui/widgets/widgets.h"

namespace game {
namespace {

namespace w = widgets;

// The ore button's text in BuildWinGoldFinger spells this number out, so the two have to change
// together.
constexpr int kOreGift = 300;
constexpr float kTipHeight = 300;
constexpr float kHelperCameraHeight = 5;  // the camera looks at the helper from this far above
constexpr float kHelperCameraStay = 3;    // seconds it stays there

// Rounds to two decimals with ties going to the even digit, whatever mode the caller had set:
// 0.125 becomes 12.5, then 12, giving 0.12, while 0.375 becomes 37.5, then 38, giving 0.38.
double TwoDecimals(double v) {
  const int mode = std::fegetround();
  std::fesetround(FE_TONEAREST);  // halves to even
  const double r = std::nearbyint(v * 100) / 100;
  // The rounding mode is shared by all later arithmetic on this thread, so it is put back.
  std::fesetround(mode);
  return r;
}

}  // namespace

// The point (1, 0.125, -2.5) gives "1.00==0.12==-2.50". Rounding happens before printing, so
// snprintf only pads the digits.
std::string WinGoldFinger::FormatPosition(float x, float y, float z) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.2f==%.2f==%.2f", TwoDecimals(x), TwoDecimals(y), TwoDecimals(z));
  return buf;
}

void WinGoldFinger::onShow(PopupTag popupTag, PopupAction callBack, PopupAction close_call) {
  BasePop::onShow(popupTag, std::move(callBack), std::move(close_call));
  _jump_lv = GameData::Instantce().level + 1;
  ShowJumpLevel();
}

void WinGoldFinger::ShowJumpLevel() {
  if (engine::Text* t = jump_btn_lv.Get()) t->SetText("跳关+" + std::to_string(_jump_lv));
}

void WinGoldFinger::levelArrowClick() {
  // The test comes before the increment: with max_level 10, a target of 10 still becomes 11, and
  // 11 stays.
  if (GameData::Instantce().max_level < _jump_lv) return;
  ++_jump_lv;
  ShowJumpLevel();
}

void WinGoldFinger::jumpLevelClick() {
  const int jump = _jump_lv;
  // NextLevel starts from the level just below the target, so for a target of 5 the stored level
  // is 4.
  GameData::Instantce().level = jump - 1;
  MapController::Instantce().NextLevel();
  onHide();
  GuideController::Instantce().hideGuideByLevel(jump);
}

void WinGoldFinger::clearMapClick() {
  MapController::Instantce().HitEveryBlock(MapController::kClearHit);
  PlayerController::Instantce().ShowTipFly("清理成功", kTipHeight);
  onHide();
}

void WinGoldFinger::getOreClick() {
  GameData& data = GameData::Instantce();
  // Adds to the entries that exist, by reference; an ore without an entry gets none.
  for (auto& [id, amount] : data.current_data) amount += kOreGift;
  // Every amount changed, so the empty id rebuilds the whole wallet box instead of moving one
  // entry.
  MainUiController::Instantce().UpdateCurrentUi("");
  PlayerController::Instantce().ShowTipFly("矿石获取成功", kTipHeight);
  data.SaveCurrentData();
  onHide();
}

void WinGoldFinger::InitClick() {
  // The store is emptied before GameData is set up again, so no earlier save can be read back. The
  // map and the guide start over only after that.
  LocalStrongth::DeleteAll();
  GameData::Instantce().onSetUp();
  MapController::Instantce().StartGameByLv(1);
  GuideController::Instantce().onSetUp();
  onHide();
}

// Helper agents have no state machine yet: the panel tells where the first one stands.
void WinGoldFinger::getHelperPos() {
  onHide();
  const auto& helpers = PlayerController::Instantce().Helper_list;
  // An empty list and a helper that no longer exists both end in the "none" text, which is still
  // shown and copied.
  engine::GameObject* helper = helpers.empty() ? nullptr : helpers.front().Get();
  std::string text = "没有助手";
  if (helper) {
    const engine::Vec3 p = helper->transform().position();
    // The text grows part by part: a helper at (1, 0, 2) that is idle, follows the player and has
    // no target or hits gives "1.00==0.00==2.00==Idle==Player==-1". Without the AI component only
    // the position remains.
    text = FormatPosition(p.x, p.y, p.z);
    if (const auto* ai = helper->GetComponent<HelperAi::AiManager>()) {
      static constexpr const char* kStates[] = {"Idle", "Move", "Miner"};
      static constexpr const char* kFollow[] = {"MineBlock", "Player"};
      text += "==";
      // The names are picked by the enum's numeric value, so both arrays must keep the order of
      // their enums and grow with them.
      text += kStates[static_cast<int>(ai->stateType)];
      text += "==";
      text += kFollow[static_cast<int>(ai->parameter.flooweState)];
      if (const engine::GameObject* target = ai->parameter.floow_target.Get()) {
        const engine::Vec3 t = target->transform().position();
        text += "==" + target->name() + "==" + FormatPosition(t.x, t.y, t.z);
      }
      // An empty hit list is written as -1, so 0 does not appear here.
      text += "==" + std::to_string(ai->hitInfo.empty() ? -1 : static_cast<int>(ai->hitInfo.size()));
    }
    GuideController& guide = GuideController::Instantce();
    guide.CameraMove(-1, guide.CameraPosFor(p + engine::Vec3(0, kHelperCameraHeight, 0)), nullptr, nullptr,
                     kHelperCameraStay);
  }
  PlayerController::Instantce().ShowTipFly(text, kTipHeight);
  Util::Instantce().systemCopyBuffer(text);
}

void GoldFingerKey::Update() {
  if (!GameSession::Current().developer()) return;
  const engine::Input* in = world().GetSystem<engine::Input>();
  if (in && in->GetKeyDown(engine::Key::F2)) PopupController::Instantce().ShowWinPopByPopTag(PopupTag::WinGoldFinger);
}

engine::GameObject& BuildWinGoldFinger(engine::GameObject& layer) {
  popups::WindowFrame f = popups::MakeWindowFrame(layer, "WinGoldFinger", {620, 760}, "开发者面板");
  WinGoldFinger& win = f.root.AddComponent<WinGoldFinger>();
  // The key listener sits on the layer because the panel itself is inactive while closed, which is
  // just when the key is needed.
  layer.AddComponent<GoldFingerKey>();
  engine::GameObject& s = f.panel;
  engine::WeakRef<WinGoldFinger> self(&win);
  auto bind = [&](engine::Button& b, void (WinGoldFinger::*click)()) {
    // The window keeps the subscriptions, and the handler holds it weakly, so a click after the
    // window is gone does nothing.
    win.buttons.push_back(b.onClick.Subscribe([self, click] {
      if (WinGoldFinger* p = self.Get()) (p->*click)();
    }));
  };

  engine::Button& jump = w::MakeButton(s, "jumpBtn", w::Place::At({0.42f, 0.8f}, {360, 96}), "", w::Tone::Yellow);
  // Relies on MakeButton naming its text child "Label". The text is empty until ShowJumpLevel
  // fills it at the first show.
  win.jump_btn_lv = jump.gameObject().Find("Label")->GetComponent<engine::Text>();
  bind(jump, &WinGoldFinger::jumpLevelClick);
  bind(w::MakeRoundButton(s, "levelArrow", w::Place::At({0.84f, 0.8f}, {92, 92}), "+", w::Tone::Orange),
       &WinGoldFinger::levelArrowClick);
  struct Row {
    const char* name;
    const char* text;
    w::Tone tone;
    void (WinGoldFinger::*click)();
  };
  const Row rows[] = {
      {"clearMapBtn", "清理地图", w::Tone::Green, &WinGoldFinger::clearMapClick},
      {"getOreBtn", "矿石+300", w::Tone::Blue, &WinGoldFinger::getOreClick},
      {"helperPosBtn", "助手位置", w::Tone::Grey, &WinGoldFinger::getHelperPos},
      {"initBtn", "重置存档", w::Tone::Red, &WinGoldFinger::InitClick},
  };
  // Rows step down by 0.15 of the panel's height: 0.64, 0.49, 0.34 and 0.19. A fifth row would
  // land at 0.04, close to the bottom edge.
  float y = 0.64f;
  for (const Row& r : rows) {
    bind(w::MakeButton(s, r.name, w::Place::At({0.5f, y}, {460, 96}), r.text, r.tone), r.click);
    y -= 0.15f;
  }
  bind(w::MakeRoundButton(s, "CloseBtn", w::Place::At({1, 1}, {80, 80}, {-20, -20}), "×"), &WinGoldFinger::onHide);
  return f.root;
}

}  // namespace game

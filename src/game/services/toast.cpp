#include "game/services/toast.h"

#include "engine/log.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/core/game_session.h"
#include "game/ui/widgets/widgets.h"

namespace game {
namespace {

// Above everything, the ad stand-in included.
constexpr int kSortingOrder = widgets::layer::kToasts;
constexpr float kBackAlpha = 0.9f;

// The toast box in the game's look. The UI keeps the toasts and their timing; this only
// shows the current one and follows its fade.
class ToastView : public engine::Component {
 public:
  engine::WeakRef<engine::GameObject> box;
  engine::WeakRef<engine::Image> back;
  engine::WeakRef<engine::Text> label;

  void LateUpdate() override {
    auto* ui = world().GetSystem<engine::UiSystem>();
    engine::GameObject* b = box.Get();
    if (!ui || !b || !back || !label) return;
    const engine::Toasts& toasts = ui->toasts();
    const float a = toasts.Opacity();
    if (b->activeSelf() != (a > 0)) b->SetActive(a > 0);
    if (a <= 0) return;
    // Text work only when a new toast arrives.
    const engine::Toasts::Entry& e = toasts.Recent().back();
    if (e.shownAt != shownAt_ || e.text != label->text()) {
      shownAt_ = e.shownAt;
      label->SetText(e.text);
    }
    back->SetAlpha(kBackAlpha * a);
    label->SetAlpha(a);
  }

 private:
  double shownAt_ = -1;
};

struct ToastRecord {
  std::vector<std::string> shown;
  engine::WeakRef<ToastView> view;
};

ToastView& BuildToastView(engine::World& world) {
  namespace w = widgets;
  engine::GameObject& root = w::MakeCanvas(world, "ToastCanvas", kSortingOrder).gameObject();
  world.DontDestroyOnLoad(root);
  engine::Image& back = w::MakePanel(root, "Toast", w::Place::At({0.5f, 0.22f}, {640, 100}), w::Tone::Dark);
  back.raycastTarget = false;  // a notice, not a modal: play goes on under it
  back.SetAlpha(kBackAlpha);
  auto& view = root.AddComponent<ToastView>();
  view.box = &back.gameObject();
  view.back = &back;
  view.label = &w::MakeLabel(back.gameObject(), "Label", w::Place::Fill(18), "", w::TextStyle::Light());
  back.gameObject().SetActive(false);
  return view;
}

}  // namespace

void ShowToast(const std::string& text) {
  GameSession& session = GameSession::Current();
  ToastRecord& record = session.Singleton<ToastRecord>();
  record.shown.push_back(text);
  if (auto* ui = session.world().GetSystem<engine::UiSystem>()) {
    if (!record.view) record.view = &BuildToastView(session.world());
    ui->toasts().builtInView = false;
    ui->toasts().Show(text);
  } else {
    engine::Log("[Toast] " + text);
  }
}

const std::vector<std::string>& ShownToasts() { return GameSession::Current().Singleton<ToastRecord>().shown; }

}  // namespace game

/*
 * Puts up a modal notice that lists the given problems until the player presses OK. ShowSaveNotice
 * first destroys a notice found under the same name, then builds a new canvas with a shade, a
 * panel, the fixed message and the joined lines. A small component on the root holds the button's
 * subscription, so it goes when the notice goes.
 */
#include "game/ui/save_notice.h"

#include "engine/event.h"
#include "engine/ui.h"
#include "engine/ui_button.h"
#include "engine/world.h"
#include "game/ui/widgets/widgets.h"

namespace game {
namespace {

constexpr const char* kNoticeName = "SaveNotice";
// Over the game's popups, under the error screen and the toasts.
constexpr int kNoticeOrder = widgets::layer::kNotices;

// Keeps the close button's subscription for as long as the notice lives.
class SaveNoticeView : public engine::Component {
 public:
  engine::Subscription close;
};

}  // namespace

void ShowSaveNotice(engine::World& world, const std::vector<std::string>& lines) {
  namespace w = widgets;
  // The lookup is by name, so the canvas below must be created with the same kNoticeName for
  // replacement to work.
  if (engine::GameObject* old = world.Find(kNoticeName)) world.Destroy(*old);
  engine::GameObject& root = w::MakeCanvas(world, kNoticeName, kNoticeOrder).gameObject();
  w::MakeBackdrop(root, "Shade");

  engine::GameObject& panel = w::MakePanel(root, "Panel", w::Place::Band({0.06f, 0.2f}, {0.94f, 0.8f})).gameObject();
  w::MakeTitle(panel, "存档提示");
  w::MakeLabel(panel, "Message", w::Place::Band({0, 0.74f}, {1, 0.92f}, w::shape::kPanelPadding),
               "部分存档无法读取，已另存，游戏继续。\nSome saved progress could not be read. "
               "It was kept aside; the game goes on.",
               w::TextStyle::Dark(w::font::kBody).Bold());
  std::string text;
  // The newline goes before each line but the first, so "a" and "b" become "a\nb" with no blank
  // line at the end.
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  // Stored text may hold '<': no rich text.
  w::MakeLabel(panel, "Problems", w::Place::Band({0, 0.2f}, {1, 0.74f}, w::shape::kPanelPadding), text,
               w::TextStyle::Dark(w::font::kBody - 4).Align(engine::TextAnchor::UpperLeft).Plain());
  engine::Button& ok = w::MakeButton(panel, "Ok", w::Place::At({0.5f, 0.1f}, {260, 84}), "知道了 OK", w::Tone::Green);
  auto& view = root.AddComponent<SaveNoticeView>();
  engine::GameObject* rootPtr = &root;
  // The handler keeps a raw pointer to the root. Storing the subscription on that same root keeps
  // the handler from outliving it.
  view.close = ok.onClick.Subscribe([&world, rootPtr] { world.Destroy(*rootPtr); });
}

}  // namespace game

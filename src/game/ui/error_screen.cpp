/*
 * Builds a canvas on its own layer with a nearly opaque shade, a titled panel and one label
 * holding all the problem lines. Nothing is kept or updated afterwards.
 */
#include "game/ui/error_screen.h"

#include "engine/ui.h"
#include "engine/world.h"
#include "game/ui/widgets/widgets.h"

namespace game {

void ShowErrorScreen(engine::World& world, const std::vector<std::string>& lines) {
  namespace w = widgets;
  engine::GameObject& root = w::MakeCanvas(world, "ErrorScreen", w::layer::kErrorScreen).gameObject();
  w::MakeBackdrop(root, "Shade", 0.95f);

  engine::GameObject& panel = w::MakePanel(root, "Panel", w::Place::Band({0.04f, 0.06f}, {0.96f, 0.86f})).gameObject();
  w::MakeTitle(panel, "游戏数据有误");
  w::MakeLabel(panel, "Subtitle", w::Place::Band({0, 0.88f}, {1, 0.94f}), "The game's data could not be read",
               w::TextStyle::Dark(w::font::kBody).Bold());

  std::string text;
  // A blank line separates two problems, with none before the first; an empty list leaves the
  // label blank.
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n\n") + line;
  // File contents may hold '<': no rich text.
  w::MakeLabel(panel, "Problems", w::Place::Band({0, 0}, {1, 0.86f}, w::shape::kPanelPadding), text,
               w::TextStyle::Dark(w::font::kBody - 2).Align(engine::TextAnchor::UpperLeft).Plain());
}

}  // namespace game

#include "game/ui/error_screen.h"

#include "engine/ui.h"
#include "engine/world.h"

namespace game {
namespace {

engine::RectTransform& Node(engine::World& world, const char* name, engine::Transform& parent) {
  auto& rt = world.CreateObject(name, &parent).AddComponent<engine::RectTransform>();
  rt.StretchToParent();
  return rt;
}

}  // namespace

void ShowErrorScreen(engine::World& world, const std::vector<std::string>& lines) {
  engine::GameObject& root = world.CreateObject("ErrorScreen");
  root.AddComponent<engine::Canvas>().sortingOrder = 10000;

  auto& shade = Node(world, "Shade", root.transform());
  shade.gameObject().AddComponent<engine::Image>().SetColor(engine::Color::RGBA(0x1d2330f2));

  auto& title = Node(world, "Title", root.transform());
  title.anchorMin = {0, 0.78f};
  title.anchorMax = {1, 0.9f};
  auto& titleText = title.gameObject().AddComponent<engine::Text>();
  titleText.SetText("游戏数据有误\n<size=30>The game's data could not be read</size>");
  titleText.SetFontSize(48);
  titleText.SetBold(true);
  titleText.SetColor(engine::Color::RGB(0xffc857));

  auto& body = Node(world, "Problems", root.transform());
  body.anchorMin = {0.06f, 0.1f};
  body.anchorMax = {0.94f, 0.76f};
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n\n") + line;
  auto& bodyText = body.gameObject().AddComponent<engine::Text>();
  bodyText.SetRichText(false);  // file contents may hold '<'
  bodyText.SetText(text);
  bodyText.SetFontSize(28);
  bodyText.SetAlignment(engine::TextAnchor::UpperLeft);
  bodyText.SetColor(engine::Color::RGB(0xf2f2f2));
}

}  // namespace game

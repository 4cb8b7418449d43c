/*
 * Keeps a list of UI entries made from a named template, laid out in rows or columns. MakeList
 * registers the template if needed, creates the node and hands name and layout to Init, which must
 * happen before Resize can make entries. Resize adds or hides entries and then calls Relayout to
 * place the active ones. The list's children are its only record of entries.
 */
#include "game/ui/widgets/template_list.h"

#include "engine/ui_rect.h"
#include "game/ui/widgets/widgets.h"

namespace game::widgets {

void TemplateList::Init(std::string templateName, const ListLayout& layout) {
  template_ = std::move(templateName);
  layout_ = layout;
}

// Every child counts as an entry, hidden ones included, so nothing else may be parented to the
// list.
size_t TemplateList::entryCount() const { return transform().childCount(); }

engine::GameObject* TemplateList::entry(size_t i) const {
  engine::Transform* t = transform().GetChild(i);
  return t ? &t->gameObject() : nullptr;
}

engine::GameObject* TemplateList::FindEntry(std::string_view name) const {
  for (size_t i = 0; i < entryCount(); ++i)
    if (engine::GameObject* e = entry(i); e->name() == name) return e;
  return nullptr;
}

// Entries are never destroyed, only hidden and used again: going from 5 to 3 hides the last two,
// and going back to 5 creates none.
void TemplateList::Resize(size_t n) {
  while (entryCount() < n) {
    engine::GameObject& e = world().Instantiate(template_, &transform());
    if (!e.GetComponent<engine::RectTransform>()) e.AddComponent<engine::RectTransform>();
  }
  for (size_t i = 0; i < entryCount(); ++i) {
    engine::GameObject* e = entry(i);
    if (e->activeSelf() != (i < n)) e->SetActive(i < n);
  }
  Relayout();
}

void TemplateList::Relayout() {
  const bool row = layout_.flow == ListLayout::Flow::Row;
  const engine::Vec2 step = layout_.cell + engine::Vec2(layout_.spacing, layout_.spacing);
  int placed = 0;
  for (size_t i = 0; i < entryCount(); ++i) {
    engine::GameObject* e = entry(i);
    // Hidden entries take no place, so the ones after them close up.
    if (!e->activeSelf()) continue;
    auto* rt = e->GetComponent<engine::RectTransform>();
    if (!rt) continue;
    // With perLine 4, the sixth active entry (placed = 5) gets along 1 and across 1. A perLine of
    // 0 means one line without end.
    const int along = layout_.perLine > 0 ? placed % layout_.perLine : placed;
    const int across = layout_.perLine > 0 ? placed / layout_.perLine : 0;
    const int col = row ? along : across, line = row ? across : along;
    rt->SetAnchors({0, 1}, {0, 1});
    rt->pivot = {0, 1};
    rt->sizeDelta = layout_.cell;
    // Entries hang from the list's top left corner with y pointing up, so lower lines have a
    // negative y.
    rt->anchoredPosition = {layout_.padding + col * step.x, -(layout_.padding + line * step.y)};
    ++placed;
  }
}

TemplateList& MakeList(engine::GameObject& parent, std::string name, const Place& place, const ListLayout& layout,
                       const std::string& templateName, const engine::TemplateBuilder& builder) {
  engine::World& world = parent.world();
  // The first builder registered under a name stays; a later list with that name gets the same
  // entries whatever builder it passes.
  if (!world.HasTemplate(templateName))
    world.RegisterTemplate(templateName, [builder](engine::GameObject& root) {
      root.AddComponent<engine::RectTransform>();
      builder(root);
    });
  engine::RectTransform& rt = MakeNode(parent, std::move(name), place);
  auto& list = rt.gameObject().AddComponent<TemplateList>();
  list.Init(templateName, layout);
  return list;
}

}  // namespace game::widgets

// TemplateList: a container whose entries are copies of one template, laid out in a row,
// a column or a grid. The wallet box, reward lists and cost lists are made of it.
//
// Entries are the container's children in sibling order. A copy is the registered world
// template built under the container (World::Instantiate), so every entry has the same
// children and names; the first copy is entry 0, the template a screen's code fills like
// any other. Resize(n) shows entries 0..n-1 and hides the rest: entries are kept and reused,
// never rebuilt, and only a count beyond every entry built so far builds more.
// Layout places the active entries in sibling order, so moving an entry to sibling 0 and
// calling Relayout() shows it first.
#pragma once

#include <cstddef>
#include <string>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/world.h"

namespace engine {
class GameObject;
}

namespace game::widgets {

struct Place;

struct ListLayout {
  enum class Flow { Row, Column };
  Flow flow = Flow::Row;
  engine::Vec2 cell{100, 100};  // each entry's size, canvas units
  float spacing = 8;            // between entries, both ways
  int perLine = 0;              // entries per row (Row) or column (Column) before wrapping; 0: never wrap
  float padding = 0;            // from the container's top-left corner

  static ListLayout Row(engine::Vec2 cell, float spacing = 8) { return {Flow::Row, cell, spacing}; }
  static ListLayout Column(engine::Vec2 cell, float spacing = 8) { return {Flow::Column, cell, spacing}; }
  static ListLayout Grid(engine::Vec2 cell, int perRow, float spacing = 8) { return {Flow::Row, cell, spacing, perRow}; }
};

class TemplateList : public engine::Component {
 public:
  // The world template each entry is built from, and how entries are laid out. The list
  // builds nothing until Resize.
  void Init(std::string templateName, const ListLayout& layout);

  // Entries 0..n-1 active (built from the template when missing), later entries inactive;
  // then Relayout().
  void Resize(size_t n);
  // Places the active entries, in sibling order, from the top-left corner.
  void Relayout();

  // Children, active or not; entry(i) is nullptr past the end.
  size_t entryCount() const;
  engine::GameObject* entry(size_t i) const;
  // The first entry named `name`, or nullptr.
  engine::GameObject* FindEntry(std::string_view name) const;
  const ListLayout& layout() const { return layout_; }

 private:
  std::string template_;
  ListLayout layout_;
};

// A list node under `parent`, its entries built from `templateName`. The template is
// registered with `builder` the first time the name is seen in this world; a builder fills
// the entry's root (already a placed UI node) and must not capture anything that dies.
TemplateList& MakeList(engine::GameObject& parent, std::string name, const Place& place, const ListLayout& layout,
                       const std::string& templateName, const engine::TemplateBuilder& builder);

}  // namespace game::widgets

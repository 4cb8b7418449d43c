// The target pointer: what to aim for next and what it costs.
//
//   TargetController  the choice: the level's first locked door, otherwise a random upgrade
//                     (pick, weapon, helpers) that has a further level; recomputed only by
//                     an event of the current target's kind
//   TargetView        the HUD's target strip: what the target is and its ore costs
//
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "game/core/consume_material.h"
#include "game/core/enums.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

namespace widgets {
class TemplateList;
}

class TargetView : public engine::Component {
 public:
  engine::WeakRef<engine::GameObject> box;   // the strip; hidden while there is no target
  engine::WeakRef<engine::Text> title;       // "下一目标: ..."
  engine::WeakRef<widgets::TemplateList> costs;  // entries "Image" and "Text", one per ore

  // Builds the strip on a HUD-layer canvas of its own.
  void Awake() override;
  // Shows `type` and its cost list; with no list (nothing left to aim for) the strip hides.
  void UpdateTargetCondition(ElementType type, const std::vector<ConsumeMaterial>* consumeMaterials);

  // What was last shown (tests and the run report read it).
  ElementType shownType = ElementType::Empty;
  std::vector<ConsumeMaterial> shown;
};

class TargetController {
 public:
  static TargetController& Instantce();
  // Finds the view at "game/TargetView".
  void onSetUp();
  // Recomputes when `type` is the current target's kind (Empty: a map was built). A map
  // build always recomputes, so a new level never keeps the old level's door.
  void UpdateTargetCondition(ElementType type);
  // The choice itself: true with a target (elementType and consumeMaterials set); false when
  // nothing is left, and then nothing changes.
  bool getTargetCondition();

  ElementType elementType = ElementType::Empty;
  std::vector<ConsumeMaterial> consumeMaterials;
  engine::WeakRef<TargetView> view;  // null once the scene is gone
};

}  // namespace game

// Mountain and Ground: the level's scenery companions. Each keeps its mesh renderer (found
// once, when it wakes: a mountain among its children, the ground on its own object) and
// announces itself through static events when it starts and when it is destroyed. Nothing
// in the game listens yet; map construction places the border mountains and the ground.
// Main thread only.
#pragma once

#include "engine/component.h"
#include "engine/event.h"
#include "engine/object.h"

namespace engine {
class MeshRenderer;
}

namespace game {

class Mountain : public engine::Component {
 public:
  static inline engine::Event<Mountain&> OnMountainCreated;
  static inline engine::Event<Mountain&> OnMountainDestroyed;

  // The first renderer on the object or below it (null when there is none).
  engine::MeshRenderer* Renderer() const { return renderer_.Get(); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::WeakRef<engine::MeshRenderer> renderer_;
};

class Ground : public engine::Component {
 public:
  static inline engine::Event<Ground&> OnGroundCreated;
  static inline engine::Event<Ground&> OnGroundDestroyed;

  // The renderer on the ground's own object (null when there is none).
  engine::MeshRenderer* Renderer() const { return renderer_.Get(); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::WeakRef<engine::MeshRenderer> renderer_;
};

}  // namespace game

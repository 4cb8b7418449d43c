// Wall: one wall piece (templates "side_wall1" and the layouts' wall templates). Its child
// `wall_obj` is what shows and what sinks; `Garvel` (gravel) and `smoke` are the dust
// effects of a fall. Main thread only.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/particles.h"

namespace engine {
class GameObject;
}

namespace game {

class Wall : public engine::Component {
 public:
  // Pool key of fallen pieces: no placement draws from it, so a fallen piece is not reused.
  static constexpr const char* kFallenPoolKey = "side_wall";
  static constexpr float kFallDepth = 3.f;  // world units
  static constexpr float kFallSeconds = 1.5f;

  engine::WeakRef<engine::GameObject> wall_obj;
  engine::WeakRef<engine::ParticleSystem> Garvel;
  engine::WeakRef<engine::ParticleSystem> smoke;
  float wall_begin_y = 0;  // wall_obj's local height when standing

  // Stands the piece back up and hides the dust.
  void Init();
  // Fells the piece: dust, wall_obj sinks kFallDepth over kFallSeconds, then the piece goes
  // to the pool under kFallenPoolKey; show_inter asks for an interstitial advertisement.
  void FullDown(bool show_inter);

  // Reads wall_begin_y. (On creation rather than at the first frame: the build may call
  // Init in the frame the piece is made.)
  void Awake() override;
};

}  // namespace game

// AnimController: the effects agents play through AnimView: the puff of a defeated enemy and
// the press bounce of HUD buttons.
#pragma once

#include <functional>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class AnimView : public engine::Component {
 public:
  // Node-pool key and template of the death puff.
  static constexpr const char* kDeadEffect = "effect_dead";

  engine::WeakRef<engine::GameObject> effect_box;  // parent of the effects (made on first use)
  std::string effect_dead = kDeadEffect;           // template of the death effect

  // Shows the death effect at `pos` scaled `scale` for `show_time` s, then pools it and runs
  // `overCall`.
  void PlayMonsterDeadEffect(const engine::Vec3& pos, const engine::Vec3& scale, float show_time,
                             std::function<void()> overCall);

 private:
  // Puffs being shown, with what runs when each ends: the delayed call names its slot, so it
  // carries no closure of its own to allocate. Slots are reused once their call has run.
  struct Showing {
    engine::WeakRef<engine::GameObject> fx;
    std::function<void()> overCall;
  };
  std::vector<Showing> showing_;
  std::vector<uint32_t> freeSlots_;
  void EndEffect(uint32_t slot);
};

class AnimController {
 public:
  static AnimController& Instantce();
  // Finds the view at "game/AnimView".
  void onSetUp();

  // Through the view; without one `overCall` runs at once.
  void PlayMonsterDeadEffect(const engine::Vec3& pos, const engine::Vec3& scale, float show_time,
                             std::function<void()> overCall);
  // Stops the button's tweens, scales it to 1.1 in 0.15 s and back to 1 in 0.1 s.
  void buttonScale(engine::Transform& btn);

  engine::WeakRef<AnimView> view;  // null once the scene is gone
};

// Registers the death effect's template (once per world).
void RegisterEffectTemplates(engine::World& world);

}  // namespace game

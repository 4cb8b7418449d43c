// The portal's furniture beside its stones: the tip that asks for more mining, the tutorial
// arrow, the ribbon burst of a finished level, and the PortalController that runs them.
#pragma once

namespace engine {
class GameObject;
}

namespace game {

// Adds the controller, the tip canvas, the arrow and the ribbon effect to `portal` (whose
// first child holds the open look and which carries the trigger capsule).
void DressPortal(engine::GameObject& portal);

}  // namespace game

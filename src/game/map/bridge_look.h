// The entry bridge's working parts: the deck's BridgeTrigger volume, and on the ore cart
// "BridgeMine" its BridgeMine, the volume that shows its button, and the button itself
// (BridgeMineTip on a HUD canvas: a round gold button with a pick-and-ore glyph, a radial
// cooldown shade, the mm:ss count and a video badge).
#pragma once

namespace engine {
class GameObject;
}

namespace game {

// `bridge` is the "Bridge_Large" object with its child "BridgeMine" (map_scene.cpp).
void DressBridge(engine::GameObject& bridge);

}  // namespace game

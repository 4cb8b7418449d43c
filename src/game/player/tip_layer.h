// The tip layer: floating text tips ("清理成功", "矿井冷却中") over the game and its windows.
#pragma once

namespace game {

class PlayerView;

// Builds the tip canvas under the view, sets its tip_box and registers the "tip_fly"
// template (once per world).
void BuildTipLayer(PlayerView& view);

}  // namespace game

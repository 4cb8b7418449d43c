// A developer screen with one of every widget, laid out as the game's windows will use
// them: the HUD's wallet strip and progress bar, a result window with its reward list and
// buttons over a modal backdrop. For judging the look by eye and for the window tests;
// nothing in play opens it.
#pragma once

namespace engine {
class World;
}

namespace game::widgets {

// Builds the gallery under a new root "WidgetGallery" (a canvas) in `world`.
void BuildWidgetGallery(engine::World& world);

}  // namespace game::widgets

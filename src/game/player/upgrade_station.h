// The upgrade stations' scene objects: a stone plinth with a coloured ring and a circle on
// the ground to stand in, the item it improves turning above it (a sword, a pick, a hard
// hat), the next helper tier floating over the helper station, a padlock cage for the
// locked look, a burst of sparks on each upgrade and the station's own cost panel.
//
//   "<name>"          UpgradeCtrl
//     "Base", "Ring", "Circle"     the plinth and the circle
//     "Item"          the station's item, turning
//     "Preview"       StationPreview: one hat per helper tier, named by sprite ("helper_N")
//     "Sparkle"       StationPreview: one sparkle per tier, named by texture ("tex_helper_N")
//     "Lock"          the locked look (cage and padlock), hidden
//     "UpgradeEffect" the burst
//     "FlyTarget"     where paid ore flies
//     "Trigger"       trigger sphere of kStationCircleRadius with UpgradeTrigger
//   the panel         BuildMaterialLockPop under the panel layer, following the station
#pragma once

#include "engine/math.h"
#include "game/core/enums.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {

// The circle the character stands in (inside UpgradeCtrl::kStationReach, so the reach rule
// only closes the panel of a character walking off).
inline constexpr float kStationCircleRadius = 1.5f;

// A canvas for the stations' cost panels, under `parent` (drawn under the popups).
engine::GameObject& BuildStationPanelLayer(engine::World& world, engine::GameObject* parent);

// A station of `type` at local `at` under `parent`, its panel under `panelLayer`.
engine::GameObject& BuildUpgradeStation(engine::GameObject& parent, const char* name, const engine::Vec3& at,
                                        ElementType type, const engine::Color& colour, engine::GameObject& panelLayer);

}  // namespace game

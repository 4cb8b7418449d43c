// Layout frames shared by RectTransform, Canvas and the UiSystem walk.
#pragma once

#include "engine/game_object.h"
#include "engine/ui_rect.h"

namespace engine {

// A node's own space: the map to its canvas's space and its rect (relative to the pivot).
struct UiFrame {
  Affine2 toCanvas;
  Rect rect;
};

// The frame of a canvas root: its whole area, identity map.
UiFrame CanvasFrame(const Canvas& canvas);
// The frame of the reference-size canvas used by nodes with no canvas above them.
UiFrame DefaultCanvasFrame();
// The frame of `obj` inside a parent whose frame is `parent`. An object without a
// RectTransform passes its parent's frame through.
UiFrame ChildFrame(const UiFrame& parent, const GameObject& obj);
// Walks up to the canvas; `canvas` (optional) receives the canvas found, or nullptr.
UiFrame ComputeFrame(const GameObject& obj, Canvas** canvas = nullptr);

}  // namespace engine

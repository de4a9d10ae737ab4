#pragma once
// Where a UI element lies on the screen, from the UiRects of it and its parents. Layout runs from the
// screen's bottom-left corner with y up; window pixels (the pointer, touches) run from the top-left
// with y down, so hit tests flip them first.
#include "platform/core/math.h"

namespace th {

class SceneObject;

struct ScreenRect {
    Vec2 min, max;  // layout pixels, y up
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    Vec2 centre() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
};

class UiRect;

// The element's rectangle; an object without a UiRect fills its parent's, and the screen is the root.
ScreenRect screenRectOf(const SceneObject& object, Vec2 screenSize);
// The rectangle a UiRect (nullptr: none) places inside its parent's: for walking a tree top down.
ScreenRect placedIn(const UiRect* rect, const ScreenRect& parent);

// A window pixel (y down) as a layout point (y up).
inline Vec2 layoutPoint(Vec2 windowPixel, Vec2 screenSize) { return {windowPixel.x, screenSize.y - windowPixel.y}; }

}  // namespace th

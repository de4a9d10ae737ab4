/*
 * Turns anchors, pivot and size into screen rectangles: screenRectOf climbs to the root, then
 * placedIn sets each level inside its parent's rectangle on the way back down.
 */
#include "platform/ui/ui_layout.h"

#include "platform/core/scene_object.h"
#include "platform/ui/ui_rect.h"

namespace th {

ScreenRect screenRectOf(const SceneObject& object, Vec2 screenSize) {
    const ScreenRect parent = object.parent() ? screenRectOf(*object.parent(), screenSize) : ScreenRect{{0, 0}, screenSize};
    return placedIn(object.getComponent<UiRect>(), parent);
}

ScreenRect placedIn(const UiRect* r, const ScreenRect& parent) {
    if (!r) return parent;
    const Vec2 span = parent.max - parent.min;
    const Vec2 lo{parent.min.x + span.x * r->anchorMin.x, parent.min.y + span.y * r->anchorMin.y};
    const Vec2 hi{parent.min.x + span.x * r->anchorMax.x, parent.min.y + span.y * r->anchorMax.y};
    // Stretched anchors grow the rectangle by `size`; pinned ones make it exactly `size`.
    const Vec2 size = (hi - lo) + r->size;
    // In a parent 100 wide, with both anchors and the pivot at 0.5, size 20 and anchoredPosition
    // 10, the pivot lands at 60 and the rectangle spans 50 to 70.
    const Vec2 pivotAt{lo.x + (hi.x - lo.x) * r->pivot.x + r->anchoredPosition.x,
                       lo.y + (hi.y - lo.y) * r->pivot.y + r->anchoredPosition.y};
    const Vec2 min{pivotAt.x - size.x * r->pivot.x, pivotAt.y - size.y * r->pivot.y};
    return {min, min + size};
}

}  // namespace th

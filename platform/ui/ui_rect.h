#pragma once
// Placement of a UI element inside its parent: anchors as fractions of the parent's rectangle, the
// pivot as a fraction of its own, and the offset of the pivot from the anchors in pixels.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace th {

class UiRect : public Component {
public:
    static void registerType();

    Vec2 anchoredPosition{0, 0};
    Vec2 size{100, 100};
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
};

}  // namespace th

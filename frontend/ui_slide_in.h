#pragma once
// A UI panel that slides into place each time it is shown: it starts one screen away on the side its
// slide type names and eases back to its rest position by `smooth` of the way every frame.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace th {

class UiRect;

class UI_SlideIn : public Component {
public:
    static void registerType();

    enum class SlideType : int32_t { FromBottom = 0, FromTop = 1, FromLeft = 2, FromRight = 3 };

    SlideType slideType = SlideType::FromRight;
    float smooth = 0.1f;  // share of the remaining way per frame, not per second

    void OpenWindow();
    // Moves the rest height above the screen: a bottom or top panel slides up and out of view. Side
    // panels slide along x only and stay where they are.
    void CloseWindow();

    void onCreate() override;
    void onEnable() override;
    void onFrame() override;

private:
    Ref<UiRect> rect_;
    Vec2 anchoredPosition{0, 0};  // where the panel rests
    Vec2 startingPosition{0, 0};  // where it is drawn now
};

}  // namespace th

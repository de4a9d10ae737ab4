/*
 * Keeps two positions, the rest position and the one drawn now, and moves the second toward the
 * first. onCreate reads both from the UiRect, OpenWindow pushes the drawn one off by a screen's
 * width or height, and onFrame closes the gap along that axis. CloseWindow only changes the rest
 * position and leaves the movement to onFrame.
 */
#include "frontend/ui_slide_in.h"

#include <stdexcept>

#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui_rect.h"

namespace th {

// Has to run before onEnable, because OpenWindow writes through rect_ and shifts the position read
// here.
void UI_SlideIn::onCreate() {
    rect_ = object().getComponent<UiRect>();
    if (!rect_) throw std::runtime_error("the sliding panel \"" + object().name() + "\" has no UiRect");
    anchoredPosition = rect_->anchoredPosition;
    startingPosition = rect_->anchoredPosition;
}

void UI_SlideIn::onEnable() { OpenWindow(); }

// The offset is in screen pixels, added to where the panel is drawn now (not to its rest position), so
// a panel shown again mid-slide starts a further screen away.
void UI_SlideIn::OpenWindow() {
    // For a panel resting at x = 100 on a screen 1920 wide, FromRight first draws it at 2020 and
    // FromLeft at -1820.
    const Vec2 screen = runtime().screenSize();
    switch (slideType) {
        case SlideType::FromBottom: startingPosition.y -= screen.y; break;
        case SlideType::FromTop: startingPosition.y += screen.y; break;
        case SlideType::FromLeft: startingPosition.x -= screen.x; break;
        case SlideType::FromRight: startingPosition.x += screen.x; break;
    }
    rect_->anchoredPosition = startingPosition;
}

// Only the axis of the slide is eased; the other coordinate keeps its value.
void UI_SlideIn::onFrame() {
    if (slideType == SlideType::FromLeft || slideType == SlideType::FromRight)
        startingPosition.x = smoothStep(startingPosition.x, anchoredPosition.x, smooth);
    else if (slideType == SlideType::FromBottom || slideType == SlideType::FromTop)
        startingPosition.y = smoothStep(startingPosition.y, anchoredPosition.y, smooth);
    rect_->anchoredPosition = startingPosition;
}

// On a screen 1080 high the rest height becomes 1350.
void UI_SlideIn::CloseWindow() { anchoredPosition.y = 1.25f * runtime().screenSize().y; }

void UI_SlideIn::registerType() {
    // These numbers repeat the values of SlideType by hand, so a change to the enum has to be made
    // here too.
    registerEnum<UI_SlideIn::SlideType>("SlideType", {{"FromBottom", 0}, {"FromTop", 1}, {"FromLeft", 2}, {"FromRight", 3}});
    registerComponent<UI_SlideIn>("UI_SlideIn")
        .field("slideType", &UI_SlideIn::slideType)
        .field("smooth", &UI_SlideIn::smooth)
        .field("anchoredPosition", &UI_SlideIn::anchoredPosition)
        .field("startingPosition", &UI_SlideIn::startingPosition)
        .op("OpenWindow", &UI_SlideIn::OpenWindow)
        .op("CloseWindow", &UI_SlideIn::CloseWindow);
}

}  // namespace th

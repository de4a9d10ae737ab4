#include "platform/ui/touch_control.h"

#include <algorithm>
#include <cmath>

#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/input/steering.h"
#include "platform/ui/ui_layout.h"

namespace th {

namespace {


// The pointer's angle around `centre`, degrees counter-clockwise (layout y is up).
float angleAround(Vec2 centre, Vec2 point) {
    return std::atan2(point.y - centre.y, point.x - centre.x) * kRadToDeg;
}

// The shortest turn from one angle to another, -180 .. 180.
float turnBetween(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

}  // namespace

bool TouchControl::contains(Vec2 windowPixel) const {
    const Vec2 screen = runtime().screenSize();
    return screenRectOf(object(), screen).contains(layoutPoint(windowPixel, screen));
}

Vec2 TouchControl::centre() const { return screenRectOf(object(), runtime().screenSize()).centre(); }

void TouchControl::onEnable() { runtime().driving().addTouchControl(*this); }

void TouchControl::onDisable() {
    runtime().driving().removeTouchControl(*this);
    // A hidden control lets go: nothing can release it while it is not shown.
    held = false;
    grabbed_ = false;
    fingerOn_ = false;
}

void TouchControl::onFrame() {
    const auto& touches = runtime().input().touches();
    fingerOn_ = std::any_of(touches.begin(), touches.end(), [&](const Touch& t) { return !t.ended && contains(t.position); });
}

void TouchControl::onPointerEvent(const PointerEvent& event) {
    switch (event.type) {
        case PointerEventType::Press:
            if (!contains(event.position)) return;
            grabbed_ = true;
            held = true;
            grabAngle_ = angleAround(centre(), layoutPoint(event.position, runtime().screenSize()));
            break;
        case PointerEventType::Drag: {
            if (!grabbed_ || role != TouchControlRole::SteeringWheel) return;
            const float a = angleAround(centre(), layoutPoint(event.position, runtime().screenSize()));
            // Counter-clockwise pointer travel turns the wheel left.
            const float lock = runtime().driving().settings().wheelLockDegrees;
            wheelAngle = sanitized(wheelAngle - turnBetween(grabAngle_, a), -lock, lock);
            grabAngle_ = a;
            break;
        }
        case PointerEventType::Release:
            if (!grabbed_) return;
            grabbed_ = false;
            held = false;
            break;
    }
}

void TouchControl::registerType() {
    registerEnum<TouchControlRole>("TouchControlRole", {{"Accelerate", 0}, {"Brake", 1}, {"SteerLeft", 2}, {"SteerRight", 3}, {"SteeringWheel", 4}});
    registerComponent<TouchControl>("TouchControl")
        .field("role", &TouchControl::role)
        .field("held", &TouchControl::held)
        .field("wheelAngle", &TouchControl::wheelAngle);
}

}  // namespace th

#include "platform/ui/touch_control.h"

#include <algorithm>
#include <cmath>
#include <utility>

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

Vec2 TouchControl::centre() const { return screenRectOf(object(), runtime().screenSize()).centre(); }

void TouchControl::onEnable() { runtime().driving().addTouchControl(*this); }

void TouchControl::onDisable() {
    runtime().driving().removeTouchControl(*this);
    // A hidden control lets go: nothing can release it while it is not shown.
    held = false;
    pointers_.clear();
    regrab_ = false;
}

void TouchControl::pointerOn(int32_t pointerId, Vec2 layoutPoint) {
    if (std::find(pointers_.begin(), pointers_.end(), pointerId) != pointers_.end()) return;
    pointers_.push_back(pointerId);
    if (pointers_.size() == 1) {
        grabAngle_ = angleAround(centre(), layoutPoint);
        regrab_ = false;
    }
}

void TouchControl::pointerMoved(int32_t pointerId, Vec2 layoutPoint) {
    if (role != TouchControlRole::SteeringWheel || pointers_.empty() || pointers_.front() != pointerId) return;
    const float a = angleAround(centre(), layoutPoint);
    if (std::exchange(regrab_, false)) {
        grabAngle_ = a;
        return;
    }
    // Counter-clockwise pointer travel turns the wheel left.
    const float lock = runtime().driving().settings().wheelLockDegrees;
    wheelAngle = sanitized(wheelAngle - turnBetween(grabAngle_, a), -lock, lock);
    grabAngle_ = a;
}

void TouchControl::pointerOff(int32_t pointerId) {
    const bool grabber = !pointers_.empty() && pointers_.front() == pointerId;
    std::erase(pointers_, pointerId);
    // A second finger on the wheel takes it over from where that finger is at its next move.
    if (grabber && !pointers_.empty()) regrab_ = true;
}

void TouchControl::registerType() {
    registerEnum<TouchControlRole>("TouchControlRole", {{"Accelerate", 0}, {"Brake", 1}, {"SteerLeft", 2}, {"SteerRight", 3}, {"SteeringWheel", 4}});
    registerComponent<TouchControl>("TouchControl")
        .field("role", &TouchControl::role)
        .field("held", &TouchControl::held)
        .field("wheelAngle", &TouchControl::wheelAngle);
}

}  // namespace th

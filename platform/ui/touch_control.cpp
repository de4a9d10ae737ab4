#include "platform/ui/touch_control.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/input/steering.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_rect.h"

namespace th {

namespace {

// The pointer's angle around `centre`, degrees counter-clockwise (layout y is up).
float angleAround(Vec2 centre, Vec2 point) {
    return std::atan2(point.y - centre.y, point.x - centre.x) * kRadToDeg;
}

}  // namespace

Vec2 TouchControl::centre() const { return screenRectOf(object(), runtime().screenSize()).centre(); }

void TouchControl::onEnable() {
    if (!walking()) runtime().driving().addTouchControl(*this);
}

void TouchControl::onDisable() {
    runtime().driving().removeTouchControl(*this);
    // A hidden control lets go: nothing can release it while it is not shown.
    held = false;
    pointers_.clear();
    regrab_ = false;
    if (walking()) {
        stick = {};
        publish();
    }
}

void TouchControl::onFrame() {
    if (walking()) publish();
}

void TouchControl::publish() {
    Input& input = runtime().input();
    if (role == TouchControlRole::Jump) {
        input.setTouchButton("Jump", pressed());
        return;
    }
    if (!std::isfinite(stick.x) || !std::isfinite(stick.y)) stick = {};
    if (const float len = std::hypot(stick.x, stick.y); len > 1) stick = stick * (1 / len);
    input.setTouchAxis("Horizontal", stick.x);
    input.setTouchAxis("Vertical", stick.y);
    // The knob leans toward the edge, staying inside the stick's circle.
    if (SceneObject* knob = object().find("Knob"))
        if (auto* rect = knob->getComponent<UiRect>()) rect->anchoredPosition = stick * (radius() * 0.55f);
}

// Layout points are y up, so up on the screen walks forward.
void TouchControl::leanToward(Vec2 layoutPoint) {
    stick = (layoutPoint - centre()) * (1 / radius());
    publish();
}

float TouchControl::radius() const {
    const ScreenRect area = screenRectOf(object(), runtime().screenSize());
    return std::max(1.0f, std::min(area.max.x - area.min.x, area.max.y - area.min.y) * 0.5f);
}

void TouchControl::pointerOn(int32_t pointerId, Vec2 layoutPoint) {
    if (std::find(pointers_.begin(), pointers_.end(), pointerId) != pointers_.end()) return;
    pointers_.push_back(pointerId);
    if (pointers_.size() == 1) {
        grabAngle_ = angleAround(centre(), layoutPoint);
        regrab_ = false;
        if (role == TouchControlRole::WalkStick) leanToward(layoutPoint);
    }
    if (role == TouchControlRole::Jump) publish();
}

void TouchControl::pointerMoved(int32_t pointerId, Vec2 layoutPoint) {
    if (role == TouchControlRole::WalkStick && !pointers_.empty() && pointers_.front() == pointerId) {
        leanToward(layoutPoint);
        return;
    }
    if (role != TouchControlRole::SteeringWheel || pointers_.empty() || pointers_.front() != pointerId) return;
    const float a = angleAround(centre(), layoutPoint);
    if (std::exchange(regrab_, false)) {
        grabAngle_ = a;
        return;
    }
    // Counter-clockwise pointer travel turns the wheel left.
    const float lock = runtime().driving().settings().wheelLockDegrees;
    wheelAngle = sanitized(wheelAngle - deltaAngle(grabAngle_, a), -lock, lock);
    grabAngle_ = a;
}

void TouchControl::pointerOff(int32_t pointerId) {
    const bool grabber = !pointers_.empty() && pointers_.front() == pointerId;
    std::erase(pointers_, pointerId);
    // A second finger on the wheel takes it over from where that finger is at its next move.
    if (grabber && !pointers_.empty()) regrab_ = true;
    if (role == TouchControlRole::WalkStick && pointers_.empty()) {
        stick = {};  // springs back to the middle
        publish();
    }
    if (role == TouchControlRole::Jump) publish();
}

void TouchControl::registerType() {
    registerEnum<TouchControlRole>("TouchControlRole", {{"Accelerate", 0}, {"Brake", 1}, {"SteerLeft", 2}, {"SteerRight", 3}, {"SteeringWheel", 4},
                                                          {"WalkStick", 5}, {"Jump", 6}});
    registerComponent<TouchControl>("TouchControl")
        .field("role", &TouchControl::role)
        .field("held", &TouchControl::held)
        .field("wheelAngle", &TouchControl::wheelAngle)
        .field("stick", &TouchControl::stick);
}

}  // namespace th

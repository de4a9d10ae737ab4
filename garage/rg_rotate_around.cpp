#include "garage/rg_rotate_around.h"

#include <algorithm>
#include <cmath>

#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/physics/rigid_body.h"

namespace th {

namespace {
// A drag shorter than this, across or up and down, was a tap rather than a throw of the camera.
constexpr float kThrowPixels = 5.0f;
constexpr float kReleaseTick = 0.02f;     // how often the release timer looks at the time counted
constexpr float kReleaseRunOn = 0.01f;    // the time counted after which the drag ends
constexpr float kTouchTurn = 0.008f;      // a touch moves in pixels, the pointer axes in tenths of them
constexpr float kPointerTurn = 0.02f;
}  // namespace

float RG_RotateAround::ClampAngle(float angle, float min, float max) {
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return std::clamp(angle, min, max);
}

bool RG_RotateAround::twoFingersDown() const {
    const Input& input = runtime().input();
    return input.touchDevice() && input.touchCount() >= 2;
}

void RG_RotateAround::onStart() {
    isDrag = false;
    // Euler angles read 0..360: a camera tipped 10 degrees up starts at a pitch of 350.
    Vec3 angles = object().rotation().eulerAngles();
    x = angles.y;
    y = angles.x;
    if (RigidBody* body = object().getComponent<RigidBody>()) body->freezeRotation = true;
    place();
}

void RG_RotateAround::onFrame() {
    if (twoFingersDown()) isDrag = false;
}

void RG_RotateAround::onLateFrame() {
    const Input& input = runtime().input();
    if (target && isDrag) {
        if (input.touchDevice()) {
            if (const Touch* touch = input.firstTouch()) {
                x += touch->deltaPosition.x * xSpeed * kTouchTurn;
                y -= touch->deltaPosition.y * ySpeed * kTouchTurn;
            }
        } else {
            x += input.axis("Mouse X") * xSpeed * kPointerTurn;
            y -= input.axis("Mouse Y") * ySpeed * kPointerTurn;
        }
    } else if (target) {
        x += rotationSpeed * runtime().clock().deltaTime() * xSpeed * kPointerTurn;
    } else {
        return;
    }
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    place();
}

void RG_RotateAround::onPointerEvent(const PointerEvent& event) {
    if (twoFingersDown()) isDrag = false;
    // The event carries where the pointer, or on a touch screen the first touch, was when it happened.
    const Vec3 at{event.position.x, event.position.y, 0};
    switch (event.type) {
        case PointerEventType::Press: mouseDownPosition = at; break;
        case PointerEventType::Drag:
            cancelInvoke("ReleaseTimer");
            counter = 0;
            isDrag = true;
            break;
        case PointerEventType::Release:
            mouseUpPosition = at;
            xMouseMoved = std::fabs(mouseUpPosition.x - mouseDownPosition.x);
            yMouseMoved = std::fabs(mouseUpPosition.y - mouseDownPosition.y);
            if (xMouseMoved >= kThrowPixels && yMouseMoved >= kThrowPixels)
                invokeRepeating("ReleaseTimer", kReleaseTick, kReleaseTick);
            else
                isDrag = false;
            break;
    }
}

void RG_RotateAround::ReleaseTimer() {
    counter += runtime().clock().deltaTime();
    if (counter > kReleaseRunOn) isDrag = false;
}

void RG_RotateAround::place() {
    Quat rotation = Quat::euler({y, x, 0});
    Vec3 position = rotation * Vec3{0, 0, -distance} + target->position();
    object().setRotation(rotation);
    object().setPosition(position);
}

void RG_RotateAround::registerType() {
    using R = RG_RotateAround;
    registerComponent<R>("RG_RotateAround")
        .field("target", &R::target)
        .field("distance", &R::distance)
        .field("xSpeed", &R::xSpeed)
        .field("ySpeed", &R::ySpeed)
        .field("yMinLimit", &R::yMinLimit)
        .field("yMaxLimit", &R::yMaxLimit)
        .field("rotationSpeed", &R::rotationSpeed)
        .field("x", &R::x)
        .field("y", &R::y)
        .staticField("isDrag", &R::isDrag)
        .field("counter", &R::counter)
        .field("mouseDownPosition", &R::mouseDownPosition)
        .field("mouseUpPosition", &R::mouseUpPosition)
        .field("xMouseMoved", &R::xMouseMoved)
        .field("yMouseMoved", &R::yMouseMoved)
        .op("ReleaseTimer", &R::ReleaseTimer);
}

}  // namespace th

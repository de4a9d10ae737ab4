/*
 * Derives a walk cycle from how far the object moved since the last frame. onStart records the
 * joints' rest rotations and the first position; onLateFrame then turns each displacement into a
 * speed, a phase and two blend weights, which pose spreads over the joints. Each joint is set from
 * its rest rotation rather than its present one, so angles do not pile up from frame to frame.
 */
#include "platform/visual/stride_swing.h"

#include <algorithm>
#include <cmath>

#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"

namespace th {

namespace {

// An unset joint only needs its slot filled, since turn skips it.
Quat restOf(const Ref<SceneObject>& joint) { return joint ? joint->localRotation() : Quat{}; }

// Moves `value` toward `target` at `rate` per second.
float approach(float value, float target, float rate, float dt) {
    const float step = rate * dt;
    // The min and max stop at the target instead of stepping past it: at rate 4 a change from 0 to
    // 1 takes a quarter of a second.
    return value < target ? std::min(target, value + step) : std::max(target, value - step);
}

}  // namespace

void StrideSwing::onStart() {
    rest_ = {restOf(leftLeg), restOf(rightLeg), restOf(leftShin), restOf(rightShin), restOf(leftArm), restOf(rightArm)};
    lastPosition_ = object().position();
}

void StrideSwing::onLateFrame() {
    const float dt = runtime().clock().deltaTime();
    // Returning before lastPosition_ is updated avoids a division by zero and leaves any movement
    // to be counted in the next frame that has time.
    if (dt <= 0) return;
    const Vec3 now = object().position();
    const Vec3 moved = now - lastPosition_;
    lastPosition_ = now;
    const float ground = std::hypot(moved.x, moved.z);
    const float rise = moved.y / dt;
    // A teleport (a reset, a scene placing the figure) is no stride.
    const float measured = ground / dt > 20 ? 0 : ground / dt;
    // The cap at 1 makes a frame longer than 1/12 s land on the measured speed rather than
    // overshoot it.
    speed += (measured - speed) * std::min(1.0f, dt * 12);
    // Phase follows distance, not time: 0.4 m at a strideLength of 1.6 adds 0.25. The 0.1 floor
    // keeps the divisor above zero.
    phase = std::fmod(phase + ground / std::max(strideLength, 0.1f), 1.0f);
    // Full swing is reached at 3 m/s; at 1.5 m/s the target is 0.5.
    amount_ = approach(amount_, std::clamp(speed / 3, 0.0f, 1.0f), 4, dt);
    airborne_ = approach(airborne_, std::fabs(rise) > 1.5f ? 1.0f : 0.0f, 6, dt);
    pose(std::sin(phase * 2 * kPi) * amount_, airborne_);
}

void StrideSwing::pose(float swing, float tuck) {
    // Positive degrees about x swing a limb backward (its far end toward -z).
    const float leg = swing * legSwing;
    // With swing 1, tuck 0 and legSwing 32, the left leg turns -32 degrees (forward), the right
    // +32, the left shin 38.4 and the right shin 0.
    turn(leftLeg, rest_.leftLeg, -leg - tuck * 30);
    turn(rightLeg, rest_.rightLeg, leg - tuck * 20);
    // A knee bends as its leg swings forward, and in the air.
    turn(leftShin, rest_.leftShin, std::max(0.0f, swing) * legSwing * 1.2f + tuck * 45);
    turn(rightShin, rest_.rightShin, std::max(0.0f, -swing) * legSwing * 1.2f + tuck * 35);
    turn(leftArm, rest_.leftArm, swing * armSwing - tuck * 40);
    turn(rightArm, rest_.rightArm, -swing * armSwing - tuck * 40);
}

void StrideSwing::turn(const Ref<SceneObject>& joint, Quat rest, float degrees) {
    if (SceneObject* j = joint.get()) j->setLocalRotation(rest * Quat::angleAxis(degrees, {1, 0, 0}));
}

void StrideSwing::registerType() {
    using S = StrideSwing;
    registerComponent<S>("StrideSwing")
        .field("leftLeg", &S::leftLeg)
        .field("rightLeg", &S::rightLeg)
        .field("leftShin", &S::leftShin)
        .field("rightShin", &S::rightShin)
        .field("leftArm", &S::leftArm)
        .field("rightArm", &S::rightArm)
        .field("strideLength", &S::strideLength).above(0)
        .field("legSwing", &S::legSwing)
        .field("armSwing", &S::armSwing)
        .field("phase", &S::phase)
        .field("speed", &S::speed);
}

}  // namespace th

/*
 * Each frame picks a time step, scaled or real, then moves the object and after that turns it. A
 * move in Self space therefore uses the rotation from before this frame's turn.
 */
#include "world/auto_move_and_rotate.h"

#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"

namespace th {

void AutoMoveAndRotate::registerType() {
    registerEnum<Space>("Space", {{"World", 0}, {"Self", 1}});
    registerRecord<Vector3andSpace>("Vector3andSpace")
        .field("value", &Vector3andSpace::value)
        .field("space", &Vector3andSpace::space);
    registerComponent<AutoMoveAndRotate>("AutoMoveAndRotate")
        .field("moveUnitsPerSecond", &AutoMoveAndRotate::moveUnitsPerSecond)
        .field("rotateDegreesPerSecond", &AutoMoveAndRotate::rotateDegreesPerSecond)
        .field("ignoreTimescale", &AutoMoveAndRotate::ignoreTimescale)
        .field("m_LastRealTime", &AutoMoveAndRotate::m_LastRealTime);
}

// Sets the baseline, so the first real-time step does not count the time before this start.
void AutoMoveAndRotate::onStart() { m_LastRealTime = static_cast<float>(runtime().clock().realTime()); }

void AutoMoveAndRotate::onFrame() {
    float d = runtime().clock().deltaTime();
    if (ignoreTimescale) {
        const auto now = static_cast<float>(runtime().clock().realTime());
        d = now - m_LastRealTime;
        m_LastRealTime = now;
    }
    SceneObject& o = object();
    const Vec3 move = moveUnitsPerSecond.value * d;
    o.setPosition(o.position() + (moveUnitsPerSecond.space == Space::Self ? o.rotation() * move : move));
    // At 90 degrees per second, a step of 0.5 s gives a 45 degree turn.
    const Quat turn = Quat::euler(rotateDegreesPerSecond.value * d);
    // The order picks the axes: the turn on the right is about the object's own, on the left about
    // the world's.
    o.setRotation(rotateDegreesPerSecond.space == Space::Self ? o.rotation() * turn : turn * o.rotation());
}

}  // namespace th

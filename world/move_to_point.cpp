/*
 * Steps through the points by `Index`, which moves on when the object comes within `Stop`. A step
 * either advances the object or handles an arrival, and both end with a turn toward the current
 * point.
 */
#include "world/move_to_point.h"

#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "world/facing.h"

namespace th {

void moveToPoint::registerType() {
    registerComponent<moveToPoint>("moveToPoint")
        .field("WayPoint", &moveToPoint::WayPoint)
        .field("Index", &moveToPoint::Index)
        .field("Stop", &moveToPoint::Stop)
        .field("speed", &moveToPoint::speed)
        .field("isReached", &moveToPoint::isReached);
}

void moveToPoint::onStart() {
    Index = 0;
    isReached = false;
}

void moveToPoint::onDisable() { isReached = false; }

void moveToPoint::onPhysicsStep() {
    if (isReached || WayPoint.empty()) return;
    // An index outside the list restarts at the first point, which keeps the lookups below in
    // range.
    if (Index < 0 || Index >= static_cast<int32_t>(WayPoint.size())) Index = 0;
    SceneObject& o = object();
    const float dt = runtime().clock().deltaTime();
    const Vec3 target = WayPoint[static_cast<size_t>(Index)]->position();
    if (distance(o.position(), target) < Stop) {
        if (Index < static_cast<int32_t>(WayPoint.size()) - 1) {
            ++Index;
        } else {
            isReached = true;
            logInfo("WayPoint Reached");
            logInfo("Closing");
            setEnabled(false);
        }
    } else {
        // Travel follows the object's facing, not the straight line to the point, so the path
        // curves while it turns.
        o.setPosition(o.position() + o.forward() * (speed * dt));
    }
    // Looks the point up again because `Index` may have just advanced past `target`.
    turnToward(o, WayPoint[static_cast<size_t>(Index)]->position(), dt * 3);
}

}  // namespace th

/*
 * Collects the points at the start, then each frame picks the current one, faces it and steps
 * forward.
 */
#include "world/way_points.h"

#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "world/facing.h"

namespace th {

void WayPoints::registerType() {
    registerComponent<WayPoints>("WayPoints")
        .field("wayPoints", &WayPoints::wayPoints)
        .field("wayPointsRoot", &WayPoints::wayPointsRoot)
        .field("Stop", &WayPoints::Stop)
        .field("wayPointIndex", &WayPoints::wayPointIndex)
        .field("speed", &WayPoints::speed);
}

void WayPoints::onStart() {
    SceneObject& root = *wayPointsRoot;
    wayPoints.clear();
    for (auto& child : root.children()) wayPoints.emplace_back(child.get());
}

void WayPoints::onFrame() {
    if (wayPoints.empty()) return;
    // Brings an index outside the list back to the first point before it is used below.
    if (wayPointIndex < 0 || wayPointIndex >= static_cast<int32_t>(wayPoints.size())) wayPointIndex = 0;
    SceneObject& o = object();
    const int32_t last = static_cast<int32_t>(wayPoints.size()) - 1;
    // The comparison is strict, so with Stop at 0 no point ever counts as reached. With three
    // points, reaching index 2 gives 0.
    if (distance(o.position(), wayPoints[static_cast<size_t>(wayPointIndex)]->position()) < Stop)
        wayPointIndex = wayPointIndex < last ? wayPointIndex + 1 : 0;
    // Must come before the move, which follows the forward axis set here. At speed 10, a 0.02 s
    // frame moves 0.2.
    o.setRotation(facingRotation(o.position(), wayPoints[static_cast<size_t>(wayPointIndex)]->position()));
    o.setPosition(o.position() + o.forward() * (static_cast<float>(speed) * runtime().clock().deltaTime()));
}

}  // namespace th

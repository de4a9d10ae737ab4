#pragma once
// Turning helpers shared by the path followers and watchers.
#include "platform/core/math.h"
#include "platform/core/scene_object.h"

namespace th {

// The rotation whose forward axis points from `from` to `to`, the world's up as up (so it pitches
// toward a point above or below).
inline Quat facingRotation(Vec3 from, Vec3 to) { return lookRotation(to - from, {0, 1, 0}); }

// Turns the object toward a point by the normalised interpolation factor t (clamped to 0..1).
inline void turnToward(SceneObject& o, Vec3 point, float t) {
    o.setRotation(nlerp(o.rotation(), facingRotation(o.position(), point), t));
}

}  // namespace th

/*
 * Moves a camera part of the way to its goal per call, starting from its current position, with no
 * state kept between calls.
 */
#include "garage/camera_glide.h"

#include "platform/core/scene_object.h"

namespace th {

float lerpClamped(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

void glideToward(SceneObject& camera, Vec3 itemPos, Vec3 offset, float frameTime) {
    const Vec3 goal = itemPos + camera.forward() * -15.0f + offset;
    const Vec3 at = camera.position();
    // A 0.02 s frame covers a tenth of the way; from 0.2 s on, all of it.
    const float t = frameTime * 5.0f;
    camera.setPosition({lerpClamped(at.x, goal.x, t), lerpClamped(at.y, goal.y, t), lerpClamped(at.z, goal.z, t)});
}

}  // namespace th

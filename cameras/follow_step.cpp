/*
 * Works out a chase camera's next pose from its present height and heading, so the camera's own
 * transform is all that carries over between steps.
 */
#include "cameras/follow_step.h"

#include <cmath>

#include "platform/core/scene_object.h"

namespace th {

// From 350 to 10 at t = 0.5, the difference is +20 and the result 360, not wrapped back to 0.
float lerpAngle(float from, float to, float t) { return from + deltaAngle(from, to) * clamp01(t); }

float headingOf(const SceneObject& object) { return object.rotation().eulerAngles().y; }

void followStep(SceneObject& camera, const SceneObject& target, const FollowSettings& settings, float dt) {
    const Vec3 targetPosition = target.position();
    const float wantedHeight = targetPosition.y + settings.height;
    // Damping 3 over 0.02 s closes 6% of the gap; zero damping keeps the camera's heading.
    const float heading = lerpAngle(headingOf(camera), headingOf(target), settings.rotationDamping * dt);
    const float cameraHeight = lerp(camera.position().y, wantedHeight, settings.heightDamping * dt);

    Vec3 place = targetPosition - Quat::angleAxis(heading, {0, 1, 0}) * Vec3{0, 0, 1} * settings.distance;
    place.y = cameraHeight;
    camera.setPosition(place);
    const Vec3 aim = targetPosition + Vec3{0, settings.aimRaise, 0};
    // Straight above or below its aim the camera keeps its turn: a look-at there has no heading.
    if (length(aim - place) > 1e-4f) camera.setRotation(lookRotation(aim - place, {0, 1, 0}));
}

}  // namespace th

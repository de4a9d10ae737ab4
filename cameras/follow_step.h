#pragma once
// The step the two chase cameras share: the camera keeps the target's ground position at `distance`
// behind along a heading that swings toward the target's own, and a height that eases toward the
// target's height plus `height`. Only the swing and the height lag; the camera follows the target's
// movement at once.
#include "platform/core/math.h"

namespace th {

class SceneObject;

struct FollowSettings {
    float distance = 0;
    float height = 0;
    float rotationDamping = 0;
    float heightDamping = 0;
    float aimRaise = 0;  // how far above the target's position the camera aims
};

// Degrees from `from` toward `to` by the factor t (clamped to [0, 1]), the short way round the circle.
float lerpAngle(float from, float to, float t);
// The target's rotation about the vertical axis, in degrees.
float headingOf(const SceneObject& object);
// Moves and turns `camera` one step of `dt` seconds behind `target`.
void followStep(SceneObject& camera, const SceneObject& target, const FollowSettings& settings, float dt);

}  // namespace th

#pragma once
// The garage camera's approach to the truck on show, shared by the item store and the model
// selection: each frame it closes in on a point 15 m behind the truck along its own view direction
// (plus an offset), keeping its orientation.
#include "platform/core/math.h"

namespace th {

class SceneObject;

// Linear interpolation with t held within 0..1, so a long frame lands exactly on the goal.
float lerpClamped(float a, float b, float t);

void glideToward(SceneObject& camera, Vec3 itemPos, Vec3 offset, float frameTime);

}  // namespace th

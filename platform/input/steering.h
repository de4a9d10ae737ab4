#pragma once
// Steering from each kind of source, as steer values -1 (left) .. 1 (right). Every function here
// returns a finite value in range whatever it is fed.
#include "platform/core/math.h"
#include "platform/input/driving_settings.h"

namespace th {

// A finite value clamped into [lo, hi]; NaN reads as 0 (clamped).
float sanitized(float v, float lo, float hi);

// Digital steering (keys, touch buttons) after `dt` seconds of holding `direction` (-1, 0 or 1).
float rampSteer(float current, int direction, float dt, const DrivingSettings& s);

// The on-screen wheel turned `degrees` (positive clockwise, to the right).
float wheelSteer(float degrees, const DrivingSettings& s);
// Where a let-go wheel stands `dt` seconds later, springing back to centre.
float wheelReturn(float degrees, float dt, const DrivingSettings& s);

// The phone tilted `degrees` (positive to the right).
float tiltSteer(float degrees, const DrivingSettings& s);

}  // namespace th

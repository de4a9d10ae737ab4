#include "platform/input/steering.h"

#include <algorithm>
#include <cmath>

namespace th {

float sanitized(float v, float lo, float hi) {
    if (std::isnan(v)) v = 0;
    return std::clamp(v, lo, hi);
}

float rampSteer(float current, int direction, float dt, const DrivingSettings& s) {
    current = sanitized(current, -1, 1);
    const float target = static_cast<float>(std::clamp(direction, -1, 1));
    // Turning against the current lock first comes back to centre at the return rate.
    const bool turning = target != 0 && (current == 0 || (current > 0) == (target > 0));
    const float rate = turning ? s.digitalSteerRate : s.digitalReturnRate;
    return sanitized(moveTowards(current, target, rate * sanitized(dt, 0, 1)), -1, 1);
}

float wheelSteer(float degrees, const DrivingSettings& s) {
    if (!std::isfinite(degrees)) return std::isnan(degrees) ? 0.0f : degrees > 0 ? 1.0f : -1.0f;
    return sanitized(degrees / s.wheelLockDegrees, -1, 1);
}

float wheelReturn(float degrees, float dt, const DrivingSettings& s) {
    // The wheel turns no further than full lock, so a wild angle springs back from there.
    const float lock = s.wheelLockDegrees;
    degrees = sanitized(degrees, -lock, lock);
    return moveTowards(degrees, 0, s.wheelReturnDegreesPerSecond * sanitized(dt, 0, 1));
}

float tiltSteer(float degrees, const DrivingSettings& s) {
    if (std::isnan(degrees)) return 0;
    const float past = std::fabs(degrees) - s.tiltDeadZoneDegrees;
    if (past <= 0) return 0;
    const float span = s.tiltFullLockDegrees - s.tiltDeadZoneDegrees;
    const float amount = span > 0 ? std::min(past / span, 1.0f) : 1.0f;
    return degrees > 0 ? amount : -amount;
}

}  // namespace th

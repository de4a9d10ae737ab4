/*
 * Turns wheel speed and demand into a push at the road. Each step driveForce runs the shift timer,
 * picks a gear, moves the engine speed and only then reads the torque curve, so the force belongs
 * to the gear just chosen. The caller must keep its DrivetrainState from step to step.
 */
#include "platform/vehicle/drivetrain.h"

#include <algorithm>
#include <cmath>

namespace th {

namespace {
constexpr float kRadPerSecToRpm = 60.0f / (2.0f * 3.14159265f);

// Zero, negative, infinite and NaN settings take the fallback, which keeps a zero wheel radius out
// of driveForce's division.
float positiveOr(float v, float fallback) { return std::isfinite(v) && v > 0 ? v : fallback; }
}  // namespace

float engineTorqueAt(const EngineSpec& engine, float rpm) {
    const float idle = positiveOr(engine.idleRpm, 800);
    const float top = std::max(positiveOr(engine.maxRpm, 3000), idle + 100);
    // The negated test makes a NaN rpm give no torque either.
    if (!(rpm <= top)) return 0;
    float share = 1;
    const std::vector<float>* curve = engine.curve;
    if (curve && curve->size() >= 2) {
        const float at = std::clamp((rpm - idle) / (top - idle), 0.0f, 1.0f) * static_cast<float>(curve->size() - 1);
        // Stopping at the last but one point keeps i + 1 inside the curve at top rpm. With three
        // points from 800 to 3000 rpm, 1350 rpm gives at = 0.5, halfway between the first two.
        const size_t i = std::min(static_cast<size_t>(at), curve->size() - 2);
        const float t = at - static_cast<float>(i);
        share = (*curve)[i] + ((*curve)[i + 1] - (*curve)[i]) * t;
        if (!std::isfinite(share)) share = 0;
        share = std::clamp(share, 0.0f, 2.0f);
    }
    return std::max(0.0f, std::isfinite(engine.torque) ? engine.torque : 0.0f) * share;
}

int32_t forwardGears(const GearboxSpec& box) {
    return box.ratios && !box.ratios->empty() ? static_cast<int32_t>(box.ratios->size()) : 1;
}

float overallRatio(const GearboxSpec& box, int32_t gear) {
    float ratio = 1;
    if (gear < 0) ratio = box.reverseRatio;
    else if (box.ratios && !box.ratios->empty())
        ratio = (*box.ratios)[static_cast<size_t>(std::clamp(gear, 1, forwardGears(box)) - 1)];
    return positiveOr(ratio, 1) * positiveOr(box.finalDrive, 1);
}

float driveForce(const EngineSpec& engine, const GearboxSpec& box, DrivetrainState& state, float wheelSpin,
                 float wheelRadius, float demand, float dt) {
    const float idle = positiveOr(engine.idleRpm, 800);
    const float top = std::max(positiveOr(engine.maxRpm, 3000), idle + 100);
    const float radius = positiveOr(wheelRadius, 0.5f);
    demand = std::clamp(std::isfinite(demand) ? demand : 0.0f, 0.0f, 1.0f);
    wheelSpin = std::fabs(std::isfinite(wheelSpin) ? wheelSpin : 0.0f);

    state.shiftTimer = std::max(0.0f, state.shiftTimer - dt);
    if (state.gear == 0) state.gear = 1;
    if (state.gear > 0 && state.shiftTimer <= 0) {
        const float rpmHere = wheelSpin * overallRatio(box, state.gear) * kRadPerSecToRpm;
        // The next gear must leave the rpm above shiftDownRpm, or the box would hunt: from ratio 5
        // to 3 at 2500 rpm it lands at 1500, above the default 1200.
        if (rpmHere > box.shiftUpRpm && state.gear < forwardGears(box)) {
            ++state.gear;
            state.shiftTimer = box.shiftTime;
        } else if (rpmHere < box.shiftDownRpm && state.gear > 1) {
            --state.gear;
            state.shiftTimer = box.shiftTime * 0.5f;
        }
    }
    state.gear = std::clamp(state.gear, -1, forwardGears(box));

    const float ratio = overallRatio(box, state.gear);
    const float wheelsRpm = wheelSpin * ratio * kRadPerSecToRpm;
    // Pulling away, the clutch slips: the engine runs up toward its strong range as the pedal goes down.
    const float launchRpm = idle + (top - idle) * 0.45f * demand;
    const float target = std::max({wheelsRpm, launchRpm, idle});
    state.rpm += (target - state.rpm) * std::min(1.0f, dt * 12.0f);
    if (!std::isfinite(state.rpm)) state.rpm = idle;

    // Comes after the rpm update, so the engine speed keeps following its target through a shift.
    if (state.shiftTimer > 0 || demand <= 0) return 0;
    // state.rpm lags behind, so the wheels' rpm counts when higher and the governor cuts in at
    // once.
    const float torque = engineTorqueAt(engine, std::max(state.rpm, wheelsRpm));
    const float efficiency = std::clamp(std::isfinite(box.efficiency) ? box.efficiency : 1.0f, 0.0f, 1.0f);
    return torque * demand * ratio * efficiency / radius;
}

}  // namespace th

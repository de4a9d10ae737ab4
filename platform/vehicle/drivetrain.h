#pragma once
// The truck's engine and automatic gearbox, as plain numbers: the controller feeds them the road speed
// and the driver's demand each physics step and gets back the push at the driven wheels.
#include <cstdint>
#include <vector>

namespace th {

struct EngineSpec {
    float torque = 900;  // N·m at the curve's peak
    float idleRpm = 800;
    float maxRpm = 3000;  // the governor cuts the fuel above this
    // Shares of `torque` at evenly spaced speeds from idle to max; fewer than two points: flat.
    const std::vector<float>* curve = nullptr;
};

struct GearboxSpec {
    const std::vector<float>* ratios = nullptr;  // forward gears, first gear first
    float reverseRatio = 5;
    float finalDrive = 4.5f;
    float efficiency = 0.85f;
    float shiftUpRpm = 2500;
    float shiftDownRpm = 1200;
    float shiftTime = 0.3f;  // s without drive while a gear goes in
};

struct DrivetrainState {
    int32_t gear = 1;  // -1 reverse, 1.. forward
    float rpm = 800;
    float shiftTimer = 0;
};

// Engine torque at `rpm`, before the throttle; 0 past the governor.
float engineTorqueAt(const EngineSpec& engine, float rpm);

// Number of forward gears (at least one).
int32_t forwardGears(const GearboxSpec& box);
// Overall ratio, engine turns per wheel turn, in the state's gear.
float overallRatio(const GearboxSpec& box, int32_t gear);

// One step: picks the gear from the wheels' turning speed (rad/s, unsigned), works out the engine's rpm
// (a slipping clutch lets it rise above the wheels' speed while pulling away) and returns the total
// force (N, unsigned) the driven wheels of `wheelRadius` push with at `demand` (0..1).
float driveForce(const EngineSpec& engine, const GearboxSpec& box, DrivetrainState& state, float wheelSpin,
                 float wheelRadius, float demand, float dt);

}  // namespace th

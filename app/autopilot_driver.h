#pragma once
// The autopilot at the wheel of the game: each step it drives the truck the game drives (the first
// VehicleController active in the hierarchy) along the road of the first active Terrain, so after a
// scene load, or on the next level, it carries on with that level's truck and road. A script's
// `drive auto` line engages it; the level tests drive every level with it.
#include <cstdint>

#include "platform/core/ref.h"
#include "platform/input/driving_input.h"
#include "platform/vehicle/autopilot.h"

namespace th {

class Runtime;
class Terrain;
class VehicleController;

class AutopilotDriver {
public:
    explicit AutopilotDriver(Runtime& runtime);
    AutopilotDriver(const AutopilotDriver&) = delete;
    AutopilotDriver& operator=(const AutopilotDriver&) = delete;

    // The controls for the next physics step; none, with one line said, while there is no truck or road.
    DrivingControls step(float dt);
    const Autopilot& pilot() const { return pilot_; }

private:
    void findTruckAndRoad();

    Runtime& runtime_;
    Autopilot pilot_;
    Ref<VehicleController> truck_;
    Ref<Terrain> terrain_;
    uint64_t seenMoves_ = 0;
    bool warned_ = false;
};

// Hands the runtime's driving controls to a new autopilot until they are taken back
// (DrivingInput::setAutopilot with an empty function); the autopilot it made.
AutopilotDriver& engageAutopilot(Runtime& runtime);

}  // namespace th

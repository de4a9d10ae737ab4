#pragma once
// What a recording and its replay both watch at every step, the same way at the same steps: the
// truck's pose every few steps and the first step at which the drive was won or lost.
#include <cstdint>
#include <functional>

#include "platform/input/drive_recording.h"

namespace th {

class SceneObject;

// How the game is seen: the driven truck now (or nullptr) and the state of the drive.
struct DriveProbe {
    std::function<const SceneObject*()> truck;
    std::function<DriveOutcome()> outcome;
};

class DriveWatch {
public:
    DriveWatch(DriveProbe probe, uint32_t checkEvery) : probe_(std::move(probe)), checkEvery_(checkEvery) {}

    // Before step `index`: notes a won or lost drive; true with the truck's checksum when a check falls here.
    bool beforeStep(uint64_t index, uint64_t& checksum);
    // After the last of `steps` steps.
    void end(uint64_t steps);

    DriveOutcome outcome() const { return outcome_; }
    // The step at which the outcome was first seen; for a drive still going, the steps driven.
    uint64_t outcomeStep() const { return outcomeStep_; }

private:
    void look(uint64_t index);

    DriveProbe probe_;
    uint32_t checkEvery_;
    DriveOutcome outcome_ = DriveOutcome::Driving;
    uint64_t outcomeStep_ = 0;
};

}  // namespace th

#pragma once
// Plays a recorded drive back: each step's controls come from the recording instead of the player,
// and the same pose checks and outcome are watched, so the replay can say whether it drove the same.
#include <optional>
#include <string>

#include "platform/input/drive_recording.h"
#include "platform/input/drive_watch.h"

namespace th {

class DriveReplay {
public:
    DriveReplay(const DriveRecording& recording, DriveProbe probe)
        : recording_(recording), watch_(std::move(probe), recording.checkEvery) {}

    // The body of the driving input's step hook: the recorded controls replace the live ones. After
    // the last recorded step the truck gets no input.
    void step(DrivingControls& controls);
    bool done() const { return next_ >= recording_.steps.size(); }
    // The replay ends: the outcome as it stands is compared.
    void finish();

    // The first step whose pose check differed from the recording's.
    std::optional<uint64_t> driftStep() const { return drift_; }
    DriveOutcome outcome() const { return watch_.outcome(); }
    uint64_t outcomeStep() const { return watch_.outcomeStep(); }
    bool reproduced() const;
    // What the replay found, a line each: the drift (when there was one), then whether the outcome was
    // reproduced.
    std::string report(const std::string& thisVersion, double stepSeconds) const;

private:
    const DriveRecording& recording_;
    DriveWatch watch_;
    uint64_t next_ = 0;
    size_t nextCheck_ = 0;
    std::optional<uint64_t> drift_;
};

}  // namespace th

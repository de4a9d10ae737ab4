#pragma once
// Records a drive: every step's controls as the truck gets them, resets the game did itself included,
// with the pose checks and the outcome its replay will compare.
#include <optional>

#include "platform/input/drive_recording.h"
#include "platform/input/drive_watch.h"

namespace th {

class DriveRecorder {
public:
    explicit DriveRecorder(DriveProbe probe) : probe_(std::move(probe)) {}

    // Starts over on a new scene: `header` holds the version, the scene, the level, the truck, the
    // check interval and the physics backlog; its steps are dropped.
    void start(DriveRecording header);
    // The body of the driving input's step hook.
    void step(const DrivingControls& controls, bool resetByGame);
    // The drive ends after `frames` frames: the outcome as it stands is kept.
    void finish(uint64_t frames);

    bool started() const { return watch_.has_value(); }
    // Some step so far had the truck driven or reset.
    bool driven() const { return driven_; }
    DriveRecording& recording() { return recording_; }

private:
    DriveProbe probe_;
    DriveRecording recording_;
    std::optional<DriveWatch> watch_;
    bool driven_ = false;
};

}  // namespace th

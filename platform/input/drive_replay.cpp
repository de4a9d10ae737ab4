#include "platform/input/drive_replay.h"

namespace th {

void DriveReplay::step(DrivingControls& controls) {
    if (done()) {
        controls = {};
        return;
    }
    uint64_t checksum = 0;
    if (watch_.beforeStep(next_, checksum)) {
        // A reset made by the game (the reset button) moved the recorded truck before this step; the
        // replay makes it inside the step, after this look. The next check compares them again.
        const bool resetHere = recording_.steps[next_].reset;
        if (!drift_ && !resetHere && nextCheck_ < recording_.checks.size() && recording_.checks[nextCheck_] != checksum)
            drift_ = next_;
        ++nextCheck_;
    }
    controls = recording_.steps[next_++];
}

void DriveReplay::finish() { watch_.end(next_); }

bool DriveReplay::reproduced() const {
    return outcome() == recording_.outcome && outcomeStep() == recording_.outcomeStep;
}

std::string DriveReplay::report(const std::string& thisVersion, double stepSeconds) const {
    std::string out;
    if (drift_) {
        out += "replay: drifted from the recording at step " + std::to_string(*drift_) + " (" +
               stepTime(*drift_, stepSeconds) + ")";
        out += recording_.programVersion == thisVersion
                   ? "; recorded by this version (" + thisVersion + ")\n"
                   : "; recorded by version " + recording_.programVersion + ", this is " + thisVersion + "\n";
    }
    const std::string recorded = describeOutcome(recording_.outcome, recording_.outcomeStep, stepSeconds);
    if (reproduced())
        out += "replay: reproduced: " + recorded + "\n";
    else
        out += "replay: not reproduced: recorded " + recorded + ", replayed " +
               describeOutcome(outcome(), outcomeStep(), stepSeconds) + "\n";
    return out;
}

}  // namespace th

/*
 * Builds one recording between start and finish; the watch exists only in that span, so a step or
 * finish outside it does nothing.
 */
#include "platform/input/drive_recorder.h"

namespace th {

void DriveRecorder::start(DriveRecording header) {
    recording_ = std::move(header);
    recording_.steps.clear();
    recording_.checks.clear();
    watch_.emplace(probe_, recording_.checkEvery);
    driven_ = false;
}

void DriveRecorder::step(const DrivingControls& controls, bool resetByGame) {
    if (!watch_ || recording_.steps.size() >= DriveRecording::kMaxSteps) return;
    uint64_t checksum = 0;
    // Runs before the step is stored, so the size is this step's index and the checksum shows the
    // pose its controls start from.
    if (watch_->beforeStep(recording_.steps.size(), checksum)) recording_.checks.push_back(checksum);
    DrivingControls kept = controls;
    kept.reset = controls.reset || resetByGame;
    driven_ = driven_ || kept.throttle != 0 || kept.steer != 0 || kept.brake != 0 || kept.handbrake || kept.reset;
    recording_.steps.push_back(kept);
}

void DriveRecorder::finish(uint64_t frames) {
    if (!watch_) return;
    // Looks once more before the outcome is copied, so a win or loss brought about by the last
    // step still counts.
    watch_->end(recording_.steps.size());
    recording_.frames = frames;
    recording_.outcome = watch_->outcome();
    recording_.outcomeStep = static_cast<uint32_t>(watch_->outcomeStep());
    watch_.reset();
}

}  // namespace th

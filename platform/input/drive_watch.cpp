/*
 * Asks the probe for the outcome before each step and once at the end, until the drive is won or
 * lost; that first result and its step then stay fixed.
 */
#include "platform/input/drive_watch.h"

#include "platform/core/scene_object.h"

namespace th {

void DriveWatch::look(uint64_t index) {
    if (outcome_ != DriveOutcome::Driving) return;
    outcomeStep_ = index;
    if (probe_.outcome) outcome_ = probe_.outcome();
}

bool DriveWatch::beforeStep(uint64_t index, uint64_t& checksum) {
    look(index);
    if (index == 0 || index % checkEvery_ != 0) return false;
    const SceneObject* truck = probe_.truck ? probe_.truck() : nullptr;
    // Without a truck the check still counts, with checksum 0.
    checksum = truck ? poseChecksum(truck->position(), truck->rotation()) : 0;
    return true;
}

void DriveWatch::end(uint64_t steps) { look(steps); }

}  // namespace th

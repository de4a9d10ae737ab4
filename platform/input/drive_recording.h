#pragma once
// A recorded drive: every physics step's driving controls from the start of one scene, with what is
// needed to play it back the same way and to tell whether it did.
//
// File (little-endian binary; every count is checked against the bytes left before anything is kept):
//   "THDRIVE\n"  u32 format (1)
//   str program version   str scene   (u16 length, then bytes; at most 256 and 64)
//   i32 level (zero-based, -1 none)   i32 truck (-1 none)   u32 steps between position checks (1..100000)
//   f64 physics backlog at the scene's start (seconds, 0..1)   u64 frames
//   u8 outcome (0 driving, 1 won, 2 lost)   u32 step the outcome was first seen
//   u32 runs, each: u32 steps (1 or more), f32 throttle, f32 steer, f32 brake, u8 flags (1 handbrake, 2 reset)
//   u32 checks, each: u64 checksum of the truck's pose
//   u64 FNV-1a of every byte before it
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/input/driving_input.h"

namespace th {

enum class DriveOutcome : uint8_t { Driving = 0, Won = 1, Lost = 2 };

struct DriveRecording {
    static constexpr uint32_t kFormat = 1;
    static constexpr uint64_t kMaxFileBytes = 64u << 20;
    static constexpr uint64_t kMaxSteps = 50ull * 3600 * 24;  // a day of driving

    std::string programVersion;
    std::string scene;
    int32_t level = -1;
    int32_t truck = -1;
    uint32_t checkEvery = 25;  // half a second of steps
    double physicsBacklog = 0;
    uint64_t frames = 0;
    DriveOutcome outcome = DriveOutcome::Driving;
    uint32_t outcomeStep = 0;
    std::vector<DrivingControls> steps;
    // checks[k]: the truck's pose before step (k + 1) * checkEvery.
    std::vector<uint64_t> checks;
};

// Checks are taken before every step whose index is a non-zero multiple of checkEvery.
uint64_t checkCount(uint64_t steps, uint32_t checkEvery);

// A cheap fingerprint of where the truck is and how it is turned, bit for bit.
uint64_t poseChecksum(Vec3 position, Quat rotation);

std::string encodeDriveRecording(const DriveRecording& r);
// False with a message beginning with `label` for anything that is not a whole recording of this format.
bool decodeDriveRecording(std::string_view bytes, const std::string& label, DriveRecording& out, std::string& error);

bool writeDriveRecording(const DriveRecording& r, const std::string& path, std::string& error);
bool readDriveRecording(const std::string& path, DriveRecording& out, std::string& error);

// "12.50 s": the time of a step.
std::string stepTime(uint64_t step, double stepSeconds);
// "won at 12.34 s", "lost at 3.00 s", "still driving after 30.00 s"; steps of `stepSeconds`.
std::string describeOutcome(DriveOutcome outcome, uint64_t step, double stepSeconds);

}  // namespace th

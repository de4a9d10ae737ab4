#pragma once
// Recorded drives in a run of the program (`--record FILE`, `--replay FILE`).
//
// A recording follows the scene the player drives in: it starts with each scene load until a step in
// which someone drives (or resets the truck), and from then on keeps to that scene; it ends with that
// scene or with the run. It keeps the scene, the level and the truck it started on, so a replay loads
// the same scene with the same level and truck and feeds the recorded controls step by step.
#include <iosfwd>
#include <memory>
#include <string>

#include "platform/input/drive_recording.h"

namespace th {

class PreferenceStore;
class Runtime;

// The build this program is: its commit, or a build id.
const char* programVersion();

class DriveRecordingSession {
public:
    // Records from the next scene load on.
    DriveRecordingSession(Runtime& runtime, std::string path);
    ~DriveRecordingSession();
    DriveRecordingSession(const DriveRecordingSession&) = delete;
    DriveRecordingSession& operator=(const DriveRecordingSession&) = delete;

    // Ends the drive and writes the file; false with a message.
    bool save(std::string& error);

private:
    struct State;
    Runtime& runtime_;
    std::string path_;
    std::shared_ptr<State> state_;  // shared with the scene-load listener, which outlives the session
};

// Plays `recording` back on a runtime whose scene source and services are set, no scene loaded yet:
// writes the recorded level and truck to `prefs`, loads the recorded scene, runs the recorded frames
// (or until every step is fed) and prints what it found to `out`. Returns the exit code: 0 the drive
// was reproduced without drifting, 1 not, 2 the recorded scene cannot be loaded.
int replayDrive(Runtime& runtime, PreferenceStore& prefs, const DriveRecording& recording, std::ostream& out,
                std::ostream& err);

}  // namespace th

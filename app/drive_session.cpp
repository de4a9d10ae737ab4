/*
 * Connects the running game to the drive recorder and to the replay of a recorded drive. Both work
 * from the runtime's step hook: while recording, it hands the controls of a step to the recorder,
 * and during a replay the recorded steps are fed through it instead. The scene-load listener
 * decides when a recording starts over and when it ends. Both sides watch the truck and the
 * outcome through the same probe, so a replay is compared on the terms it was recorded on.
 */
#include "app/drive_session.h"

#include <algorithm>
#include <ostream>

#include "app/script_driver.h"
#include "levelplay/game_manager.h"
#include "levelplay/saved_keys.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/input/drive_recorder.h"
#include "platform/input/drive_replay.h"
#include "platform/services/preference_store.h"

namespace th {

#ifndef TRAILHAUL_VERSION
#define TRAILHAUL_VERSION "unknown"
#endif

const char* programVersion() { return TRAILHAUL_VERSION; }

namespace {

// The gameplay controller of the running scene, if there is one.
gameManager* liveGameManager() { return gameManager::instance.get(); }

// The probe's functions capture nothing and look the controller up at each call, so they stay
// usable when a scene load replaces it.
DriveProbe gameProbe() {
    DriveProbe p;
    // The gameplay's truck; in a scene without the gameplay controller, the object tagged "Player".
    p.truck = []() -> const SceneObject* {
        if (gameManager* gm = liveGameManager()) return gm->SelectedPlayer.get();
        return Runtime::exists() ? Runtime::current().findWithTag("Player") : nullptr;
    };
    // A win is tested first, so with both flags set the outcome is Won. Without a controller the
    // drive simply counts as still going on.
    p.outcome = [] {
        gameManager* gm = liveGameManager();
        if (!gm) return DriveOutcome::Driving;
        if (gm->IsLevelComplete) return DriveOutcome::Won;
        if (gm->isGameOver) return DriveOutcome::Lost;
        return DriveOutcome::Driving;
    };
    return p;
}

// The truck being driven: its index among the controller's trucks, else the saved one, else none.
int32_t truckIndex(const PreferenceStore& prefs) {
    if (gameManager* gm = liveGameManager()) {
        const SceneObject* driven = gm->SelectedPlayer.get();
        // A null driven truck skips the loop, and one missing from the list runs through it; both
        // then fall back to the saved index.
        for (size_t i = 0; driven && i < gm->Player.size(); ++i)
            if (gm->Player[i].get() == driven) return static_cast<int32_t>(i);
    }
    return prefs.hasKey(keys::EquipedItem) ? prefs.getInt(keys::EquipedItem) : -1;
}

}  // namespace

struct DriveRecordingSession::State {
    explicit State(DriveProbe probe) : recorder(std::move(probe)) {}
    DriveRecorder recorder;
    bool kept = false;        // someone drove in the scene recorded: later loads end the recording
    bool ended = false;
    bool needsHeader = true;  // level and truck are read at the scene's first step, once it has started
    // Finishing passes the difference from this count: a scene loaded at frame 120 and ended at
    // 720 gives 600 frames.
    uint64_t startFrame = 0;
};

DriveRecordingSession::DriveRecordingSession(Runtime& runtime, std::string path)
    : runtime_(runtime), path_(std::move(path)), state_(std::make_shared<State>(gameProbe())) {
    // The callbacks hold the state weakly, so once the session is gone the listener still
    // registered with the runtime finds nothing to lock and returns.
    std::weak_ptr<State> weak = state_;
    Runtime* rt = &runtime;
    runtime.addSceneLoadedListener([weak, rt](const std::string& scene) {
        auto s = weak.lock();
        if (!s || s->ended) return;
        // A load after someone drove closes the recording, and the new scene is not recorded.
        // Otherwise the recorder starts again with a fresh header.
        if (s->recorder.driven()) {
            s->recorder.finish(rt->clock().frameCount() - s->startFrame);
            s->ended = true;
            return;
        }
        DriveRecording header;
        header.programVersion = programVersion();
        header.scene = scene;
        header.physicsBacklog = rt->physicsBacklog();
        s->recorder.start(std::move(header));
        s->startFrame = rt->clock().frameCount();
        s->needsHeader = true;
    });
    runtime.driving().setStepHook([weak, rt](DrivingControls& controls, bool resetByGame) {
        auto s = weak.lock();
        if (!s || s->ended || !s->recorder.started()) return;
        if (s->needsHeader) {
            s->needsHeader = false;
            gameManager* gm = liveGameManager();
            // Levels count from zero here and -1 means no controller; the replay adds one, so a
            // recorded 4 is shown and saved as 5.
            s->recorder.recording().level = gm ? gm->LevelNumber : -1;
            s->recorder.recording().truck = truckIndex(rt->prefs());
        }
        s->recorder.step(controls, resetByGame);
    });
}

DriveRecordingSession::~DriveRecordingSession() { runtime_.driving().setStepHook({}); }

bool DriveRecordingSession::save(std::string& error) {
    // A scene load may already have ended the drive; finishing again would count the frames of
    // later scenes too.
    if (!state_->ended) {
        state_->recorder.finish(runtime_.clock().frameCount() - state_->startFrame);
        state_->ended = true;
    }
    return writeDriveRecording(state_->recorder.recording(), path_, error);
}

int replayDrive(Runtime& runtime, PreferenceStore& prefs, const DriveRecording& recording, std::ostream& out,
                std::ostream& err) {
    out << "replay: " << recording.scene;
    if (recording.level >= 0) out << ", level " << recording.level + 1;
    if (recording.truck >= 0) out << ", truck " << recording.truck;
    out << ", " << recording.steps.size() << " steps recorded by " << recording.programVersion << "\n";
    // Level and truck must be in the preferences before the scene loads, since it starts from
    // them. A negative value leaves the preference as it is.
    if (recording.level >= 0) prefs.setInt(keys::Level_Number, recording.level + 1);
    if (recording.truck >= 0) prefs.setInt(keys::EquipedItem, recording.truck);
    std::string error;
    if (!runtime.loadSceneNow(recording.scene, error)) {
        err << "trailhaul: cannot load the recorded scene \"" << recording.scene << "\": " << error << "\n";
        return 2;
    }
    runtime.setPhysicsBacklog(recording.physicsBacklog);
    DriveReplay replay(recording, gameProbe());
    // The hook refers to the local replay, so it has to be cleared before this function returns.
    runtime.driving().setStepHook([&replay](DrivingControls& controls, bool) { replay.step(controls); });
    // The recorded frames; a replay whose steps come more slowly (a time scale the recording did not
    // have) runs on until every step is fed, within bounds.
    const uint64_t limit = recording.frames + 2 * recording.steps.size() + 600;
    uint64_t frames = 0;
    // With 1000 frames and 1000 steps, the loop runs at least 1000 frames and stops at 3600 even
    // if steps remain.
    while ((frames < recording.frames || !replay.done()) && frames < limit) {
        runtime.frame();
        ++frames;
    }
    replay.finish();
    runtime.driving().setStepHook({});
    out << replay.report(programVersion(), runtime.clock().physicsStep());
    return replay.reproduced() && !replay.driftStep() ? 0 : 1;
}

}  // namespace th

#pragma once
// Small helpers shared by the unit tests.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/services/preference_store.h"

namespace th::test {

// The one entry to the reflection registry for tests: every type of the game, then the types the test
// files define, registered on the first call; later calls do nothing.
void registerTestTypes();

// The types each test file defines for itself, registered by that file and listed in registerTestTypes().
void registerAnimatorTestTypes();
void registerDeviceInputTestTypes();
void registerDriveRecordingTestTypes();
void registerFrameOrderTestTypes();
void registerGameplaySceneTestTypes();
void registerHandlingTestTypes();
void registerOrbitCameraTestTypes();
void registerPhysicsTestTypes();
void registerPointerInputTestTypes();
void registerProgramTestTypes();
void registerReflectionTestTypes();
void registerRuntimeLifecycleTestTypes();
void registerSceneFileTestTypes();
void registerScriptDriverTestTypes();
void registerUiComponentsTestTypes();

// True when a log line written since `serial` contains `text`.
bool loggedSince(uint64_t serial, std::string_view text);
// The texts of the error lines written since `serial`, oldest first.
std::vector<std::string> errorsSince(uint64_t serial);

// A fresh folder under the system's temporary folder, removed when the holder goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// A running runtime with every type registered. Objects made here are live at once: their
// components are created and enabled as they are added, and start with the next frame.
class LiveRuntime {
public:
    LiveRuntime();
    SceneObject& object(const std::string& name, SceneObject* parent = nullptr) {
        return runtime.createObject(name, parent);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) runtime.frame();
    }
    Clock& clock() { return runtime.clock(); }
    // Makes the scene file `text` (read as if it were `fileName` in `folder`) the running scene; the
    // test fails with the loader's message when it cannot.
    void loadSceneText(const std::string& text, const std::string& folder, const std::string& fileName = "GamePlay.json");

    Runtime runtime;
};

// What the game's component fixtures start from: a live runtime on a real preference store in a fresh
// folder, and the log read from the moment it was made. The store outlives the runtime, so the scene's
// teardown may still save.
struct LiveGame {
    LiveGame();
    // The object at `path` in the running scene; the test fails when there is none.
    SceneObject& at(const std::string& path);
    // Makes the scene file `text`, read as if it were `fileName` in the folder, the running scene.
    void loadScene(const std::string& text, const std::string& fileName = "GamePlay.json");
    // True when a log line written since the rig was made contains `text`.
    bool logged(std::string_view text) const { return loggedSince(logStart, text); }
    // The error lines written since the rig was made.
    std::vector<std::string> errors() const { return errorsSince(logStart); }

    TempDir dir;
    PreferenceStore prefs;
    LiveRuntime live;
    uint64_t logStart;
};

}  // namespace th::test

/*
 * Gives tests their type registration, a scratch folder, a runtime to load scenes into and
 * searches over the log. LiveGame combines them: its scenes load with the scratch folder as their
 * base, and its log checks start from a serial taken at construction.
 */
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "app/game_types.h"
#include "platform/core/log.h"
#include "platform/scene_files/scene_file.h"
#include "tests/test_rig.h"

namespace th::test {

void registerTestTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    registerAllTypes();
    TestRig::registerType();
    registerAnimatorTestTypes();
    registerDeviceInputTestTypes();
    registerGameplaySceneTestTypes();
    registerHandlingTestTypes();
    registerOrbitCameraTestTypes();
    registerPhysicsTestTypes();
    registerPointerInputTestTypes();
    registerProgramTestTypes();
    registerDriveRecordingTestTypes();
    registerFrameOrderTestTypes();
    registerReflectionTestTypes();
    registerRuntimeLifecycleTestTypes();
    registerSceneFileTestTypes();
    registerScriptDriverTestTypes();
    registerUiComponentsTestTypes();
}

TempDir::TempDir() {
    std::random_device rd;
    // Two random draws make the name, so test processes running side by side get separate folders.
    path_ = std::filesystem::temp_directory_path() / ("trailhaul-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // With an error code, a folder that cannot be deleted is left behind instead of throwing out
    // of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

LiveRuntime::LiveRuntime() {
    registerTestTypes();
    Log::get().setEcho(false);
}

void LiveRuntime::loadSceneText(const std::string& text, const std::string& folder, const std::string& fileName) {
    SceneFileLoader loader(folder);
    std::string error;
    auto scene = loader.loadText(text, fileName, error);
    // On failure this returns from this function only: the running scene stays as it was, and the
    // caller carries on.
    ASSERT_TRUE(scene) << error;
    runtime.replaceScene(std::move(scene));
}

// Members initialise in declaration order, so the folder exists before the store's path is made,
// and the serial is read after the runtime's setup has logged.
LiveGame::LiveGame() : prefs(dir.file("prefs.sqlite")), logStart(Log::get().nextSerial()) {
    live.runtime.setPrefs(&prefs);
}

SceneObject& LiveGame::at(const std::string& path) {
    SceneObject* object = live.runtime.find(path);
    // The exception ends the test at once, so callers can use the reference without a check.
    if (!object) throw std::logic_error("no object at \"" + path + "\"");
    return *object;
}

void LiveGame::loadScene(const std::string& text, const std::string& fileName) {
    live.loadSceneText(text, dir.path().string(), fileName);
}

bool loggedSince(uint64_t serial, std::string_view text) {
    for (const auto& line : Log::get().since(serial))
        if (line.text.find(text) != std::string::npos) return true;
    return false;
}

std::vector<std::string> errorsSince(uint64_t serial) {
    std::vector<std::string> errors;
    for (const LogLine& line : Log::get().since(serial))
        if (line.level == LogLevel::Error) errors.push_back(line.text);
    return errors;
}

}  // namespace th::test

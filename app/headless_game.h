#pragma once
// The game's services wired to one runtime: saved progress, the simulated ad network, the application
// services and the scene files. The program and the soak run both play through one of these.
#include <string>

#include "app/device_input.h"
#include "platform/ad_sdk/simulated_ad_network.h"
#include "platform/core/runtime.h"
#include "platform/scene_files/scene_file.h"
#include "platform/services/app_services.h"
#include "platform/services/preference_store.h"

namespace th {

struct Settings;

struct HeadlessGame {
    // `settings` must outlive the game: the runtime and the network read it.
    HeadlessGame(const std::string& prefsPath, const Settings& settings, const std::string& contentDir);
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // Declared in the order the teardown needs: the runtime goes first, so the scene and the survivors
    // are torn down while the services they use still exist. The network's reachability is the game's,
    // so it outlives the services that ask it.
    PreferenceStore store;
    SimulatedAdNetwork ads;
    // Headless and scripted runs start no browser: pages are logged, not opened. The window edition
    // played by a person opens them through `desktop` (the program hands the runtime that one).
    HeadlessAppServices app;
    DesktopAppServices desktop;
    SceneFileLoader loader;
    Runtime runtime;
    // The keyboard, pad and tilt sensor; the window feeds it, scripts too.
    DeviceInput devices{runtime};
};

}  // namespace th

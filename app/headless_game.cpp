#include "app/headless_game.h"

#include "platform/scene_files/settings.h"

namespace th {

HeadlessGame::HeadlessGame(const std::string& prefsPath, const Settings& settings, const std::string& contentDir)
    : store(prefsPath), ads(settings.adSimulation), loader(contentDir) {
    // Offline in the ad simulation (a script can switch it) is offline for the whole game.
    app.setReachabilitySource([this] { return ads.online(); });
    desktop.setReachabilitySource([this] { return ads.online(); });
    runtime.setPrefs(&store);
    runtime.setApp(&app);
    runtime.setSettings(&settings);
    // The network never asks the clock once the runtime has gone: its teardown delivers nothing.
    ads.setClock([this] { return runtime.clock().realTime(); });
    runtime.setAdNetwork(&ads);
    runtime.setScreenSize({static_cast<float>(settings.screenWidth), static_cast<float>(settings.screenHeight)});
    runtime.setSceneSource(loader.source());
    runtime.driving().setSettings(settings.driving);
    ControlBindings controls;
    controls.driving = settings.driving.keys;
    devices.setBindings(controls);
}

}  // namespace th

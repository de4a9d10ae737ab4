// The operations behind the gameplay scene's buttons, toggle and events: pause and settings, the ways
// out of a level behind the loading panel, the music toggle, the driving input, the truck reset, the
// click, an outbound link and the screen fade.
#include <stdexcept>
#include <string>

#include "frontend/main_menu_controller.h"
#include "levelplay/game_manager.h"
#include "levelplay/saved_keys.h"
#include "platform/audio/audio_source.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/services/app_services.h"
#include "platform/services/preference_store.h"
#include "platform/ui/ui_toggle.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_settings.h"
#include "platform/visual/animator.h"

namespace th {

// ----- pause and settings: one paused state, two panels -----

void gameManager::Pause() { openPausedPanel(0); }
void gameManager::Setting() { openPausedPanel(4); }

// The world stops, falls silent and the clock halts behind the pause or the settings panel.
void gameManager::openPausedPanel(size_t dialogIndex) {
    buttonClick();
    runtime().setListenerVolume(0);
    runtime().clock().setTimeScale(0);
    IsGameStart = false;
    IsPause = true;
    dialog(dialogIndex).setActive(true);
    hud->setActive(false);
    askForAd(adLocation::Pause);
}

void gameManager::Resume() {
    buttonClick();
    runtime().clock().setTimeScale(1);
    askForAd(adLocation::Resume);
    dialog(0).setActive(false);
    hud->setActive(true);
    IsPause = false;
    IsGameStart = true;
    runtime().setListenerVolume(1);
}


void gameManager::Oka_Settings() {
    buttonClick();
    runtime().clock().setTimeScale(1);
    dialog(4).setActive(false);
    hud->setActive(true);
    IsPause = false;
    IsGameStart = true;
    runtime().setListenerVolume(1);
    askForAd(adLocation::Resume);
}

// ----- leaving the level -----

// After a win or a rewarded skip the progress already points at the next level; Retry takes it back
// once, so that the level on screen is played again and the next one stays unlocked. The final level
// advanced nothing, so there is nothing to take back, and a second press during the loading wait takes
// nothing back twice.
void gameManager::Retry() {
    runtime().setListenerVolume(1);
    LevelWinFireWorks->Stop();
    if (isLevelCompButRetry && !finalLevelWon_) {
        moveProgress(-1);
        isLevelCompButRetry = false;
    } else if (skipGranted_ && LevelNumber != playedLevel_) {  // the skip moved on past the level on screen
        moveProgress(-1);
    }
    buttonClick();
    runtime().clock().setTimeScale(1);
    startRoutine(loadingWait(sceneNames::GamePlay, 1));
    runtime().clock().setTimeScale(1);
}

void gameManager::Next() {
    buttonClick();
    runtime().setListenerVolume(1);
    LevelWinFireWorks->Stop();
    askForAd(adLocation::Loading);
    startRoutine(loadingWait(sceneNames::GamePlay, 7));
    runtime().clock().setTimeScale(1);
}

void gameManager::Menu() {
    runtime().setListenerVolume(1);
    LevelWinFireWorks->Stop();
    buttonClick();
    runtime().clock().setTimeScale(1);
    startRoutine(loadingWait(sceneNames::MainMenu, 7));
    askForAd(adLocation::Loading);
}

// Only marks the way: the main menu opens on the garage the next time it starts.
void gameManager::GoingToGarag() {
    runtime().setListenerVolume(1);
    buttonClick();
    runtime().clock().setTimeScale(1);
    MainMenuController::IsGoingToGarag = true;
}

void gameManager::LoadingScreen(std::string SceneName, float TimeToLoad) {
    startRoutine(loadingWait(std::move(SceneName), TimeToLoad));
}

Routine gameManager::loadingWait(std::string sceneName, float delay) {
    leavingLevel_ = true;
    Loading->setActive(true);
    co_await th::seconds(delay);
    runtime().loadScene(sceneName);
}

// ----- music, driving input, reset -----

// The toggle's state is the scene's; the next level starts with music whatever was chosen here.
void gameManager::MusicController() {
    if (MusicToggle->isOn()) {
        BgmSFX->Play();
        runtime().prefs().setInt(keys::Music, 1);
    } else {
        BgmSFX->Stop();
        runtime().prefs().setInt(keys::Music, 0);
    }
}

void gameManager::Steer() { VehicleSettings::mobileController = MobileInputMode::SteeringWheel; }
void gameManager::Tilt() { VehicleSettings::mobileController = MobileInputMode::Tilt; }
void gameManager::ControlBtn() { VehicleSettings::mobileController = MobileInputMode::TouchButtons; }

void gameManager::ResetPlayerCar() {
    auto* controller = SelectedPlayer->getComponent<VehicleController>();
    if (!controller) throw std::runtime_error("the driven truck \"" + SelectedPlayer->name() + "\" has no VehicleController");
    controller->ResetCar();
}

// ----- click, link, fade -----

void gameManager::buttonClick() { BtnSFX->Play(); }  // from the start, also while still playing

void gameManager::OpenUrl(std::string UrlToBeLoaded) { runtime().app().openUrl(UrlToBeLoaded); }

// The fade's own animator plays it; the fade state clears the flag again when it ends.
void gameManager::FadingImg() {
    auto* animator = Fading->getComponent<Animator>();
    if (!animator) throw std::runtime_error("the fade \"" + Fading->name() + "\" has no Animator");
    animator->SetBool("IsFade", true);
}

}  // namespace th

/*
 * Prepares one level of the gameplay scene and drives its clock each frame. Creation turns the
 * saved one-based level number into an index that the scene's lists can serve. Start then pairs
 * level objects and start markers with the catalogue, shows the level, places the truck, applies
 * the surroundings, fills the clock and launches the intro routine. LevelNumber is shared with the
 * outcome and menu code, which moves it on after a win or skip, while playedLevel_ keeps the level
 * on screen. The last part binds members to the names that scene data and scene events use.
 */
#include "levelplay/game_manager.h"

#include <algorithm>
#include <string>

#include "ads/ads_manager.h"
#include "levelplay/saved_keys.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/services/preference_store.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text_label.h"
#include "platform/ui/ui_toggle.h"
#include "platform/vehicle/screen_drop_effect.h"
#include "platform/vehicle/vehicle_camera.h"
#include "platform/visual/sky_material.h"

namespace th {

// The level is chosen here so that LevelNumber is settled before onStart uses it. A controller
// that finds instance already set leaves it alone.
void gameManager::onCreate() {
    runtime().clock().setTargetFrameRate(60);
    chooseLevel();
    if (!instance) instance = this;
}

// Takes the shortest of the three per-level lists and the two parents' child counts, so an index
// below the result has an entry in all five. With 15 records, 15 coin entries and 14 environments
// the answer is 14. A parent that is not set counts as 0, which makes the whole result 0.
int32_t gameManager::playableLevelCount() const {
    size_t n = std::min({AllLevelsData.size(), CoinsData.size(), EnvironmentFactors.size()});
    n = std::min(n, LevelParent ? LevelParent->childCount() : size_t{0});
    n = std::min(n, LevelPositionParent ? LevelPositionParent->childCount() : size_t{0});
    return static_cast<int32_t>(n);
}

// The level index comes from the saved level number. A number the game's own writers never store (an
// absent key on a store that never chose a level, a hand-edited value) plays the nearest level there
// is, and that level's number is stored, so that winning it advances from the level actually played.
void gameManager::chooseLevel() {
    PreferenceStore& prefs = runtime().prefs();
    const int32_t stored = prefs.getInt(keys::Level_Number);
    const int32_t count = playableLevelCount();
    // The store counts levels from 1 and the lists from 0: a saved 3 becomes index 2.
    LevelNumber = stored - 1;
    // Has to come before the correction below, where count - 1 would give -1. The saved number
    // stays untouched, so a badly filled scene costs the player no progress.
    if (count == 0) {
        logError("GamePlay: the scene has no playable level (its level lists or level parents are empty)");
        LevelNumber = 0;
        return;
    }
    if (stored >= 1 && stored <= count) return;
    // With 15 playable levels a saved 0 gives index 0 and a saved 20 gives index 14.
    LevelNumber = stored < 1 ? 0 : count - 1;
    const std::string playing = "; playing level " + std::to_string(LevelNumber + 1);
    if (!prefs.hasKey(keys::Level_Number))
        logInfo("GamePlay: no level chosen yet" + playing);
    else
        logInfo("GamePlay: saved level number " + std::to_string(stored) + " is outside 1.." + std::to_string(count) + playing);
    prefs.setInt(keys::Level_Number, LevelNumber + 1);
}

void gameManager::onStart() {
    IsCompleted = false;
    // Pausing and the end of a level turn down the volume and time scale of the runtime, not of
    // this object, so both are put back to 1 here. The intro's waits need a running clock.
    runtime().setListenerVolume(1);
    for (auto& dialog : Dialogs)
        if (dialog) dialog->setActive(false);
    // Stays hidden on an untimed level, because clockTick is what shows it.
    TimeUi->setActive(false);
    runtime().clock().setTimeScale(1);
    const int32_t count = playableLevelCount();
    // Leaves playedLevel_ at -1, which keeps onFrame idle.
    if (count == 0) return;  // already reported when the controller was created
    if (LevelNumber < 0 || LevelNumber >= count) {  // changed since creation, by a script
        // Unlike chooseLevel, this corrects the index for this run only and leaves the saved
        // number as it is.
        const int32_t nearest = std::clamp(LevelNumber, 0, count - 1);
        logInfo("GamePlay: level index " + std::to_string(LevelNumber) + " is outside 0.." + std::to_string(count - 1) +
                "; playing level index " + std::to_string(nearest));
        LevelNumber = nearest;
    }
    // Retry compares LevelNumber with this copy to see whether a rewarded skip has moved progress
    // on.
    playedLevel_ = LevelNumber;

    if (PlayerPosition.size() < AllLevelsData.size()) PlayerPosition.resize(AllLevelsData.size());
    // Child order alone ties a level object and its start marker to catalogue record i, so
    // reordering the children of one parent means reordering the other and the lists as well.
    for (size_t i = 0; i < AllLevelsData.size(); ++i) {
        AllLevelsData[i].Levels = LevelParent->child(i);
        PlayerPosition[i] = LevelPositionParent->child(i);
    }
    // Needs the loop above, which fills Levels. No other level is switched off here, so the scene
    // must hold them inactive.
    AllLevelsData[LevelNumber].Levels->setActive(true);
    // Reads the marker from PlayerPosition, so it must follow the loop too.
    selectTruck();
    runtime().clock().setTimeScale(1);
    applyEnvironment();
    OK_Objective();
    MusicBehaviour();
    // The clock is already armed, so on a timed level the intro's seven seconds count: a 60-second
    // level hands over the controls with about 53 left.
    startRoutine(cameraIntro());
    askForAd(adLocation::GamePlay);
}

// The saved truck index picks the truck. An index outside the trucks of this scene drives the first
// truck and stores it as the equipped one, so the garage shows the truck that is actually driven.
void gameManager::selectTruck() {
    PreferenceStore& prefs = runtime().prefs();
    int32_t truck = prefs.getInt(keys::EquipedItem);
    if (truck < 0 || static_cast<size_t>(truck) >= Player.size()) {
        logInfo("GamePlay: saved truck " + std::to_string(truck) + " is not one of the " +
                std::to_string(Player.size()) + " trucks; driving truck 0");
        truck = 0;
        prefs.setInt(keys::EquipedItem, 0);
        // With no trucks at all, SelectedPlayer and the camera target keep what the scene gave
        // them.
        if (Player.empty()) return;
    }
    SelectedPlayer = Player[truck];
    SceneObject& marker = *PlayerPosition[LevelNumber];
    // The truck is moved and turned while set-up has yet to activate it, so it comes to life at
    // the marker and not where the scene stored it.
    SelectedPlayer->setPosition(marker.position());
    SelectedPlayer->setRotation(marker.rotation());
    SelectedPlayer->setActive(true);
    _camera->target = SelectedPlayer;
}

// Both effect objects are optional and skipped when empty, while Rain must be set for a level that
// has rain. IsSnow and IsMud play no part here.
void gameManager::applyEnvironment() {
    const EnvironmentElements& e = EnvironmentFactors[LevelNumber];
    runtime().scene().sky = e.skyBox;
    if (e.SceenEffects) e.SceenEffects->setActive(true);
    if (e.EnvironmentalEffects) e.EnvironmentalEffects->setActive(true);
    if (e.HavingRain) Rain->Play();
}

// Bounded by the catalogue alone, not by playableLevelCount. Callers must handle nullptr:
// OK_Objective then keeps the old gameTime, and CoinsBehaviour throws.
const LevelsData* gameManager::currentLevel() const {
    if (LevelNumber < 0 || static_cast<size_t>(LevelNumber) >= AllLevelsData.size()) return nullptr;
    return &AllLevelsData[LevelNumber];
}

// Calling it again refills the clock to the level's full time. The time has to be set along with
// the flag, since clockTick treats a gameTime of 0 as a loss.
void gameManager::OK_Objective() {
    IsGameStart = true;
    if (const LevelsData* level = currentLevel()) gameTime = level->LevelsTime;
}

// Overwrites the 0 that MusicController may have saved, so that choice lasts only until the next
// start.
void gameManager::MusicBehaviour() {
    runtime().prefs().setInt(keys::Music, 1);
    BgmSFX->Play();
}

void gameManager::StartObjective() { runtime().clock().setTimeScale(1); }

// One second on the default view, six on the cinematic view, then the chase view and the controls. It
// runs to its end whatever happens to the level meanwhile.
Routine gameManager::cameraIntro() {
    // These waits follow the time scale, so a pause holds the intro as well. Resume brings back
    // hud, but Car_Hud first appears at the end of this routine.
    co_await th::seconds(1);
    _camera->ChangeToCinematic();
    co_await th::seconds(6);
    _camera->ChangeToChase();
    Car_Hud->setActive(true);
    hud->setActive(true);
}

// The clock follows the level on screen until the scene is left, also once a win or a skip has moved
// LevelNumber on to the next level.
void gameManager::onFrame() {
    if (playedLevel_ < 0 || static_cast<size_t>(playedLevel_) >= AllLevelsData.size()) return;
    // Pausing clears IsGameStart, which halts the countdown. On an untimed level clockTick never
    // runs, so gameTime stays at LevelsTime unless something else sets it, and CoinsBehaviour then
    // pays the top tier, Coins01.
    if (AllLevelsData[playedLevel_].IfLevelConsistTime && IsGameStart) clockTick();
}

// Without a live placement controller (a scene that holds none) no placement is asked and no rewarded
// skip is offered.
void gameManager::askForAd(adLocation location) {
    if (AdsManager::instance) AdsManager::instance->showAd(location);
}

// Called by lossSequence. Only the offer is made here; the skip itself is granted in
// OnFailAndRewardComplete.
void gameManager::offerRewardedSkip() {
    if (AdsManager::instance) AdsManager::instance->ShowRewardedAd();
}

// The quoted names are the link to scene data and events, so a member may be renamed freely but
// its string may not.
void gameManager::registerType() {
    registerRecord<LevelsData>("LevelsData")
        .field("IfLevelConsistTime", &LevelsData::IfLevelConsistTime)
        .field("LevelsTime", &LevelsData::LevelsTime)
        .field("Levels", &LevelsData::Levels);
    registerRecord<PlayerCoinsGet>("PlayerCoinsGet")
        .field("Coins01", &PlayerCoinsGet::Coins01)
        .field("Coins02", &PlayerCoinsGet::Coins02)
        .field("Coins03", &PlayerCoinsGet::Coins03);
    registerRecord<EnvironmentElements>("EnvironmentElements")
        .field("skyBox", &EnvironmentElements::skyBox)
        .field("SceenEffects", &EnvironmentElements::SceenEffects)
        .field("EnvironmentalEffects", &EnvironmentElements::EnvironmentalEffects)
        .field("IsSnow", &EnvironmentElements::IsSnow)
        .field("IsMud", &EnvironmentElements::IsMud)
        .field("HavingRain", &EnvironmentElements::HavingRain);
    using G = gameManager;
    // Private routines such as TypeText and GameCompleted are registered as well, because the
    // scene starts them by name; being private does not make them unused.
    registerComponent<G>("gameManager")
        .field("gamePlayTime", &G::gamePlayTime)
        .field("CarNos", &G::CarNos)
        .field("TotalCoinsTxt", &G::TotalCoinsTxt)
        .field("GetCoinsTxt", &G::GetCoinsTxt)
        .field("MusicToggle", &G::MusicToggle)
        .field("gameTime", &G::gameTime)
        .field("miliseconds", &G::miliseconds)
        .field("seconds", &G::seconds)
        .field("minutes", &G::minutes)
        .field("LevelNumber", &G::LevelNumber)
        .field("missionCompleted", &G::missionCompleted)
        .field("isGameOver", &G::isGameOver)
        .field("IsTimeStart", &G::IsTimeStart)
        .field("IsTimeLess", &G::IsTimeLess)
        .field("IsPause", &G::IsPause)
        .field("isLevelCompButRetry", &G::isLevelCompButRetry)
        .field("IsGameStart", &G::IsGameStart)
        .field("IsLevelComplete", &G::IsLevelComplete)
        .field("letterPause", &G::letterPause)
        .field("sound", &G::sound)
        .field("objective_text", &G::objective_text)
        .field("textComp", &G::textComp)
        .field("message", &G::message)
        .field("_camera", &G::_camera)
        .field("RainScreenFx", &G::RainScreenFx)
        .field("MudScreenFx", &G::MudScreenFx)
        .field("hud", &G::hud)
        .field("TimeUi", &G::TimeUi)
        .field("timeAlarm", &G::timeAlarm)
        .field("LevelParent", &G::LevelParent)
        .field("LevelPositionParent", &G::LevelPositionParent)
        .field("SelectedPlayer", &G::SelectedPlayer)
        .field("Fading", &G::Fading)
        .field("Car_Hud", &G::Car_Hud)
        .field("NextLevelBtn", &G::NextLevelBtn)
        .field("BgmSFX", &G::BgmSFX)
        .field("BtnSFX", &G::BtnSFX)
        .field("LevelWinFireWorks", &G::LevelWinFireWorks)
        .field("LevelWinSFx", &G::LevelWinSFx)
        .field("LevelFail", &G::LevelFail)
        .field("MudHit", &G::MudHit)
        .field("Rain", &G::Rain)
        .field("Dialogs", &G::Dialogs)
        .field("Player", &G::Player)
        .field("PlayerPosition", &G::PlayerPosition)
        .staticField("instance", &G::instance)
        .field("Loading", &G::Loading)
        .field("AllLevelsData", &G::AllLevelsData)
        .field("CoinsData", &G::CoinsData)
        .field("EnvironmentFactors", &G::EnvironmentFactors)
        .field("IsCompleted", &G::IsCompleted)
        .staticField("RateCounter", &G::RateCounter)
        .op("OK_Objective", &G::OK_Objective)
        .op("MusicBehaviour", &G::MusicBehaviour)
        .op("StartObjective", &G::StartObjective)
        .op("OnLevelComplete", &G::OnLevelComplete)
        .op("OnLevelFail", &G::OnLevelFail)
        .op("OnFailAndRewardComplete", &G::OnFailAndRewardComplete)
        .op("CoinsBehaviour", &G::CoinsBehaviour)
        .op("TypeText", &G::TypeText)
        .op("GameCompleted", &G::GameCompleted)
        .op("Pause", &G::Pause)
        .op("Resume", &G::Resume)
        .op("Setting", &G::Setting)
        .op("Oka_Settings", &G::Oka_Settings)
        .op("Retry", &G::Retry)
        .op("Next", &G::Next)
        .op("Menu", &G::Menu)
        .op("GoingToGarag", &G::GoingToGarag)
        .op("LoadingScreen", &G::LoadingScreen)
        .op("MusicController", &G::MusicController)
        .op("Steer", &G::Steer)
        .op("Tilt", &G::Tilt)
        .op("ControlBtn", &G::ControlBtn)
        .op("ResetPlayerCar", &G::ResetPlayerCar)
        .op("buttonClick", &G::buttonClick)
        .op("OpenUrl", &G::OpenUrl)
        .op("FadingImg", &G::FadingImg);
}

}  // namespace th

#include "ads/ad_location.h"
#include "levelplay/game_manager.h"
#include "levelplay/state_machine_behavior.h"
#include "platform/audio/audio_source.h"
#include "platform/core/reflection.h"
#include "platform/vehicle/screen_drop_effect.h"
#include "platform/visual/sky_material.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text_label.h"
#include "platform/ui/ui_toggle.h"
#include "platform/vehicle/vehicle_camera.h"

namespace th {

void registerLevelPlayTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    registerAdLocation();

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

    registerComponent<stateMachineBehavior>("stateMachineBehavior");
}

}  // namespace th

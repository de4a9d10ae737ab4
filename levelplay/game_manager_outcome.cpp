// The end of a level: the countdown of a timed level with its low-time alarm, the loss (timeout or a
// fail volume), the win at the goal with its coins, the progress that unlocks the next level, and the
// skip a rewarded video grants after a loss.
#include <cmath>
#include <stdexcept>
#include <string>

#include "levelplay/game_manager.h"
#include "levelplay/saved_keys.h"
#include "platform/audio/audio_source.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/services/preference_store.h"
#include "platform/ui/ui_text_label.h"
#include "platform/vehicle/vehicle_camera.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/visual/animator.h"

namespace th {

SceneObject& gameManager::dialog(size_t index) const {
    if (index >= Dialogs.size())
        throw std::runtime_error("Dialogs has no entry " + std::to_string(index) + " (it holds " +
                                 std::to_string(Dialogs.size()) + ")");
    return *Dialogs[index];
}

// ----- the clock -----

void gameManager::clockTick() {
    TimeUi->setActive(true);
    const float dt = runtime().clock().deltaTime();
    if (gameTime > 0) {
        gameTime -= dt;
        minutes = std::floor(gameTime / 60);
        seconds = std::floor(gameTime - minutes * 60);
        miliseconds += dt * 100;
        gamePlayTime->text = clockShown_.show(minutes, seconds, miliseconds);
        // A running counter for the look of a racing clock, not a fraction of gameTime.
        if (miliseconds > 90) miliseconds = 0;
    }
    if (gameTime <= 0 && !isGameOver && !IsCompleted) {
        minutes = seconds = miliseconds = 0;
        gamePlayTime->text = clockShown_.show(minutes, seconds, miliseconds);
        startRoutine(lossSequence());
        timeAlarm->setActive(false);
        isGameOver = true;
    }
    if (gameTime <= 10 && !IsTimeLess && !IsCompleted) {
        timeAlarm->setActive(true);
        if (auto* animator = gamePlayTime->object().getComponent<Animator>()) animator->Play("Timer Txt Anim");
        IsTimeLess = true;
    } else if (gameTime > 10) {
        timeAlarm->setActive(false);
    }
    if (IsCompleted) timeAlarm->setActive(false);
}

// ----- loss -----

void gameManager::OnLevelFail() {
    if (!IsCompleted && !isGameOver) startRoutine(lossSequence());
}

Routine gameManager::lossSequence() {
    BgmSFX->Stop();
    LevelFail->Play();
    Car_Hud->setActive(false);
    hud->setActive(false);
    dialog(3).setActive(true);
    isGameOver = true;
    askForAd(adLocation::LevelFail);
    offerRewardedSkip();
    co_await th::seconds(0.5);
    if (leavingLevel_) co_return;  // Retry or Menu pressed at once: a stopped world would never load
    runtime().setListenerVolume(0);
    runtime().clock().setTimeScale(0);
}

// ----- win -----

// A level already lost is not won afterwards: a truck rolling into the goal in the half second before
// the world stops would otherwise be paid and unlock the next level behind the failed panel.
void gameManager::OnLevelComplete() {
    if (IsCompleted || isGameOver) return;
    startRoutine(winSequence());
    ++RateCounter;
    IsCompleted = true;
}

Routine gameManager::winSequence() {
    hud->setActive(false);
    Car_Hud->setActive(false);
    IsLevelComplete = true;
    LevelWinFireWorks->Play();
    LevelWinSFx->Play();
    CoinsBehaviour();
    _camera->ChangeToCinematic();
    if (auto* controller = SelectedPlayer->getComponent<VehicleController>()) controller->KillEngine();
    co_await th::seconds(7);
    PreferenceStore& prefs = runtime().prefs();
    if (LevelNumber >= FinalLevelIndex) {
        dialog(2).setActive(true);
        prefs.setInt(keys::Level_Number, FinalLevelIndex + 1);
        finalLevelWon_ = true;
    } else {
        dialog(1).setActive(true);
        moveProgress(+1);
    }
    askForAd(adLocation::LevelComplete);
    isLevelCompButRetry = true;
    co_await th::seconds(2);
    if (leavingLevel_) co_return;  // Next pressed at once: the loading wait runs at full speed
    runtime().setListenerVolume(0);
    runtime().clock().setTimeScale(0.25f);
}

// The tier follows the time left; the labels show the tier's fixed amount whatever the level pays.
void gameManager::CoinsBehaviour() {
    const LevelsData* level = currentLevel();
    if (!level || static_cast<size_t>(LevelNumber) >= CoinsData.size())
        throw std::runtime_error("level index " + std::to_string(LevelNumber) + " has no catalogue or coin record");
    const float limit = level->LevelsTime;
    const PlayerCoinsGet& coins = CoinsData[LevelNumber];
    int32_t paid = coins.Coins03;
    const char* shown = "100";
    if (gameTime >= 0.5f * limit) {
        paid = coins.Coins01;
        shown = "500";
    } else if (gameTime >= 0.25f * limit) {
        paid = coins.Coins02;
        shown = "200";
    }
    GetCoinsTxt->text = shown;
    const int32_t total = keys::addToInt(runtime().prefs(), keys::Cash, paid);
    TotalCoinsTxt->text = std::to_string(total);
}

// ----- progress -----

// +1 after a win or a skip: LevelNumber becomes the next level's index and that level is unlocked.
// -1 when Retry undoes a win: back to the won level, which is unlocked already; the next one stays so.
void gameManager::moveProgress(int32_t d) {
    PreferenceStore& prefs = runtime().prefs();
    keys::applyCompanionRule(prefs, d);
    if (static_cast<size_t>(LevelNumber) < AllLevelsData.size()) {
        LevelNumber += d;
        prefs.setInt(keys::levelUnlock(prefs, LevelNumber), 1);
        keys::addToInt(prefs, keys::Level_Number, d);
    }
}

// ----- the rewarded skip -----

// One loss earns one skip: a second reward reported for the same level advances nothing more. Once the
// player has chosen to leave (Retry, Menu), a late reward skips nothing either.
void gameManager::OnFailAndRewardComplete() {
    if (skipGranted_ || leavingLevel_) return;
    skipGranted_ = true;
    if (LevelNumber >= FinalLevelIndex) {
        runtime().prefs().setInt(keys::Level_Number, FinalLevelIndex + 1);
        return;
    }
    dialog(1).setActive(true);
    moveProgress(+1);
}

// ----- routines the scene starts by name -----

Routine gameManager::TypeText() {
    co_await th::seconds(0.2);
    message = objective_text;
    textComp->text.clear();
    // By index: a script may replace the message while it is being typed.
    for (size_t i = 0; i < message.size(); ++i) {
        textComp->text += message[i];
        sound->Play();
        co_await th::seconds(letterPause);
    }
}

Routine gameManager::GameCompleted() {
    co_await th::seconds(3);
    runtime().clock().setTimeScale(0);
}

}  // namespace th

#pragma once
// The controller of the gameplay scene. One sits in every load of "GamePlay" and runs one level: at
// start it shows the saved level and no other, puts the equipped truck on the level's start marker,
// dresses the level with its sky, effects and rain, arms the clock, starts the music and plays the
// camera intro that hands the driving controls to the player.
#include <cstdint>
#include <string>
#include <vector>

#include "ads/ad_location.h"
#include "levelplay/clock_text.h"
#include "levelplay/level_records.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace th {

class AudioSource;
class Image;
class ScreenDropEffect;
class SceneObject;
class TextLabel;
class Toggle;
class VehicleCamera;

class gameManager : public Component {
public:
    static void registerType();

    // Fields in the order the scene knows them.
    Ref<TextLabel> gamePlayTime;  // the clock; its object's animator has the "Timer Txt Anim" state
    Ref<Image> CarNos;
    Ref<TextLabel> TotalCoinsTxt;
    Ref<TextLabel> GetCoinsTxt;
    Ref<Toggle> MusicToggle;
    float gameTime = 0;  // seconds left on the clock
    float miliseconds = 0;
    float seconds = 0;
    float minutes = 0;
    int32_t LevelNumber = 0;  // zero-based index of the level being played
    bool missionCompleted = false;
    bool isGameOver = false;
    bool IsTimeStart = false;
    bool IsTimeLess = false;
    bool IsPause = false;
    bool isLevelCompButRetry = false;
    bool IsGameStart = false;
    bool IsLevelComplete = false;
    float letterPause = 0.1f;
    Ref<AudioSource> sound;
    std::string objective_text;
    Ref<TextLabel> textComp;
    std::string message;
    Ref<VehicleCamera> _camera;
    Ref<ScreenDropEffect> RainScreenFx;
    Ref<ScreenDropEffect> MudScreenFx;
    Ref<SceneObject> hud;
    Ref<SceneObject> TimeUi;
    Ref<SceneObject> timeAlarm;
    Ref<SceneObject> LevelParent;
    Ref<SceneObject> LevelPositionParent;
    Ref<SceneObject> SelectedPlayer;
    Ref<SceneObject> Fading;
    Ref<SceneObject> Car_Hud;
    Ref<SceneObject> NextLevelBtn;
    Ref<AudioSource> BgmSFX;
    Ref<AudioSource> BtnSFX;
    Ref<AudioSource> LevelWinFireWorks;
    Ref<AudioSource> LevelWinSFx;
    Ref<AudioSource> LevelFail;
    Ref<AudioSource> MudHit;
    Ref<AudioSource> Rain;
    std::vector<Ref<SceneObject>> Dialogs;  // 0 pause, 1 level complete, 2 final level, 3 failed, 4 settings
    std::vector<Ref<SceneObject>> Player;   // the trucks by truck index
    std::vector<Ref<SceneObject>> PlayerPosition;  // start markers by level index, filled at set-up
    static inline Ref<gameManager> instance;
    Ref<SceneObject> Loading;
    std::vector<LevelsData> AllLevelsData;  // the catalogue: its length is the number of levels
    std::vector<PlayerCoinsGet> CoinsData;
    std::vector<EnvironmentElements> EnvironmentFactors;
    bool IsCompleted = false;
    static inline int32_t RateCounter = 0;  // levels won since the game started

    static constexpr int32_t FinalLevelIndex = 14;  // winning or skipping the 15th level ends the game

    void OK_Objective();
    void MusicBehaviour();
    void StartObjective();

    // Outcome: the goal, the fail sensor and the rewarded skip.
    void OnLevelComplete();
    void OnLevelFail();
    void OnFailAndRewardComplete();

    // In-game buttons and events.
    void Pause();
    void Resume();
    void Setting();
    void Oka_Settings();
    void Retry();
    void Next();
    void Menu();
    void GoingToGarag();
    void MusicController();
    void Steer();
    void Tilt();
    void ControlBtn();
    void ResetPlayerCar();
    void buttonClick();
    void OpenUrl(std::string UrlToBeLoaded);
    void FadingImg();

    void onCreate() override;
    void onStart() override;
    void onFrame() override;

    // Levels every per-level list and both parents have an entry for: the indices set-up can use.
    int32_t playableLevelCount() const;

private:
    // The catalogue record of LevelNumber, or nullptr when a script has set an index outside it.
    const LevelsData* currentLevel() const;
    void chooseLevel();
    void selectTruck();
    void applyEnvironment();
    Routine cameraIntro();
    void clockTick();
    // Reports a screen change to the ad placements when a live placement controller runs.
    void askForAd(adLocation location);
    // Offers the rewarded video that skips a lost level, when a live placement controller runs.
    void offerRewardedSkip();
    // Dialogs[index]; an index the list does not reach, or an empty entry, ends the callback with a log line.
    SceneObject& dialog(size_t index) const;

    Routine lossSequence();
    Routine winSequence();
    void CoinsBehaviour();
    void moveProgress(int32_t d);
    void openPausedPanel(size_t dialogIndex);
    Routine TypeText();
    Routine GameCompleted();
    void LoadingScreen(std::string SceneName, float TimeToLoad);
    Routine loadingWait(std::string sceneName, float delay);

    bool finalLevelWon_ = false;  // the win stored the last level without advancing progress
    bool skipGranted_ = false;    // one loss, one skip
    int32_t playedLevel_ = -1;    // the level on screen, set up at start; LevelNumber moves on after a win or skip
    bool leavingLevel_ = false;   // a loading wait runs: the outcome no longer stops or slows the world
    ClockText clockShown_;        // the clock label's text, formatted when a field it shows changes
};

}  // namespace th

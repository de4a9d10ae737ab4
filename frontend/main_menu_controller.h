#pragma once
// The controller of the menu scene. It switches between the main menu, the garage, level selection,
// the privacy notice and the exit confirmation, reports each screen change to the ad placements,
// starts a level behind the loading screen and turns the sky. The level selection panel and the
// garage screens reach it through `instance`.
#include <string>
#include <vector>

#include "ads/ad_location.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace th {

class AudioSource;
class SceneObject;

class MainMenuController : public Component {
public:
    static void registerType();

    // Fields in the order the scene knows them.
    Ref<SceneObject> ExitPanel;
    Ref<SceneObject> PrivacyPanel;
    Ref<SceneObject> Effects;  // shown with the main menu, hidden behind most other screens
    std::vector<Ref<SceneObject>> MainMenu;
    std::vector<Ref<SceneObject>> Store;
    std::vector<Ref<SceneObject>> levelsSelection;
    Ref<AudioSource> btnSound;
    Ref<SceneObject> Loading;
    static inline Ref<MainMenuController> instance;
    float speedMultiplier = 1.0f;  // degrees of sky turn per second of game time
    bool isback = false;           // the exit confirmation is up
    bool Isprivacy = false;        // the notice was opened from the main menu and is up
    bool IsLevelSelection = false;
    bool IsCarSelection = false;
    bool IsGarege = false;
    // Set by the gameplay scene's garage button; nothing clears it, so every later menu start in this
    // run opens the garage.
    static inline bool IsGoingToGarag = false;

    void MainToGarage();
    void StoreToMain();
    void MainToLS();
    void LSToMain();
    void levelsToGamePlay();
    void mainToPrivacyNext();
    void PrivacyToMainBack();
    void PolicyAccept();
    void PolicyDecline();
    void OpenPrivacyUrl();
    void RateUs();
    void ExitYes();
    void ExitNo();
    void buttonClick();
    Routine LoadingWait(std::string SceneName, float TimeToLoad);

    void onCreate() override;
    void onStart() override;
    void onFrame() override;

private:
    static void showGroup(const std::vector<Ref<SceneObject>>& group, bool shown);
    // Reports a screen change to the ad placements when a live placement controller runs.
    void askForAd(adLocation location);
    // The player has read the notice: it never shows again.
    void acceptPrivacy();

    bool duplicate_ = false;  // a second controller in the scene: its object is on its way out
};

}  // namespace th

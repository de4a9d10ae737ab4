/*
 * Switches screens by turning groups of scene objects on and off, mostly in button handlers that
 * also click and, for several screens, ask for an ad. onCreate settles which controller is
 * `instance`; in a duplicate, onStart and onFrame return at once. Flags record which screens are
 * up, and onFrame reads them before Escape may open the exit confirmation. The level panel sets
 * its flag from outside through `instance`, while the stored Privacy value decides in onStart
 * whether the notice shows.
 */
#include "frontend/main_menu_controller.h"

#include "ads/ads_manager.h"
#include "levelplay/saved_keys.h"
#include "platform/audio/audio_source.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/scene_files/settings.h"
#include "platform/services/app_services.h"
#include "platform/services/preference_store.h"
#include "platform/visual/sky_material.h"

namespace th {

// ----- creation, start, every frame -----

void MainMenuController::onCreate() {
    runtime().clock().setTimeScale(1);  // a level may have left the world paused or slowed
    // The controller already in `instance` keeps its place. The newcomer marks itself before its
    // object is destroyed, so its onStart and onFrame leave the screens alone should they still
    // run.
    if (instance && instance.get() != this) {
        duplicate_ = true;
        runtime().destroy(object());
        return;
    }
    instance = this;
}

void MainMenuController::onStart() {
    if (duplicate_) return;
    showGroup(MainMenu, true);
    showGroup(levelsSelection, false);
    // 0 shows the notice and hides Effects; 1, the value acceptPrivacy stores, hides the notice.
    // Another value leaves both objects as they were.
    const int32_t privacy = runtime().prefs().getInt(keys::Privacy);
    if (privacy == 0) {
        PrivacyPanel->setActive(true);
        Effects->setActive(false);
    } else if (privacy == 1) {
        PrivacyPanel->setActive(false);
    }
    // Comes last, so that the garage replaces the main menu group shown above.
    if (IsGoingToGarag) MainToGarage();
}

// The exit confirmation answers a held key, not a fresh press; isback keeps it from reopening every
// frame, and the sub-screens' flags keep it shut while they are up and for a second after.
void MainMenuController::onFrame() {
    if (duplicate_) return;
    // The angle is worked out from the total game time, not summed per frame, so it doesn't depend
    // on the frame rate: a speed of 2 gives 180 degrees after 90 seconds. A scene without a sky is
    // skipped.
    if (auto& sky = runtime().scene().sky)
        sky->setFloat("_Rotation", static_cast<float>(runtime().clock().time()) * speedMultiplier);
    if (runtime().input().held("Escape") && !isback && !Isprivacy && !IsLevelSelection && !IsGarege &&
        !IsCarSelection) {
        ExitPanel->setActive(true);
        isback = true;
    }
}

// ----- screens -----

void MainMenuController::MainToGarage() {
    IsGarege = true;
    showGroup(Store, true);
    showGroup(MainMenu, false);
    Effects->setActive(false);
    buttonClick();
}

// Effects stays hidden on the way back from the garage until another screen change shows it.
void MainMenuController::StoreToMain() {
    IsGarege = false;
    buttonClick();
    showGroup(Store, false);
    showGroup(MainMenu, true);
    askForAd(adLocation::MainMenu);
}

// IsLevelSelection is not touched here: levelManager1 raises it in its own onEnable and lowers it
// a second after its onDisable.
void MainMenuController::MainToLS() {
    showGroup(levelsSelection, true);
    showGroup(MainMenu, false);
    Effects->setActive(false);
    buttonClick();
    askForAd(adLocation::LevelSelection);
}

void MainMenuController::LSToMain() {
    showGroup(levelsSelection, false);
    showGroup(MainMenu, true);
    Effects->setActive(true);
    buttonClick();
    askForAd(adLocation::MainMenu);
}

// Returns with the menu still running; the scene changes 7 seconds later, from LoadingWait. The
// level to play is already in the preferences, since levelSetting stores it before it unlocks
// Next.
void MainMenuController::levelsToGamePlay() {
    buttonClick();
    askForAd(adLocation::Loading);
    startRoutine(LoadingWait(sceneNames::GamePlay, 7));
    buttonClick();
}

// SceneName has to stay a by-value parameter: the routine keeps its own copy across the wait,
// while a reference could outlive the caller's string.
Routine MainMenuController::LoadingWait(std::string SceneName, float TimeToLoad) {
    Loading->setActive(true);
    co_await seconds(TimeToLoad);
    runtime().loadScene(SceneName);
}

// ----- privacy notice -----

void MainMenuController::mainToPrivacyNext() {
    buttonClick();
    Effects->setActive(false);
    PrivacyPanel->setActive(true);
    // Keeps onFrame from opening the exit confirmation over the notice. Both ways out,
    // PrivacyToMainBack and acceptPrivacy, clear it again.
    Isprivacy = true;
}

// Closes the notice without storing an answer. PolicyDecline passes through here as well, so
// declining asks for the main menu ad, which accepting does not.
void MainMenuController::PrivacyToMainBack() {
    buttonClick();
    Effects->setActive(true);
    showGroup(MainMenu, true);
    PrivacyPanel->setActive(false);
    Isprivacy = false;
    askForAd(adLocation::MainMenu);
}

void MainMenuController::PolicyAccept() {
    acceptPrivacy();
    buttonClick();
}

// Nothing is stored: the notice comes back at the next start of the menu.
void MainMenuController::PolicyDecline() {
    Effects->setActive(true);
    PrivacyToMainBack();
    buttonClick();
}

// Reading the policy counts as accepting it.
void MainMenuController::OpenPrivacyUrl() {
    buttonClick();
    runtime().app().openUrl(runtime().settings().privacyPolicyUrl);
    acceptPrivacy();
}

// Stores the 1 that onStart looks for, then closes the notice in the running menu. PolicyAccept
// and OpenPrivacyUrl share it.
void MainMenuController::acceptPrivacy() {
    runtime().prefs().setInt(keys::Privacy, 1);
    PrivacyPanel->setActive(false);
    Effects->setActive(true);
    Isprivacy = false;
}

// ----- store page, exit, click -----

void MainMenuController::RateUs() {
    buttonClick();
    const Settings& settings = runtime().settings();
    // The two settings are joined with nothing between them, so the prefix has to end exactly
    // where the package name begins.
    runtime().app().openUrl(settings.storePagePrefix + settings.packageName);
}

void MainMenuController::ExitYes() { runtime().app().quit(); }

// The flag has to fall together with the panel: with isback still set, onFrame would not open the
// confirmation again.
void MainMenuController::ExitNo() {
    ExitPanel->setActive(false);
    isback = false;
}

// The level panel and the garage's model selection click through this too, by way of `instance`.
void MainMenuController::buttonClick() { btnSound->Play(); }

// ----- helpers -----

void MainMenuController::showGroup(const std::vector<Ref<SceneObject>>& group, bool shown) {
    for (const auto& member : group) member->setActive(shown);
}

// A scene without the placement controller (a test scene, say) shows no ads: nothing is asked.
void MainMenuController::askForAd(adLocation location) {
    if (AdsManager::instance) AdsManager::instance->showAd(location);
}

void MainMenuController::registerType() {
    using M = MainMenuController;
    // `instance` and IsGoingToGarag go in as static fields because they belong to the class, not
    // to one controller.
    registerComponent<M>("MainMenuController")
        .field("ExitPanel", &M::ExitPanel)
        .field("PrivacyPanel", &M::PrivacyPanel)
        .field("Effects", &M::Effects)
        .field("MainMenu", &M::MainMenu)
        .field("Store", &M::Store)
        .field("levelsSelection", &M::levelsSelection)
        .field("btnSound", &M::btnSound)
        .field("Loading", &M::Loading)
        .staticField("instance", &M::instance)
        .field("speedMultiplier", &M::speedMultiplier)
        .field("isback", &M::isback)
        .field("Isprivacy", &M::Isprivacy)
        .field("IsLevelSelection", &M::IsLevelSelection)
        .field("IsCarSelection", &M::IsCarSelection)
        .field("IsGarege", &M::IsGarege)
        .staticField("IsGoingToGarag", &M::IsGoingToGarag)
        .op("MainToGarage", &M::MainToGarage)
        .op("StoreToMain", &M::StoreToMain)
        .op("MainToLS", &M::MainToLS)
        .op("LSToMain", &M::LSToMain)
        .op("levelsToGamePlay", &M::levelsToGamePlay)
        .op("mainToPrivacyNext", &M::mainToPrivacyNext)
        .op("PrivacyToMainBack", &M::PrivacyToMainBack)
        .op("PolicyAccept", &M::PolicyAccept)
        .op("PolicyDecline", &M::PolicyDecline)
        .op("OpenPrivacyUrl", &M::OpenPrivacyUrl)
        .op("RateUs", &M::RateUs)
        .op("ExitYes", &M::ExitYes)
        .op("ExitNo", &M::ExitNo)
        .op("buttonClick", &M::buttonClick)
        .op("LoadingWait", &M::LoadingWait);
}

}  // namespace th

#include "frontend/level_manager1.h"

#include <stdexcept>
#include <string>

#include "frontend/main_menu_controller.h"
#include "levelplay/saved_keys.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/services/preference_store.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/visual/animator.h"
#include "world/flasher.h"

namespace th {

namespace {

// The selection marker of a level button: its first child, with the animator that lights it and the
// image whose fill shows it.
SceneObject& markerOf(const Button& button) {
    SceneObject* marker = button.object().child(0);
    if (!marker || !marker->getComponent<Animator>() || !marker->getComponent<Image>())
        throw std::runtime_error("the level button \"" + button.object().name() +
                                 "\" has no marker (a first child with an Animator and an Image)");
    return *marker;
}

}  // namespace

// Each showing starts with Next locked, even when a level was chosen before; markers and the pulse
// are left as an earlier choice set them. A flag clearing still pending from the last hiding would
// clear it under the open panel, and the back key would then also open the exit confirmation.
void levelManager1::onEnable() {
    cancelInvoke("waitForBackMenu");
    MainMenuController::instance->IsLevelSelection = true;
    isback = false;
    LevelsUnlocking();
    NextBtn->interactable = false;
}

// The first level is always open, whatever the store held; every key is read afresh.
void levelManager1::LevelsUnlocking() {
    PreferenceStore& prefs = runtime().prefs();
    prefs.setInt(keys::levelUnlock(prefs.getInt(keys::SceneNumber), 0), 1);
    for (size_t i = 0; i < levelButton.size(); ++i)
        levelButton[i]->interactable = prefs.getInt(keys::levelUnlock(prefs, static_cast<int32_t>(i))) == 1;
}

// A number without a button (only a script or a mis-bound scene gives one) changes nothing: the
// gameplay scene would otherwise be sent to a level this panel does not offer.
void levelManager1::levelSetting(int32_t levelNum) {
    if (levelNum < 1 || static_cast<size_t>(levelNum) > levelButton.size())
        throw std::runtime_error("levelSetting: there is no level " + std::to_string(levelNum) + " (the panel has " +
                                 std::to_string(levelButton.size()) + " level buttons)");
    buttonClick();
    runtime().prefs().setInt(keys::Level_Number, levelNum);
    for (const auto& button : levelButton) {
        SceneObject& marker = markerOf(*button);
        marker.getComponent<Animator>()->setEnabled(false);
        marker.getComponent<Image>()->setFillAmount(MarkerFill);
    }
    markerOf(*levelButton[static_cast<size_t>(levelNum - 1)]).getComponent<Animator>()->setEnabled(true);
    NextBtn->interactable = true;
    auto* pulse = NextBtn->object().getComponent<flasher>();
    if (!pulse) throw std::runtime_error("the Next button \"" + NextBtn->object().name() + "\" has no flasher");
    pulse->setEnabled(true);
}

void levelManager1::Next() {
    buttonClick();
    MainMenuController::instance->levelsToGamePlay();
}

void levelManager1::buttonClick() { MainMenuController::instance->buttonClick(); }

// Held, not pressed: once per showing.
void levelManager1::onFrame() {
    if (runtime().input().held("Escape") && !isback) {
        MainMenuController::instance->LSToMain();
        isback = true;
    }
}

// The menu's exit confirmation stays shut for a second after the panel goes, so a back key still held
// from leaving it does not open it at once.
void levelManager1::onDisable() { invoke("waitForBackMenu", 1); }

void levelManager1::waitForBackMenu() { MainMenuController::instance->IsLevelSelection = false; }

void levelManager1::registerType() {
    registerComponent<levelManager1>("levelManager1")
        .field("levelButton", &levelManager1::levelButton)
        .field("NextBtn", &levelManager1::NextBtn)
        .field("isback", &levelManager1::isback)
        .op("levelSetting", &levelManager1::levelSetting)
        .op("Next", &levelManager1::Next)
        .op("buttonClick", &levelManager1::buttonClick)
        .op("LevelsUnlocking", &levelManager1::LevelsUnlocking)
        .op("waitForBackMenu", &levelManager1::waitForBackMenu);
}

}  // namespace th

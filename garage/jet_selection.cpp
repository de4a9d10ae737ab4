/*
 * Lets the player browse models by arrayIndex, buy the one on show and equip it. Next and Previous
 * move the index and have the ownership helpers update the action buttons, while onFrame glides
 * the camera to the model at that index. Buying takes two steps: Buy opens a confirmation or a
 * refusal panel, and Yes stores the purchase. Ownership and the equipped model live in the
 * preference store, so the buttons are set from there when the panel is enabled.
 */
#include "garage/jet_selection.h"

#include <algorithm>

#include "frontend/main_menu_controller.h"
#include "garage/camera_glide.h"
#include "garage/ownership.h"
#include "levelplay/saved_keys.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/services/preference_store.h"
#include "platform/ui/ui_button.h"
#include "platform/visual/camera.h"

namespace th {

namespace {

// An object without a Button is passed over.
void setInteractable(const Ref<SceneObject>& holder, bool interactable) {
    Button* button = holder->getComponent<Button>();
    if (button) button->interactable = interactable;
}

}  // namespace

int32_t JetSelection::count() const { return Items; }

void JetSelection::onEnable() {
    runtime().clock().setTimeScale(1);
    PreferenceStore& prefs = runtime().prefs();
    ownership::ownFirst(prefs);
    Play->object().setActive(false);
    // For a model not yet owned, both buttons stay as they were.
    if (ownership::owned(prefs, arrayIndex)) {
        buyButton->setActive(false);
        selectButton->setActive(true);
    }
    setBrowseControls();
}

void JetSelection::onFrame() {
    // Browsing holds arrayIndex within Items, not within ModelSpecs. Should the list be shorter,
    // this check prevents a read past its end and the camera stays put.
    if (arrayIndex < 0 || arrayIndex >= static_cast<int32_t>(ModelSpecs.size())) return;
    glideToward(StoreCamera->object(), ModelSpecs[arrayIndex].itemPos, cameraOffset, runtime().clock().deltaTime());
}

void JetSelection::Next() {
    BtnSoundControl();
    PreferenceStore& prefs = runtime().prefs();
    logInfo("Next" + std::to_string(prefs.getInt(keys::Level_Number)));
    // With 5 Items the index stops at 4; a further press still clicks but leaves the index and the
    // action buttons alone.
    if (arrayIndex < count() - 1) {
        ++arrayIndex;
        ownership::showBrowsedOnto(prefs, arrayIndex, controls(), true);
    }
    setBrowseControls();
}

void JetSelection::Previous() {
    BtnSoundControl();
    if (arrayIndex > 0) {
        --arrayIndex;
        // Backward, an owned model keeps whatever marks it has, equipped or not.
        ownership::showBrowsedOnto(runtime().prefs(), arrayIndex, controls(), false);
    }
    setBrowseControls();
}

// The order counts, as the values are matched by position: buy, select, selected, Play.
ownership::ActionControls JetSelection::controls() const {
    return {buyButton, selectButton, selectedButton, Play};
}

// Run on enable and after each press of Next or Previous, so that neither arrow invites a step
// past the ends.
void JetSelection::setBrowseControls() {
    setInteractable(nextButton, ownership::hasNext(arrayIndex, count()));
    setInteractable(previousButton, ownership::hasPrevious(arrayIndex));
}

void JetSelection::Buy() {
    BtnSoundControl();
    // The number compared is the one levelSetting stores when a level is chosen, and reaching
    // UnlockLevel exactly is enough. Nothing is stored yet; that waits for Yes.
    if (runtime().prefs().getInt(keys::Level_Number) >= UnlockLevel)
        ConfirmBuy->setActive(true);
    else
        NECMessage->setActive(true);
    // Hidden behind either panel; Yes, No and OKButton each bring it back.
    hud->setActive(false);
}

void JetSelection::Yes() {
    BtnSoundControl();
    // Records ownership of the model on show without equipping it: EquipedItem isn't written here,
    // so the select button is offered instead of the selected mark.
    runtime().prefs().setInt(keys::buyItem(arrayIndex), 1);
    buyButton->setActive(false);
    selectButton->setActive(true);
    selectedButton->setActive(false);
    ConfirmBuy->setActive(false);
    hud->setActive(true);
}

void JetSelection::No() {
    BtnSoundControl();
    hud->setActive(true);
    ConfirmBuy->setActive(false);
}

void JetSelection::OKButton() {
    BtnSoundControl();
    NECMessage->setActive(false);
    hud->setActive(true);
}

void JetSelection::Select() {
    BtnSoundControl();
    PreferenceStore& prefs = runtime().prefs();
    // The ownership check keeps a model that is merely being browsed from becoming the equipped
    // one; the earlier choice then stands.
    if (ownership::owned(prefs, arrayIndex)) prefs.setInt(keys::EquipedItem, arrayIndex);
}

void JetSelection::BtnSoundControl() {
    // Without a menu controller the garage still works, only silently.
    if (MainMenuController* menu = MainMenuController::instance.get()) menu->buttonClick();
}

void JetSelection::registerType() {
    using M = SelectedModelCharacteristics;
    registerRecord<M>("SelectedModelCharacteristics").field("itemPos", &M::itemPos);
    using J = JetSelection;
    registerComponent<J>("JetSelection")
        .field("buyButton", &J::buyButton)
        .field("selectButton", &J::selectButton)
        .field("selectedButton", &J::selectedButton)
        .field("NECMessage", &J::NECMessage)
        .field("ConfirmBuy", &J::ConfirmBuy)
        .field("nextButton", &J::nextButton)
        .field("previousButton", &J::previousButton)
        .field("hud", &J::hud)
        .field("StoreCamera", &J::StoreCamera)
        .field("cameraOffset", &J::cameraOffset)
        .field("ModelSpecs", &J::ModelSpecs)
        .field("arrayIndex", &J::arrayIndex)
        .field("Items", &J::Items)
        .field("Play", &J::Play)
        .op("Next", &J::Next)
        .op("Previous", &J::Previous)
        .op("Buy", &J::Buy)
        .op("Select", &J::Select)
        .op("OKButton", &J::OKButton)
        .op("Yes", &J::Yes)
        .op("No", &J::No)
        .op("BtnSoundControl", &J::BtnSoundControl);
}

}  // namespace th

/*
 * Runs the garage's truck store, where the price, action buttons, stat bars and camera follow
 * arrayIndex. Next and Previous change the index and redraw the price and buttons at once, while
 * onFrame eases the bars and camera toward the truck on show. Buying and equipping go through the
 * saved preferences, and equipping returns to the main menu. A rewarded video adds coins along a
 * separate path, from WatchVideo through RewardSuccessfull and a short delay to adReward, with
 * HasWatchedVideo and rewardPending_ keeping that path from paying twice.
 */
#include "garage/store_manager.h"

#include <algorithm>

#include "ads/mob_ads_network.h"
#include "frontend/main_menu_controller.h"
#include "garage/camera_glide.h"
#include "garage/ownership.h"
#include "levelplay/saved_keys.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/services/preference_store.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text_label.h"
#include "platform/visual/camera.h"

namespace th {

int32_t StoreManager::count() const {
    // The smaller of Items and the list's length, never below 0: Items 5 with 3 specs gives 3, and
    // Items -1 gives 0.
    return std::clamp<int32_t>(Items, 0, static_cast<int32_t>(ModelSpecs.size()));
}

// Checked access: an arrayIndex outside ModelSpecs, negative ones included, throws
// std::out_of_range.
const ModelCharacteristics& StoreManager::current() const { return ModelSpecs.at(arrayIndex); }

void StoreManager::onEnable() {
    instance = this;
    // HasWatchedVideo is static, so a reward paid before this component was enabled still hides
    // the button.
    if (HasWatchedVideo) videoButton->setActive(false);
    if (MainMenuController* menu = MainMenuController::instance.get()) menu->IsCarSelection = true;
    // Lets Escape work again after an earlier visit set it.
    isback = false;
    runtime().clock().setTimeScale(1);
    showCash();
    PreferenceStore& prefs = runtime().prefs();
    // Must run before the ownership test below, so that item 0 passes it on a fresh store.
    ownership::ownFirst(prefs);
    Play->object().setActive(false);
    // With no trucks, or an index out of range, current() would throw, so the price label keeps
    // its text.
    if (arrayIndex >= 0 && arrayIndex < count()) PriceText->text = std::to_string(current().Price);
    if (ownership::owned(prefs, arrayIndex)) {
        buyButton->setActive(false);
        selectButton->setActive(true);
    }
    showBrowseControls();
}

void StoreManager::onDisable() {
    // Keeps the menu's back handler quiet for a moment, so the key that closed the store does not
    // also open the exit confirmation.
    invoke("ClearCarSelection", 1.0f);
}

void StoreManager::ClearCarSelection() {
    if (MainMenuController* menu = MainMenuController::instance.get()) menu->IsCarSelection = false;
}

void StoreManager::onFrame() {
    // The key can be down for many frames; isback limits it to one call to backToMenu until the
    // store is enabled again.
    if (runtime().input().held("Escape") && !isback) {
        backToMenu();
        isback = true;
    }
    if (arrayIndex < 0 || arrayIndex >= count()) return;  // no truck on show: nothing to aim at
    fillBars();
    glideToward(StoreCamera->object(), current().itemPos, cameraOffset, runtime().clock().deltaTime());
}

void StoreManager::fillBars() {
    const ModelCharacteristics& shown = current();
    // The order here decides which entry of specsSlider shows which stat, and specsSlider needs at
    // least three entries. Brakes has no bar.
    const float stats[3] = {shown.EngineRPM, shown.Speed, shown.Stability};
    const float t = runtime().clock().deltaTime();
    for (int k = 0; k < 3; ++k) {
        Image& bar = *specsSlider.at(k);
        // A stat of 80 aims at a fill of 0.8. The frame time is the blend weight, so the bar
        // closes part of the gap in each frame instead of jumping when the truck changes.
        bar.setFillAmount(lerpClamped(bar.fillAmount(), stats[k] / 100.0f, t));
    }
}

void StoreManager::Next() { browse(+1); }

void StoreManager::Previous() { browse(-1); }

void StoreManager::browse(int32_t step) {
    BtnSoundControl();
    const int32_t to = ownership::browse(arrayIndex, count(), step);
    if (to != arrayIndex) {
        // Set before the lines below, because current() and the ownership lookup both go by the
        // new index.
        arrayIndex = to;
        PriceText->text = std::to_string(current().Price);
        // The true asks for the selected marker and Play to be hidden on an owned truck that is
        // not the equipped one. selectedButton is never switched on by this call.
        ownership::showBrowsedOnto(runtime().prefs(), arrayIndex,
                                   {buyButton, selectButton, selectedButton, Play}, true);
    }
    showBrowseControls();
}

void StoreManager::showBrowseControls() {
    nextButton->setActive(ownership::hasNext(arrayIndex, count()));
    previousButton->setActive(ownership::hasPrevious(arrayIndex));
}

void StoreManager::showCash() { totalCashText->text = std::to_string(runtime().prefs().getInt(keys::Cash)); }

// Goes straight to Yes when the balance covers the price; ConfirmBuy is not opened here.
void StoreManager::Buy() {
    BtnSoundControl();
    if (ownership::affordable(runtime().prefs(), current().Price))
        Yes();
    else
        NECMessage->setActive(true);
}

void StoreManager::Yes() {
    BtnSoundControl();
    const ModelCharacteristics& truck = current();
    PriceText->text = std::to_string(truck.Price);
    // A balance of 500 and a price of 200 leave 300. showCash has to follow, since it reads the
    // balance back from the store.
    ownership::purchase(runtime().prefs(), arrayIndex, truck.Price);
    showCash();
    buyButton->setActive(false);
    // The new truck is owned but not yet equipped, so select is offered and EquipedItem keeps its
    // value.
    selectButton->setActive(true);
    selectedButton->setActive(false);
}

void StoreManager::Select() {
    BtnSoundControl();
    PreferenceStore& prefs = runtime().prefs();
    // Without this, a truck not yet bought could be saved as the equipped one.
    if (!ownership::owned(prefs, arrayIndex)) return;
    prefs.setInt(keys::EquipedItem, arrayIndex);
    backToMenu();
}

void StoreManager::OKButton() {
    BtnSoundControl();
    NECMessage->setActive(false);
}

void StoreManager::No() {
    BtnSoundControl();
    ConfirmBuy->setActive(false);
}

void StoreManager::BtnSoundControl() {
    // The click belongs to the menu, so with no menu instance the store's buttons are silent.
    if (MainMenuController* menu = MainMenuController::instance.get()) menu->buttonClick();
}

void StoreManager::backToMenu() {
    if (MainMenuController* menu = MainMenuController::instance.get()) menu->StoreToMain();
}

// One paid video a run, whatever the timing: none is offered once one has paid or while a reward is
// on its way (a network that reloads at once could otherwise pay twice in the tenth of a second).
void StoreManager::WatchVideo() {
    if (HasWatchedVideo || rewardPending_) {
        videoButton->setActive(false);
        return;
    }
    // A missing network ends like a failed video: the CheckInternet panel opens and no coins are
    // added.
    if (!MobAdsNetwork::instance) {
        logInfo("StoreManager: no ad network is running; no video can be shown");
        RewardFailed();
        return;
    }
    // Nothing is paid here; the coins depend on which of the two callbacks arrives.
    MobAdsNetwork::instance->ShowRewardedAd(callbackTo(*this, &StoreManager::RewardSuccessfull, "RewardSuccessfull"),
                                            callbackTo(*this, &StoreManager::RewardFailed, "RewardFailed"));
}

void StoreManager::RewardSuccessfull() {
    // A repeated success report is dropped, both during the delay and after the payment.
    if (HasWatchedVideo || rewardPending_) return;
    // Raised before the delay starts, so WatchVideo and a second report already see a reward on
    // its way.
    rewardPending_ = true;
    invoke("OnVideoComplete", 0.1f);
}

void StoreManager::OnVideoComplete() {
    rewardPending_ = false;
    // Tested again after the delay, because adReward is also registered as an operation of its own
    // and may have paid in the meantime.
    if (!HasWatchedVideo) adReward();
}

void StoreManager::adReward() {
    // The coins are saved first, so that showCash displays the balance with the reward in it.
    keys::addToInt(runtime().prefs(), keys::Cash, VideoReward);
    showCash();
    videoButton->setActive(false);
    HasWatchedVideo = true;
}

void StoreManager::RewardFailed() { CheckInternet->setActive(true); }

void StoreManager::Ok_InternetConnection() { CheckInternet->setActive(false); }

void StoreManager::registerType() {
    using M = ModelCharacteristics;
    // ModelSpecs holds a list of these, so their fields are registered under names as well as the
    // component's own.
    registerRecord<M>("ModelCharacteristics")
        .field("EngineRPM", &M::EngineRPM)
        .field("Speed", &M::Speed)
        .field("Stability", &M::Stability)
        .field("Brakes", &M::Brakes)
        .field("Price", &M::Price)
        .field("itemPos", &M::itemPos);
    using S = StoreManager;
    // rewardPending_ is not registered here, unlike HasWatchedVideo. The methods started by name
    // through invoke, OnVideoComplete and ClearCarSelection, appear among the operations under
    // those same strings, so a rename has to cover both places.
    registerComponent<S>("StoreManager")
        .field("videoButton", &S::videoButton)
        .field("buyButton", &S::buyButton)
        .field("selectButton", &S::selectButton)
        .field("selectedButton", &S::selectedButton)
        .field("NECMessage", &S::NECMessage)
        .field("ConfirmBuy", &S::ConfirmBuy)
        .field("nextButton", &S::nextButton)
        .field("previousButton", &S::previousButton)
        .field("CheckInternet", &S::CheckInternet)
        .field("StoreCamera", &S::StoreCamera)
        .field("cameraOffset", &S::cameraOffset)
        .field("ModelSpecs", &S::ModelSpecs)
        .field("arrayIndex", &S::arrayIndex)
        .field("Items", &S::Items)
        .field("PriceText", &S::PriceText)
        .field("totalCashText", &S::totalCashText)
        .field("specsSlider", &S::specsSlider)
        .field("Play", &S::Play)
        .field("isback", &S::isback)
        .staticField("HasWatchedVideo", &S::HasWatchedVideo)
        .staticField("instance", &S::instance)
        .op("Next", &S::Next)
        .op("Previous", &S::Previous)
        .op("Buy", &S::Buy)
        .op("Select", &S::Select)
        .op("OKButton", &S::OKButton)
        .op("Yes", &S::Yes)
        .op("No", &S::No)
        .op("WatchVideo", &S::WatchVideo)
        .op("Ok_InternetConnection", &S::Ok_InternetConnection)
        .op("BtnSoundControl", &S::BtnSoundControl)
        .op("RewardSuccessfull", &S::RewardSuccessfull)
        .op("RewardFailed", &S::RewardFailed)
        .op("OnVideoComplete", &S::OnVideoComplete)
        .op("adReward", &S::adReward)
        .op("ClearCarSelection", &S::ClearCarSelection);
}

}  // namespace th

/*
 * Drives the truck store from command words and a Yes/No answer. BtnController hands its word to
 * browsing, buying or equipping, or loads another scene, then refreshes the arrows. Browsing moves
 * arrayIndex and redraws the panels, stats and buttons from it; on a truck not owned it also reads
 * the price label into ItemPrice and priceReadable_. Buying takes two steps: buy checks the
 * balance and raises confirmation, and YNButton checks again before it records the purchase. The
 * index has to be set before the helpers run, because showStats, showOwnedButtons and
 * showBrowseControls read it from the field.
 */
#include "garage/player_store_manager.h"

#include <charconv>

#include "garage/ownership.h"
#include "levelplay/saved_keys.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/services/preference_store.h"
#include "platform/ui/ui_slider.h"
#include "platform/ui/ui_text_label.h"

namespace th {

namespace {

// A whole number of coins, not below zero, within the integer range, surrounding blanks allowed;
// nothing else ("+500" and "-300" are not prices).
bool parsePrice(const std::string& text, int32_t& price) {
    const char* first = text.data();
    const char* last = first + text.size();
    while (first < last && (*first == ' ' || *first == '\t' || *first == '\n')) ++first;
    while (last > first && (last[-1] == ' ' || last[-1] == '\t' || last[-1] == '\n')) --last;
    int32_t value = 0;
    // from_chars takes no leading blanks and no plus sign, and stops at the first character that
    // is not part of the number: "1,000" yields 1 with end at the comma, so the end != last test
    // refuses it. A number too large for int32_t comes back as an error in ec.
    auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || first == last || value < 0) return false;
    // Written only on success: after a refused label the caller's price still holds its earlier
    // value, so the result has to be checked before the price is used.
    price = value;
    return true;
}

}  // namespace

void playerStoreManager::onStart() {
    VideoButton->setActive(false);
    confirmation = false;
    // Back to normal speed, whatever scale was in force before this screen started.
    runtime().clock().setTimeScale(1);
    PreferenceStore& prefs = runtime().prefs();
    totalCashText->text = std::to_string(prefs.getInt(keys::Cash));
    // Has to come before the ownership test below, or truck 0 would count as not owned on a fresh
    // store.
    ownership::ownFirst(prefs);
    for (int32_t i = 0; i < count(); ++i) {
        const bool shown = i == arrayIndex;
        itemSwipe[i]->setActive(shown);
        // itemSwipe sets the number of trucks; at() throws std::out_of_range if ModelSwipe is
        // shorter.
        ModelSwipe.at(i)->setActive(shown);
        // The stat lists are indexed only when the loop meets arrayIndex, so an index outside the
        // trucks leaves the bars alone.
        if (shown) {
            showStats();
        }
    }
    // A truck not owned keeps the buttons, the price labels and ItemPrice as the scene set them.
    if (ownership::owned(prefs, arrayIndex)) {
        buy_button->setActive(false);
        showOwnedButtons();
    }
    showBrowseControls();
}

// An unknown word does nothing except refresh the arrows.
void playerStoreManager::BtnController(std::string name) {
    if (name == "Next") {
        browse(+1);
    } else if (name == "Previous") {
        browse(-1);
    } else if (name == "Buy") {
        buy();
    } else if (name == "Equipe") {
        equip();
    } else if (name == "Back") {
        BtnSoundControl();
        runtime().loadScene(sceneNames::MainMenu);
    } else if (name == "Proceed") {
        BtnSoundControl();
        runtime().loadScene(sceneNames::LevelSelection);
    }
    showBrowseControls();
}

void playerStoreManager::YNButton(std::string btnName) {
    BtnSoundControl();
    if (btnName == "Yes") {
        // The order of these tests matters: an owned truck is ruled out first, then an unreadable
        // price, and only then is ItemPrice compared with the balance, since a label that failed
        // to parse leaves an older number in it.
        if (confirmation && ownership::owned(runtime().prefs(), arrayIndex)) {
            // Only a truck not yet owned is ever sold; an open confirmation never takes coins for one.
            confirmation = false;
        } else if (confirmation && !priceReadable_) {
            logError("playerStoreManager: truck " + std::to_string(arrayIndex) +
                     " has no readable price; it is not sold");
        } else if (confirmation && !ownership::affordable(runtime().prefs(), ItemPrice)) {
            // The confirmation was opened for a truck the balance covered; the truck or the balance
            // has changed since, and the coins must never go below zero.
            NECMessage->setActive(true);
            confirmation = false;
        } else if (confirmation) {
            ItemPrices.at(arrayIndex)->setEnabled(false);
            ItemPricesImages.at(arrayIndex)->setActive(false);
            PreferenceStore& prefs = runtime().prefs();
            // With 500 coins and a price of 300 this marks the truck owned and leaves 200; the
            // label below is filled afterwards, so it shows the new balance. confirmation stays
            // true, but a second Yes finds the truck owned and ends in the first branch without
            // charging again.
            ownership::purchase(prefs, arrayIndex, ItemPrice);
            totalCashText->text = "$ " + std::to_string(prefs.getInt(keys::Cash));
            buy_button->setActive(false);
            select_button->setActive(true);
            // Buying does not equip: the player is offered select, and the saved equipped item is
            // unchanged.
            selected_button->setActive(false);
        }
        ConfirmBuy->setActive(false);
    } else if (btnName == "No") {
        ConfirmBuy->setActive(false);
    }
}

void playerStoreManager::OKButton() {
    BtnSoundControl();
    NECMessage->setActive(false);
}

void playerStoreManager::BtnSoundControl() {
    // Only a saved value of exactly 1 plays the click.
    if (runtime().prefs().getInt(keys::Sound) == 1) BtnClickSound->Play();
}

void playerStoreManager::browse(int32_t step) {
    BtnSoundControl();
    const int32_t to = ownership::browse(arrayIndex, count(), step);
    // At either end the index comes back unchanged, so the click is heard but the truck and an
    // open confirmation stay as they are.
    if (to == arrayIndex) return;
    closeConfirmation();
    // Must be set before the calls below: showStats reads it directly, and showTruck reaches it
    // through showOwnedButtons.
    arrayIndex = to;
    showStats();
    for (int32_t i = 0; i < count(); ++i) {
        if (i != arrayIndex) {
            itemSwipe[i]->setActive(false);
            ModelSwipe.at(i)->setActive(false);
        } else {
            showTruck(i);
        }
    }
}

// A confirmation belongs to the truck it was opened for: browsing away takes it down, so Yes can only
// ever buy the truck on show at its own price.
void playerStoreManager::closeConfirmation() {
    confirmation = false;
    ConfirmBuy->setActive(false);
}

void playerStoreManager::showStats() {
    FirstProperty->setValue(FirstValues.at(arrayIndex));
    SecondProperty->setValue(SecondValues.at(arrayIndex));
    ThirdProperty->setValue(ThirdValues.at(arrayIndex));
}

// Expects index to equal arrayIndex, as it does in browse, because the select and selected buttons
// are worked out from arrayIndex and not from the argument.
void playerStoreManager::showTruck(int32_t index) {
    itemSwipe[index]->setActive(true);
    ModelSwipe.at(index)->setActive(true);
    if (ownership::owned(runtime().prefs(), index)) {
        ItemPrices.at(index)->setEnabled(false);
        ItemPricesImages.at(index)->setActive(false);
        buy_button->setActive(false);
        showOwnedButtons();
    } else {
        // Refreshes ItemPrice and priceReadable_ for the truck now on show, which buy and YNButton
        // rely on. An owned truck skips this and keeps the values of the last one read.
        readPrice(index);
        ItemPrices.at(index)->setEnabled(true);
        ItemPricesImages.at(index)->setActive(true);
        buy_button->setActive(true);
        select_button->setActive(false);
        selected_button->setActive(false);
    }
}

void playerStoreManager::readPrice(int32_t index) {
    const std::string& text = ItemPrices.at(index)->text;
    // ItemPrice changes only if the label parses; otherwise priceReadable_ turns false and keeps
    // buy and YNButton from using the old number.
    priceReadable_ = parsePrice(text, ItemPrice);
    if (!priceReadable_)
        logError("playerStoreManager: the price of truck " + std::to_string(index) + " reads \"" + text +
                 "\", not a whole number of coins; it cannot be bought");
}

// Takes no coins: it either opens the confirmation or shows the message that the balance falls
// short. The charge is made in YNButton.
void playerStoreManager::buy() {
    BtnSoundControl();
    if (!priceReadable_) {  // its label was reported when the truck came into view
        confirmation = false;
        return;
    }
    PreferenceStore& prefs = runtime().prefs();
    // A balance equal to the price is enough: 300 coins cover a price of 300.
    if (ownership::affordable(prefs, ItemPrice)) {
        ConfirmBuy->setActive(true);
        confirmation = true;
    }
    if (!ownership::affordable(prefs, ItemPrice)) {
        NECMessage->setActive(true);
        confirmation = false;
    }
}

void playerStoreManager::equip() {
    BtnSoundControl();
    PreferenceStore& prefs = runtime().prefs();
    if (ownership::owned(prefs, arrayIndex)) {
        // EquipeItem is the key showOwnedButtons compares with arrayIndex when the truck is shown
        // again.
        prefs.setInt(keys::EquipeItem, arrayIndex);
        prefs.setInt(keys::CurrentItem, arrayIndex);
    }
    buy_button->setActive(false);
    select_button->setActive(false);
    selected_button->setActive(true);
}

// Meant for an owned truck, which both callers check first. Exactly one of the two buttons ends up
// active.
void playerStoreManager::showOwnedButtons() {
    const bool equipped = runtime().prefs().getInt(keys::EquipeItem) == arrayIndex;
    select_button->setActive(!equipped);
    selected_button->setActive(equipped);
}

// With a single truck, index 0 is both first and last, so both arrows are hidden.
void playerStoreManager::showBrowseControls() {
    next_button->setActive(ownership::hasNext(arrayIndex, count()));
    prev_button->setActive(ownership::hasPrevious(arrayIndex));
}

void playerStoreManager::registerType() {
    using P = playerStoreManager;
    // The strings are the registered names and do not follow a renamed member. priceReadable_ is
    // left out, so it is not among the registered fields.
    registerComponent<P>("playerStoreManager")
        .field("itemSwipe", &P::itemSwipe)
        .field("ModelSwipe", &P::ModelSwipe)
        .field("VideoButton", &P::VideoButton)
        .field("buy_button", &P::buy_button)
        .field("select_button", &P::select_button)
        .field("selected_button", &P::selected_button)
        .field("NECMessage", &P::NECMessage)
        .field("ConfirmBuy", &P::ConfirmBuy)
        .field("arrayIndex", &P::arrayIndex)
        .field("FirstProperty", &P::FirstProperty)
        .field("SecondProperty", &P::SecondProperty)
        .field("ThirdProperty", &P::ThirdProperty)
        .field("FirstValues", &P::FirstValues)
        .field("SecondValues", &P::SecondValues)
        .field("ThirdValues", &P::ThirdValues)
        .field("ItemPrices", &P::ItemPrices)
        .field("ItemPricesImages", &P::ItemPricesImages)
        .field("next_button", &P::next_button)
        .field("prev_button", &P::prev_button)
        .field("totalCashText", &P::totalCashText)
        .field("ItemPrice", &P::ItemPrice)
        .field("confirmation", &P::confirmation)
        .field("BtnClickSound", &P::BtnClickSound)
        .op("BtnController", &P::BtnController)
        .op("YNButton", &P::YNButton)
        .op("OKButton", &P::OKButton)
        .op("BtnSoundControl", &P::BtnSoundControl);
}

}  // namespace th

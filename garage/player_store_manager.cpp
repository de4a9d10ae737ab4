#include "garage/player_store_manager.h"

#include <charconv>

#include "garage/ownership.h"
#include "levelplay/saved_keys.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/services/preference_store.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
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
    auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || first == last || value < 0) return false;
    price = value;
    return true;
}

}  // namespace

void playerStoreManager::onStart() {
    ownership::show(VideoButton, false);
    confirmation = false;
    runtime().clock().setTimeScale(1);
    PreferenceStore& prefs = runtime().prefs();
    totalCashText->text = std::to_string(prefs.getInt(keys::Cash));
    ownership::ownFirst(prefs);
    for (int32_t i = 0; i < count(); ++i) {
        const bool shown = i == arrayIndex;
        ownership::show(itemSwipe[i], shown);
        ownership::show(ModelSwipe.at(i), shown);
        if (shown) {
            showStats();
        }
    }
    // A truck not owned keeps the buttons, the price labels and ItemPrice as the scene set them.
    if (ownership::owned(prefs, arrayIndex)) {
        ownership::show(buy_button, false);
        showOwnedButtons();
    }
    showBrowseControls();
}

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
        if (confirmation && ownership::owned(runtime().prefs(), arrayIndex)) {
            // Only a truck not yet owned is ever sold; an open confirmation never takes coins for one.
            confirmation = false;
        } else if (confirmation && !priceReadable_) {
            logError("playerStoreManager: truck " + std::to_string(arrayIndex) +
                     " has no readable price; it is not sold");
        } else if (confirmation && !ownership::affordable(runtime().prefs(), ItemPrice)) {
            // The confirmation was opened for a truck the balance covered; the truck or the balance
            // has changed since, and the coins must never go below zero.
            ownership::show(NECMessage, true);
            confirmation = false;
        } else if (confirmation) {
            ItemPrices.at(arrayIndex)->setEnabled(false);
            ownership::show(ItemPricesImages.at(arrayIndex), false);
            PreferenceStore& prefs = runtime().prefs();
            ownership::purchase(prefs, arrayIndex, ItemPrice);
            totalCashText->text = "$ " + std::to_string(prefs.getInt(keys::Cash));
            ownership::show(buy_button, false);
            ownership::show(select_button, true);
            ownership::show(selected_button, false);
        }
        ownership::show(ConfirmBuy, false);
    } else if (btnName == "No") {
        ownership::show(ConfirmBuy, false);
    }
}

void playerStoreManager::OKButton() {
    BtnSoundControl();
    ownership::show(NECMessage, false);
}

void playerStoreManager::BtnSoundControl() {
    if (runtime().prefs().getInt(keys::Sound) == 1) BtnClickSound->Play();
}

void playerStoreManager::browse(int32_t step) {
    BtnSoundControl();
    const int32_t to = ownership::browse(arrayIndex, count(), step);
    if (to == arrayIndex) return;
    closeConfirmation();
    arrayIndex = to;
    showStats();
    for (int32_t i = 0; i < count(); ++i) {
        if (i != arrayIndex) {
            ownership::show(itemSwipe[i], false);
            ownership::show(ModelSwipe.at(i), false);
        } else {
            showTruck(i);
        }
    }
}

// A confirmation belongs to the truck it was opened for: browsing away takes it down, so Yes can only
// ever buy the truck on show at its own price.
void playerStoreManager::closeConfirmation() {
    confirmation = false;
    ownership::show(ConfirmBuy, false);
}

void playerStoreManager::showStats() {
    FirstProperty->setValue(FirstValues.at(arrayIndex));
    SecondProperty->setValue(SecondValues.at(arrayIndex));
    ThirdProperty->setValue(ThirdValues.at(arrayIndex));
}

void playerStoreManager::showTruck(int32_t index) {
    ownership::show(itemSwipe[index], true);
    ownership::show(ModelSwipe.at(index), true);
    if (ownership::owned(runtime().prefs(), index)) {
        ItemPrices.at(index)->setEnabled(false);
        ownership::show(ItemPricesImages.at(index), false);
        ownership::show(buy_button, false);
        showOwnedButtons();
    } else {
        readPrice(index);
        ItemPrices.at(index)->setEnabled(true);
        ownership::show(ItemPricesImages.at(index), true);
        ownership::show(buy_button, true);
        ownership::show(select_button, false);
        ownership::show(selected_button, false);
    }
}

void playerStoreManager::readPrice(int32_t index) {
    const std::string& text = ItemPrices.at(index)->text;
    priceReadable_ = parsePrice(text, ItemPrice);
    if (!priceReadable_)
        logError("playerStoreManager: the price of truck " + std::to_string(index) + " reads \"" + text +
                 "\", not a whole number of coins; it cannot be bought");
}

void playerStoreManager::buy() {
    BtnSoundControl();
    if (!priceReadable_) {  // its label was reported when the truck came into view
        confirmation = false;
        return;
    }
    PreferenceStore& prefs = runtime().prefs();
    if (ownership::affordable(prefs, ItemPrice)) {
        ownership::show(ConfirmBuy, true);
        confirmation = true;
    }
    if (!ownership::affordable(prefs, ItemPrice)) {
        ownership::show(NECMessage, true);
        confirmation = false;
    }
}

void playerStoreManager::equip() {
    BtnSoundControl();
    PreferenceStore& prefs = runtime().prefs();
    if (ownership::owned(prefs, arrayIndex)) {
        prefs.setInt(keys::EquipeItem, arrayIndex);
        prefs.setInt(keys::CurrentItem, arrayIndex);
    }
    ownership::show(buy_button, false);
    ownership::show(select_button, false);
    ownership::show(selected_button, true);
}

void playerStoreManager::showOwnedButtons() {
    const bool equipped = runtime().prefs().getInt(keys::EquipeItem) == arrayIndex;
    ownership::show(select_button, !equipped);
    ownership::show(selected_button, equipped);
}

void playerStoreManager::showBrowseControls() {
    ownership::show(next_button, ownership::hasNext(arrayIndex, count()));
    ownership::show(prev_button, ownership::hasPrevious(arrayIndex));
}

}  // namespace th

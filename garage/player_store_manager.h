#pragma once
// The truck store: a screen of its own where the player flips through the trucks one at a time, sees
// their three stat bars and price, buys one after a Yes/No confirmation and equips an owned one. Every
// button calls BtnController with its command word; the store leaves by loading a scene by name.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace th {

class AudioSource;
class SceneObject;
class Slider;
class TextLabel;

class playerStoreManager : public Component {
public:
    static void registerType();

    // Fields in the order the scene knows them.
    std::vector<Ref<SceneObject>> itemSwipe;  // one panel per truck: its length is the number of trucks
    std::vector<Ref<SceneObject>> ModelSwipe;
    Ref<SceneObject> VideoButton;  // hidden at start, never shown here
    Ref<SceneObject> buy_button;
    Ref<SceneObject> select_button;
    Ref<SceneObject> selected_button;
    Ref<SceneObject> NECMessage;
    Ref<SceneObject> ConfirmBuy;
    int32_t arrayIndex = 0;
    Ref<Slider> FirstProperty;
    Ref<Slider> SecondProperty;
    Ref<Slider> ThirdProperty;
    std::vector<float> FirstValues;
    std::vector<float> SecondValues;
    std::vector<float> ThirdValues;
    std::vector<Ref<TextLabel>> ItemPrices;  // each label's text is the truck's price in coins
    std::vector<Ref<SceneObject>> ItemPricesImages;
    Ref<SceneObject> next_button;
    Ref<SceneObject> prev_button;
    Ref<TextLabel> totalCashText;
    int32_t ItemPrice = 0;      // price of the shown truck, read from its label when browsing onto it
    bool confirmation = false;  // the balance covered the price when Buy was pressed
    Ref<AudioSource> BtnClickSound;

    void BtnController(std::string name);
    void YNButton(std::string btnName);
    void OKButton();
    void BtnSoundControl();

    void onStart() override;

private:
    int32_t count() const { return static_cast<int32_t>(itemSwipe.size()); }
    void browse(int32_t step);
    void closeConfirmation();
    void showTruck(int32_t index);
    // The three stat bars of the truck at arrayIndex.
    void showStats();
    void buy();
    void equip();
    void showBrowseControls();
    void showOwnedButtons();
    // Reads the price label of truck i; a label that is not a whole number leaves the truck unbuyable.
    void readPrice(int32_t index);

    bool priceReadable_ = true;
};

}  // namespace th

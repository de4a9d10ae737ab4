#include "garage/garage_types.h"

#include "garage/jet_selection.h"
#include "garage/player_store_manager.h"
#include "garage/rg_rotate_around.h"
#include "garage/store_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/visual/camera.h"
#include "platform/core/reflection.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_slider.h"
#include "platform/ui/ui_text_label.h"

namespace th {

namespace {

void registerTruckStore() {
    using P = playerStoreManager;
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

void registerItemStore() {
    using M = ModelCharacteristics;
    registerRecord<M>("ModelCharacteristics")
        .field("EngineRPM", &M::EngineRPM)
        .field("Speed", &M::Speed)
        .field("Stability", &M::Stability)
        .field("Brakes", &M::Brakes)
        .field("Price", &M::Price)
        .field("itemPos", &M::itemPos);
    using S = StoreManager;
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

void registerModelSelection() {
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

}  // namespace

void registerGarageTypes() {
    static bool done = false;
    if (done) return;
    done = true;

    registerTruckStore();
    registerItemStore();
    registerModelSelection();
    registerOrbitCameraType();
}

}  // namespace th

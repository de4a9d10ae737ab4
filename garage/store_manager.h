#pragma once
// The item store of the menu scene's garage: the trucks stand in the showroom, the camera glides to
// the one shown, three bars fill toward its stats and its price shows. An owned truck can be equipped
// (back to the main menu), another bought with coins, and one rewarded video per run pays 400 coins.
//
// `instance` is the store shown last, set each time the store is shown and never cleared, so a
// rewarded video asked for in the store starts at once.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace th {

class Button;
class Camera;
class Image;
class SceneObject;
class TextLabel;

// One truck of the store.
struct ModelCharacteristics {
    float EngineRPM = 0;  // the three shown stats, 0..100
    float Speed = 0;
    float Stability = 0;
    float Brakes = 0;  // kept with the record, not shown
    int32_t Price = 0;
    Vec3 itemPos;  // where the truck stands in the showroom: the camera aims here
};

class StoreManager : public Component {
public:
    static void registerType();

    static constexpr int32_t VideoReward = 400;

    // Fields in the order the scene knows them.
    Ref<SceneObject> videoButton;
    Ref<SceneObject> buyButton;
    Ref<SceneObject> selectButton;
    Ref<SceneObject> selectedButton;
    Ref<SceneObject> NECMessage;
    Ref<SceneObject> ConfirmBuy;  // only ever hidden here
    Ref<SceneObject> nextButton;
    Ref<SceneObject> previousButton;
    Ref<SceneObject> CheckInternet;  // shown when no video could be shown
    Ref<Camera> StoreCamera;
    Vec3 cameraOffset{0, 1, 0};
    std::vector<ModelCharacteristics> ModelSpecs;
    int32_t arrayIndex = 0;
    int32_t Items = 0;  // the number of trucks, at most ModelSpecs' length
    Ref<TextLabel> PriceText;
    Ref<TextLabel> totalCashText;
    std::vector<Ref<Image>> specsSlider;  // the three stat bars
    Ref<Button> Play;                     // only ever hidden here
    static inline bool HasWatchedVideo = false;  // a video has paid in this run
    static inline Ref<StoreManager> instance;
    bool isback = false;  // the back key has been acted on since the store was shown (the store's own)

    void Next();
    void Previous();
    void Buy();
    void Select();
    void OKButton();
    void Yes();
    void No();
    void WatchVideo();
    void Ok_InternetConnection();
    void BtnSoundControl();
    void RewardSuccessfull();
    void RewardFailed();
    void OnVideoComplete();
    void adReward();
    void ClearCarSelection();

    void onEnable() override;
    void onDisable() override;
    void onFrame() override;

private:
    // Items, held within ModelSpecs so no record is read past its end.
    int32_t count() const;
    const ModelCharacteristics& current() const;
    void browse(int32_t step);
    void showBrowseControls();
    void showCash();
    void fillBars();
    // The menu controller is the scene's: without one the store clicks silently and stays up.
    void backToMenu();

    bool rewardPending_ = false;  // a reward was reported and pays in a tenth of a second
};

}  // namespace th

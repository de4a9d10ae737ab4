#pragma once
// The model selection of the garage: the camera glides from one model to the next; a model unlocks
// once the player has reached level 5 (no coins change hands) and an owned one can be equipped for
// the gameplay scene. The screen stays up after equipping.
#include <cstdint>
#include <vector>

#include "garage/ownership.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace th {

class Button;
class Camera;
class SceneObject;

struct SelectedModelCharacteristics {
    Vec3 itemPos;  // where the model stands: the camera aims here
};

class JetSelection : public Component {
public:
    static void registerType();

    static constexpr int32_t UnlockLevel = 5;  // "Level_Number" from which a model can be unlocked

    // Fields in the order the scene knows them.
    Ref<SceneObject> buyButton;
    Ref<SceneObject> selectButton;
    Ref<SceneObject> selectedButton;
    Ref<SceneObject> NECMessage;  // not yet unlockable
    Ref<SceneObject> ConfirmBuy;
    Ref<SceneObject> nextButton;  // objects carrying buttons: made not interactable rather than hidden
    Ref<SceneObject> previousButton;
    Ref<SceneObject> hud;  // hidden while a message or the confirmation is up
    Ref<Camera> StoreCamera;
    Vec3 cameraOffset{0, 1, 0};
    std::vector<SelectedModelCharacteristics> ModelSpecs;
    int32_t arrayIndex = 0;
    int32_t Items = 0;
    Ref<Button> Play;  // only ever hidden here

    void Next();
    void Previous();
    void Buy();
    void Select();
    void OKButton();
    void Yes();
    void No();
    void BtnSoundControl();

    void onEnable() override;
    void onFrame() override;

private:
    int32_t count() const;
    ownership::ActionControls controls() const;
    void setBrowseControls();
};

}  // namespace th

/*
 * Registers the UI components, along with the key event, object switch and scene loader, in one
 * call. Plain fields are bound to the member itself, properties go through a getter and setter,
 * and ops expose methods by name. The strings are the names reflection knows them by, so changing
 * one affects whatever looks it up.
 */
#include "platform/input/key_event.h"
#include "platform/ui/object_switch.h"
#include "platform/core/platform_types.h"
#include "platform/core/reflection.h"
#include "platform/scene_files/scene_loader.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_fade_group.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_slider.h"
#include "platform/ui/ui_text_label.h"
#include "platform/ui/ui_toggle.h"

namespace th {

void registerUiTypes() {
    registerComponent<TextLabel>("TextLabel")
        .field("text", &TextLabel::text)
        .field("fontSize", &TextLabel::fontSize)
        .field("color", &TextLabel::color);
    registerComponent<Button>("Button")
        .field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .op("press", &Button::press);
    // The fill amount is written through its setter, while colour and sprite are set directly.
    registerComponent<Image>("Image")
        .field("color", &Image::color)
        .property<float>("fillAmount", &Image::fillAmount, &Image::setFillAmount)
        .field("sprite", &Image::sprite);
    // Range, rounding and value go through the setters, so each write is constrained again. Their
    // order in the data does not matter while a scene is being built, because the slider remembers
    // the value asked for.
    registerComponent<Slider>("Slider")
        .property<float>("minValue", &Slider::minValue, &Slider::setMinValue)
        .property<float>("maxValue", &Slider::maxValue, &Slider::setMaxValue)
        .property<bool>("wholeNumbers", &Slider::wholeNumbers, &Slider::setWholeNumbers)
        .property<float>("value", &Slider::value, &Slider::setValue)
        .field("onValueChanged", &Slider::onValueChanged);
    // Writing isOn goes through setIsOn, so setting the state it already has raises nothing.
    registerComponent<Toggle>("Toggle")
        .property<bool>("isOn", &Toggle::isOn, &Toggle::setIsOn)
        .field("interactable", &Toggle::interactable)
        .field("onValueChanged", &Toggle::onValueChanged)
        .op("press", &Toggle::press);
    registerComponent<KeyEvent>("KeyEvent").field("key", &KeyEvent::key).field("onReleased", &KeyEvent::onReleased);
    registerComponent<FadeGroup>("FadeGroup")
        .property<float>("alpha", &FadeGroup::alpha, &FadeGroup::setAlpha)
        .field("interactable", &FadeGroup::interactable)
        .field("blocksRaycasts", &FadeGroup::blocksRaycasts);
    registerComponent<UiRect>("UiRect")
        .field("anchoredPosition", &UiRect::anchoredPosition)
        .field("size", &UiRect::size)
        .field("anchorMin", &UiRect::anchorMin)
        .field("anchorMax", &UiRect::anchorMax)
        .field("pivot", &UiRect::pivot);
    // These two expose only operations, with no fields to set.
    registerComponent<ObjectSwitch>("ObjectSwitch").op("Show", &ObjectSwitch::Show).op("Hide", &ObjectSwitch::Hide);
    registerComponent<SceneLoader>("SceneLoader").op("LoadScene", &SceneLoader::LoadScene);
}

}  // namespace th

#include "platform/ui/ui_button.h"

#include "platform/core/reflection.h"
#include "platform/core/scene_object.h"

namespace th {

bool Button::press() {
    if (!isActiveAndEnabled() || !interactable) return false;
    onClick.invoke();
    return true;
}

void Button::registerType() {
    registerComponent<Button>("Button")
        .field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .op("press", &Button::press);
}

}  // namespace th

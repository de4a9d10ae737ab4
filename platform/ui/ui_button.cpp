/*
 * Runs a button's click bindings and registers its fields and press() by name.
 */
#include "platform/ui/ui_button.h"

#include "platform/core/reflection.h"
#include "platform/core/scene_object.h"

namespace th {

bool Button::press() {
    // Refuses before the bindings run, so UiFocus::confirm can return this result as whether
    // anything was pressed.
    if (!isActiveAndEnabled() || !interactable) return false;
    onClick.invoke();
    return true;
}

void Button::registerType() {
    registerEnum<ButtonShortcut>("ButtonShortcut", {{"None", 0}, {"Back", 1}, {"Pause", 2}});
    registerComponent<Button>("Button")
        .field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("shortcut", &Button::shortcut)
        .op("press", &Button::press);
}

}  // namespace th

/*
 * A press invokes onClick only while the button is active, enabled and interactable.
 */
#include "platform/ui_button.h"

#include "platform/scene_object.h"

namespace th {

bool Button::press() {
    if (!isActiveAndEnabled() || !interactable) return false;
    onClick.invoke();
    return true;
}

}  // namespace th

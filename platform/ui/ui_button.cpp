#include "platform/ui/ui_button.h"

#include "platform/core/scene_object.h"

namespace th {

bool Button::press() {
    if (!isActiveAndEnabled() || !interactable) return false;
    onClick.invoke();
    return true;
}

}  // namespace th

#include "platform/ui/ui_toggle.h"

namespace th {

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    if (inLiveScene()) onValueChanged.invoke(isOn_);
}

bool Toggle::press() {
    if (!isActiveAndEnabled() || !interactable) return false;
    setIsOn(!isOn_);
    return true;
}

}  // namespace th

/*
 * Flips a toggle and reports the change: a press passes its checks, then goes through setIsOn, as
 * does a write through reflection.
 */
#include "platform/ui/ui_toggle.h"

#include "platform/core/reflection.h"

namespace th {

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    // Stored before the event, so a binding that reads the state sees the new one.
    isOn_ = on;
    if (inLiveScene()) onValueChanged.invoke(isOn_);
}

bool Toggle::press() {
    if (!isActiveAndEnabled() || !interactable) return false;
    setIsOn(!isOn_);
    return true;
}

void Toggle::registerType() {
    registerComponent<Toggle>("Toggle")
        .property<bool>("isOn", &Toggle::isOn, &Toggle::setIsOn)
        .field("interactable", &Toggle::interactable)
        .field("onValueChanged", &Toggle::onValueChanged)
        .op("press", &Toggle::press);
}

}  // namespace th

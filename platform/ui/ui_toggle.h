#pragma once
// A UI toggle (a check box): on or off; its value-changed bindings receive the new state when it flips.
#include "platform/core/component.h"
#include "platform/core/event.h"

namespace th {

class Toggle : public Component {
public:
    static void registerType();

    bool interactable = true;
    Event onValueChanged;

    bool isOn() const { return isOn_; }
    // Raises onValueChanged with the new state, only when the state changes (and never while its scene
    // is being built).
    void setIsOn(bool on);

    // A press by the player flips the toggle; false (and nothing happens) when hidden or not interactable.
    bool press();

private:
    bool isOn_ = false;
};

}  // namespace th

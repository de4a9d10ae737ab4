#pragma once
// A pressable UI button: its click bindings run when it is pressed while active and interactable.
#include "platform/core/component.h"
#include "platform/core/event.h"

namespace th {

class Button : public Component {
public:
    static void registerType();

    bool interactable = true;
    Event onClick;

    // A press by the player: false (and nothing happens) when the button is hidden or not interactable.
    bool press();
};

}  // namespace th

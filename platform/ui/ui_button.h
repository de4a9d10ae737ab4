#pragma once
// A pressable UI button: its click bindings run when it is pressed while active and interactable.
//
// A button may also answer a device's shortcut while the player can see and reach it: `Back` for the
// back key (Escape, a pad's B) where the game does not read that key itself, `Pause` for the pause key
// (a pad's Start) and for the window losing its focus, as a phone pauses in the background.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/event.h"

namespace th {

enum class ButtonShortcut : int32_t { None, Back, Pause };

class Button : public Component {
public:
    static void registerType();

    bool interactable = true;
    Event onClick;
    ButtonShortcut shortcut = ButtonShortcut::None;

    // A press by the player: false (and nothing happens) when the button is hidden or not interactable.
    bool press();
};

}  // namespace th

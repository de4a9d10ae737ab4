#pragma once
// Raises its bindings each time its object is shown (enabled in the hierarchy): a screen that starts
// its own music, whichever button or controller showed it.
#include "platform/core/component.h"
#include "platform/core/event.h"

namespace th {

class ShowEvent : public Component {
public:
    static void registerType();

    Event onShown;

    void onEnable() override { onShown.invoke(); }
};

}  // namespace th

#pragma once
// Marks the steering choice in use on the button that chooses it: the object's child "Chosen" shows
// while VehicleSettings' mobile input mode is `mode`, so the settings panel says which one is on.
#include "platform/core/component.h"
#include "platform/vehicle/vehicle_settings.h"

namespace th {

class InputModeMark : public Component {
public:
    static void registerType();

    MobileInputMode mode = MobileInputMode::TouchButtons;

    void onEnable() override { show(); }
    void onFrame() override { show(); }

private:
    void show();
};

}  // namespace th

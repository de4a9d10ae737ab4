#pragma once
// The parent of the on-screen driving controls: shows the pedals always and, of the steering, only the
// kind the chosen input mode uses (VehicleSettings): the wheel, the left and right buttons, or neither
// for tilt steering. A change of mode shows at the next frame.
#include "platform/core/component.h"
#include "platform/vehicle/vehicle_settings.h"

namespace th {

class TouchControlPanel : public Component {
public:
    static void registerType();

    void onEnable() override;
    void onFrame() override;

private:
    void show(MobileInputMode mode);

    MobileInputMode shown_ = MobileInputMode::TouchButtons;
};

}  // namespace th

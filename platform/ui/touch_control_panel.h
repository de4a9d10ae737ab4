#pragma once
// The parent of the on-screen driving controls: shows the pedals always and, of the steering, only the
// kind the chosen input mode uses (VehicleSettings): the wheel, the left and right buttons, or neither
// for tilt steering. A change of mode shows at the next frame. In tilt mode without a tilt sensor its
// child "TiltHint" (a line telling the player so) is shown.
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

    void showTiltHint();

    MobileInputMode shown_ = MobileInputMode::TouchButtons;
};

}  // namespace th

#pragma once
// A pedal in the cab that dips as the driver presses it: tips about its hinge (the object's x axis) by
// `travel` degrees at full throttle, or at full brake for the brake pedal. A foot placed on it follows.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace th {

class VehicleController;

class CabPedal : public Component {
public:
    static void registerType();

    Ref<VehicleController> vehicle;
    float travel = 12;   // degrees at full press
    bool brake = false;  // follows the brake, else the throttle

    void onStart() override;
    void onFrame() override;

private:
    Quat rest_{};
};

}  // namespace th

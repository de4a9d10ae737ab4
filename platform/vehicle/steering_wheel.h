#pragma once
// The cab's steering wheel: turns about its own axis (the object's z) with the steered wheels, so many
// degrees of wheel for each degree of steering; clockwise, as the driver sees it, for a right turn. What
// hangs under it (the driver's grip points) goes round with it.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace th {

class VehicleController;

class SteeringWheel : public Component {
public:
    static void registerType();

    Ref<VehicleController> vehicle;
    float ratio = 8;  // degrees of steering wheel per degree of the steered wheels

    // Degrees the wheel stands turned now, positive clockwise as the driver sees it.
    float turn() const { return turn_; }

    void onStart() override;
    void onFrame() override;

private:
    Quat rest_{};  // the wheel's local rotation with the wheels straight
    float turn_ = 0;
};

}  // namespace th

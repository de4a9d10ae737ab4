#include "platform/vehicle/steering_wheel.h"

#include "platform/core/reflection.h"
#include "platform/core/scene_object.h"
#include "platform/vehicle/vehicle_controller.h"

namespace th {

void SteeringWheel::onStart() { rest_ = object().localRotation(); }

void SteeringWheel::onFrame() {
    VehicleController* v = vehicle.get();
    if (!v) return;  // no truck to follow: the wheel stays where it is
    turn_ = v->steerAngle() * ratio;
    // Seen from the driver's seat, looking along +z, a turn about +z goes anticlockwise.
    object().setLocalRotation(rest_ * Quat::angleAxis(-turn_, {0, 0, 1}));
}

void SteeringWheel::registerType() {
    registerComponent<SteeringWheel>("SteeringWheel")
        .field("vehicle", &SteeringWheel::vehicle)
        .field("ratio", &SteeringWheel::ratio).within(0, 40)
        .property<float>("turn", &SteeringWheel::turn);
}

}  // namespace th

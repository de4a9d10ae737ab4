#include "platform/vehicle/cab_pedal.h"

#include <algorithm>

#include "platform/core/reflection.h"
#include "platform/core/scene_object.h"
#include "platform/vehicle/vehicle_controller.h"

namespace th {

void CabPedal::onStart() { rest_ = object().localRotation(); }

void CabPedal::onFrame() {
    VehicleController* v = vehicle.get();
    if (!v) return;
    // Backing up is the throttle pressed too: the truck's reverse is the throttle below zero.
    const float press = brake ? v->brakeInput() : std::min(1.0f, std::abs(v->throttleInput()));
    object().setLocalRotation(rest_ * Quat::angleAxis(travel * press, {1, 0, 0}));
}

void CabPedal::registerType() {
    registerComponent<CabPedal>("CabPedal")
        .field("vehicle", &CabPedal::vehicle)
        .field("travel", &CabPedal::travel).within(0, 45)
        .field("brake", &CabPedal::brake);
}

}  // namespace th

/*
 * Makes the choice of phone driving input settable by name, as one static value shared by all
 * trucks rather than per object.
 */
#include "platform/vehicle/vehicle_settings.h"

#include "platform/core/reflection.h"

namespace th {

void VehicleSettings::registerType() {
    registerEnum<MobileInputMode>("MobileInputMode", {{"TouchButtons", 0}, {"Tilt", 1}, {"SteeringWheel", 2}});
    registerComponent<VehicleSettings>("VehicleSettings")
        .staticField("mobileController", &VehicleSettings::mobileController);
}

}  // namespace th

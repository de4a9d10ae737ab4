/*
 * Describes a truck wheel to the reflection system, with limits on the numbers the suspension and
 * tyres work from. The fields from contact onward carry no limits, as they report what the wheel
 * did in the last physics step.
 */
#include "platform/vehicle/vehicle_wheel.h"

#include "platform/core/reflection.h"

namespace th {

// mounted and mountPosition are left out because they are taken from the scene when the truck is
// first built. Stiffness and travel must be above zero, while either damping rate may be exactly
// zero.
void VehicleWheel::registerType() {
    registerEnum<SurfaceKind>("SurfaceKind",
                              {{"Dry", 0}, {"Mud", 1}, {"Snow", 2}, {"Rock", 3}, {"Grass", 4}});
    // Values the physics cannot live with are refused when the scene loads.
    registerComponent<VehicleWheel>("VehicleWheel")
        .field("steered", &VehicleWheel::steered)
        .field("driven", &VehicleWheel::driven)
        .field("radius", &VehicleWheel::radius).within(0.05f, 5)
        .field("width", &VehicleWheel::width).within(0.01f, 5)
        .field("suspensionRestLength", &VehicleWheel::suspensionRestLength).within(0.01f, 5)
        .field("suspensionTravel", &VehicleWheel::suspensionTravel).above(0)
        .field("suspensionStiffness", &VehicleWheel::suspensionStiffness).above(0)
        .field("compressionDamping", &VehicleWheel::compressionDamping).atLeast(0)
        .field("relaxationDamping", &VehicleWheel::relaxationDamping).atLeast(0)
        .field("frictionSlip", &VehicleWheel::frictionSlip).within(0, 20)
        .field("rollInfluence", &VehicleWheel::rollInfluence).within(0, 1)
        .field("contact", &VehicleWheel::contact)
        .field("surface", &VehicleWheel::surface)
        .field("compression", &VehicleWheel::compression)
        .field("spinAngle", &VehicleWheel::spinAngle)
        .field("steerAngle", &VehicleWheel::steerAngle);
}

}  // namespace th

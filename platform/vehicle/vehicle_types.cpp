/*
 * Gives the vehicle package's components their names in the reflection system, so that scenes and
 * scripts can reach fields, properties and operations by string. One call to registerVehicleTypes
 * covers the truck, its camera, the input settings and the screen drop effect. The strings and
 * enumeration numbers are the outside contract: renaming a C++ member leaves them alone, while
 * changing a string breaks whatever uses it.
 */
#include "platform/audio/audio_source.h"
#include "platform/core/platform_types.h"
#include "platform/core/reflection.h"
#include "platform/vehicle/screen_drop_effect.h"
#include "platform/vehicle/vehicle_camera.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_settings.h"

namespace th {

void registerVehicleTypes() {
    // speed has a getter alone, so it can be read by name but changed only through SetSpeed, whose
    // value counts while the truck has no body. The three inputs go through their setters, which
    // keep them in range, whereas maxSpeed and engineRunning are plain fields.
    registerComponent<VehicleController>("VehicleController")
        .property<float>("speed", &VehicleController::speed)
        .field("engineRunning", &VehicleController::engineRunning)
        .property<float>("throttleInput", &VehicleController::throttleInput, &VehicleController::setThrottleInput)
        .property<float>("brakeInput", &VehicleController::brakeInput, &VehicleController::setBrakeInput)
        .property<float>("steerInput", &VehicleController::steerInput, &VehicleController::setSteerInput)
        .field("maxSpeed", &VehicleController::maxSpeed)
        .field("engineSound", &VehicleController::engineSound)
        .op("SetSpeed", &VehicleController::SetSpeed)
        .op("KillEngine", &VehicleController::KillEngine)
        .op("StartEngine", &VehicleController::StartEngine)
        .op("ResetCar", &VehicleController::ResetCar);
    registerEnum<VehicleCameraView>("VehicleCameraView", {{"Default", 0}, {"Cinematic", 1}, {"Chase", 2}});
    registerComponent<VehicleCamera>("VehicleCamera")
        .field("target", &VehicleCamera::target)
        .field("view", &VehicleCamera::view)
        .field("distance", &VehicleCamera::distance)
        .field("height", &VehicleCamera::height)
        .op("SetView", &VehicleCamera::SetView)
        .op("ChangeToCinematic", &VehicleCamera::ChangeToCinematic)
        .op("ChangeToChase", &VehicleCamera::ChangeToChase);
    // The numbers follow the order of the enumerators in MobileInputMode, so a new mode belongs at
    // the end of both.
    registerEnum<MobileInputMode>("MobileInputMode", {{"TouchButtons", 0}, {"Tilt", 1}, {"SteeringWheel", 2}});
    registerComponent<VehicleSettings>("VehicleSettings")
        .staticField("mobileController", &VehicleSettings::mobileController);
    registerComponent<ScreenDropEffect>("ScreenDropEffect")
        .field("duration", &ScreenDropEffect::duration)
        .property<bool>("isPlaying", &ScreenDropEffect::isPlaying)
        .property<int32_t>("playCount", &ScreenDropEffect::playCount)
        .op("Play", &ScreenDropEffect::Play);
}

}  // namespace th

#include "cameras/camera_follow_script.h"

#include "cameras/driven_vehicle.h"
#include "cameras/follow_step.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"

namespace th {

// The rig may be given its truck after this camera started (the gameplay scene picks the truck as it
// starts), so a camera that found none looks again each frame until it does.
bool CameraFollowScript::lookForBike() {
    bikeObject = drivenVehicle(runtime());
    if (!bikeObject) return false;
    target = bikeObject;
    return true;
}

void CameraFollowScript::onStart() {
    if (findBikeTarget && !lookForBike())
        logInfo("CameraFollowScript on " + object().name() + ": no driven vehicle yet; following the scene's target");
}

void CameraFollowScript::onLateFrame() {
    if (findBikeTarget && !bikeObject) lookForBike();
    SceneObject* t = target.get();
    if (!t) return;  // a lost target leaves the camera where it stands
    followStep(object(), *t, {distance, height, rotationDamping, heightDamping, changeAngle}, runtime().clock().deltaTime());
}

void CameraFollowScript::registerType() {
    using C = CameraFollowScript;
    registerComponent<C>("CameraFollowScript")
        .field("target", &C::target)
        .field("distance", &C::distance)
        .field("height", &C::height)
        .field("rotationDamping", &C::rotationDamping)
        .field("heightDamping", &C::heightDamping)
        .field("changeAngle", &C::changeAngle)
        .field("findBikeTarget", &C::findBikeTarget)
        .field("bikeObject", &C::bikeObject);
}

}  // namespace th

#include "platform/vehicle/vehicle_camera.h"

#include "platform/core/reflection.h"
#include "platform/core/scene_object.h"

namespace th {

Vec3 VehicleCamera::placeFor(Vec3 position, Vec3 forward) const {
    Vec3 heading = normalized(Vec3{forward.x, 0, forward.z});
    if (length(heading) < 0.5f) heading = {0, 0, 1};  // pointing straight up or down
    const Vec3 up{0, 1, 0};
    Vec3 right = cross(up, heading);
    switch (view) {
        case VehicleCameraView::Chase: return position - heading * (distance * 0.5f) + up * (height * 0.5f);
        case VehicleCameraView::Cinematic: return position + right * distance + up * (height * 0.5f);
        case VehicleCameraView::Default: break;
    }
    return position - heading * distance + up * height;
}

void VehicleCamera::follow() {
    SceneObject* t = target.get();
    if (!t) return;
    const Vec3 position = t->position();
    const Vec3 place = placeFor(position, t->forward());
    object().setPosition(place);
    object().setRotation(lookRotation(position + Vec3{0, lookHeight, 0} - place));
}

void VehicleCamera::ChangeToCinematic() {
    view = VehicleCameraView::Cinematic;
    onCinematic.invoke();
}

void VehicleCamera::registerType() {
    registerEnum<VehicleCameraView>("VehicleCameraView", {{"Default", 0}, {"Cinematic", 1}, {"Chase", 2}});
    registerComponent<VehicleCamera>("VehicleCamera")
        .field("target", &VehicleCamera::target)
        .field("view", &VehicleCamera::view)
        .field("distance", &VehicleCamera::distance)
        .field("height", &VehicleCamera::height)
        .field("lookHeight", &VehicleCamera::lookHeight)
        .field("onCinematic", &VehicleCamera::onCinematic)
        .op("SetView", &VehicleCamera::SetView)
        .op("ChangeToCinematic", &VehicleCamera::ChangeToCinematic)
        .op("ChangeToChase", &VehicleCamera::ChangeToChase);
}

}  // namespace th

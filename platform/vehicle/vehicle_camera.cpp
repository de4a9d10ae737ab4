#include "platform/vehicle/vehicle_camera.h"

#include <algorithm>

#include "platform/core/reflection.h"
#include "platform/core/scene.h"
#include "platform/physics/physics_world.h"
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

// A hillside, a rock face or a tree between the truck and the camera's place would fill the screen: the
// camera comes in to just short of it. The first few metres from the truck are its own body and pass.
Vec3 VehicleCamera::unblocked(Vec3 aim, Vec3 place) const {
    Scene* scene = object().scene();
    if (!scene || !scene->physics) return place;
    const Vec3 out = place - aim;
    const float reach = length(out);
    constexpr float kOwnBody = 3.0f, kClearance = 0.4f;
    if (reach <= kOwnBody + kClearance) return place;
    const Vec3 dir = out * (1 / reach);
    // Rays pass through trigger volumes (goals, mud, the ravine's edge): only solid things stop the view.
    RaycastHit hit;
    if (!scene->physics->raycast(aim + dir * kOwnBody, dir, reach - kOwnBody, hit)) return place;
    return aim + dir * std::max(kOwnBody, kOwnBody + hit.distance - kClearance);
}

void VehicleCamera::follow() {
    SceneObject* t = target.get();
    if (!t) return;
    const Vec3 position = t->position();
    const Vec3 aim = position + Vec3{0, lookHeight, 0};
    const Vec3 place = unblocked(aim, placeFor(position, t->forward()));
    object().setPosition(place);
    object().setRotation(lookRotation(aim - place));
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

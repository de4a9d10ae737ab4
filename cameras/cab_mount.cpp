#include "cameras/cab_mount.h"

#include "cameras/driven_vehicle.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"

namespace th {

void CabMount::onLateFrame() {
    // The level picks its truck as it starts, so one not found yet is looked for again.
    if (!vehicle) vehicle = drivenVehicle(runtime());
    SceneObject* truck = vehicle.get();
    if (!truck) return;
    object().setPosition(truck->transformPoint(offset));
    object().setRotation(truck->rotation() * Quat::euler(angles));
}

void CabMount::registerType() {
    registerComponent<CabMount>("CabMount")
        .field("offset", &CabMount::offset)
        .field("angles", &CabMount::angles)
        .field("vehicle", &CabMount::vehicle);
}

}  // namespace th

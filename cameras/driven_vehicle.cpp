/*
 * Walks the scene's objects and returns the first rig target that is set, or null.
 */
#include "cameras/driven_vehicle.h"

#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/vehicle/vehicle_camera.h"

namespace th {

SceneObject* drivenVehicle(const Runtime& runtime) {
    SceneObject* found = nullptr;
    runtime.forEachObject([&found](SceneObject& o) {
        // Keeps a later rig from overwriting the target already found.
        if (found) return;
        if (auto* rig = o.getComponent<VehicleCamera>()) found = rig->target.get();
    });
    return found;
}

}  // namespace th

/*
 * Finds the mesh at start, then recolours it from a repeating call rather than every frame.
 */
#include "world/emission.h"

#include "platform/core/reflection.h"
#include "platform/core/scene_object.h"
#include "platform/core/runtime.h"
#include "platform/visual/mesh_renderer.h"

namespace th {

void Emission::registerType() {
    registerComponent<Emission>("Emission")
        .property<Ref<MeshRenderer>>("ThisMesh", [](const Emission& e) { return e.ThisMesh; })
        .op("OnEmission", &Emission::OnEmission);
}

void Emission::onStart() {
    ThisMesh = getComponent<MeshRenderer>();
    // The call goes by name, so the string must match the method's registered name.
    invokeRepeating("OnEmission", 1, 1);
}

void Emission::OnEmission() {
    constexpr Color green{0, 1, 0, 1}, black{0, 0, 0, 1};
    // Calls at 1.25 s and 2.25 s give 0.75 and 0.25.
    const float t = pingPong(static_cast<float>(runtime().clock().time()));
    ThisMesh->setColor("_EmissionColor", lerp(green, black, t));
}

}  // namespace th

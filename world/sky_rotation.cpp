/*
 * Accumulates an angle and hands it to the sky material on each physics step.
 */
#include "world/sky_rotation.h"

#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/visual/sky_material.h"

namespace th {

void SkyRotation::registerType() {
    registerComponent<SkyRotation>("SkyRotation")
        .field("x", &SkyRotation::x)
        .field("offsetSpeed", &SkyRotation::offsetSpeed);
}

void SkyRotation::onPhysicsStep() {
    x += offsetSpeed * runtime().clock().deltaTime();
    // The angle advances even while the scene has no sky, so one set later takes up the current
    // value.
    if (SkyMaterial* sky = runtime().scene().sky.get()) sky->setFloat("_Rotation", x);
}

}  // namespace th

/*
 * Each frame passes the camera's own object, the target and the tuning fields to followStep, which
 * does the moving. The same fields are registered by name.
 */
#include "cameras/smooth_follow_camera.h"

#include "cameras/follow_step.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"

namespace th {

void SmoothFollowCamera::onFrame() {
    SceneObject* t = target.get();
    if (!t) return;  // a lost target leaves the camera where it stands
    // The braced values are matched by position: rotationDamping comes before heightDamping, the
    // reverse of their declaration. Both are floats, so a swap would still compile.
    followStep(object(), *t, {distance, height, rotationDamping, heightDamping, 0}, runtime().clock().deltaTime());
}

void SmoothFollowCamera::registerType() {
    using C = SmoothFollowCamera;
    registerComponent<C>("SmoothFollowCamera")
        .field("target", &C::target)
        .field("distance", &C::distance)
        .field("height", &C::height)
        .field("heightDamping", &C::heightDamping)
        .field("rotationDamping", &C::rotationDamping);
}

}  // namespace th

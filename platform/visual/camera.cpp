/*
 * Finds the camera to draw from and registers the component's view settings by name.
 */
#include "platform/visual/camera.h"

#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"

namespace th {

SceneObject* firstActiveCamera(const Runtime& runtime) {
    SceneObject* found = nullptr;
    runtime.forEachObject([&found](SceneObject& o) {
        // The walk goes on after a hit, so this test is what keeps the first camera from being
        // replaced.
        if (found || !o.activeInHierarchy()) return;
        if (auto* c = o.getComponent<Camera>(); c && c->enabled()) found = &o;
    });
    return found;
}

void Camera::registerType() {
    registerComponent<Camera>("Camera")
        .field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip);
}

}  // namespace th

#include "platform/visual/camera.h"

#include "platform/core/reflection.h"

namespace th {

void Camera::registerType() {
    registerComponent<Camera>("Camera")
        .field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip);
}

}  // namespace th

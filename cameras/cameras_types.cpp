#include "cameras/cameras_types.h"

#include "cameras/camera_follow_script.h"
#include "cameras/camera_index_change.h"
#include "cameras/controller.h"
#include "cameras/smooth_follow_camera.h"

namespace th {

void registerCamerasTypes() {
    CameraFollowScript::registerType();
    SmoothFollowCamera::registerType();
    CameraIndexChange::registerType();
    Controller::registerType();
}

}  // namespace th

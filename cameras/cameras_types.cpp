/*
 * Gathers the registrations of this folder's components into one call, the walking character and
 * the limb pinning included; each type describes its own fields and operations.
 */
#include "cameras/cameras_types.h"

#include "cameras/cab_mount.h"
#include "cameras/camera_follow_script.h"
#include "cameras/camera_index_change.h"
#include "cameras/controller.h"
#include "cameras/ik_control.h"
#include "cameras/smooth_follow_camera.h"

namespace th {

void registerCamerasTypes() {
    CameraFollowScript::registerType();
    SmoothFollowCamera::registerType();
    CameraIndexChange::registerType();
    Controller::registerType();
    IKControl::registerType();
    CabMount::registerType();
}

}  // namespace th

/*
 * Shows one camera at a time by switching the objects that carry them on and off, with a single
 * index remembering which is current. At the start the first entry is shown and the later ones are
 * put away. Each switch after that turns the old object off, moves the index, turns the new one on
 * and logs it.
 */
#include "cameras/camera_index_change.h"

#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/visual/camera.h"

namespace th {

// An index outside the list, or a camera whose object is gone, is passed over: the list is the scene's
// and may lose entries.
void CameraIndexChange::setCameraActive(int32_t index, bool active) {
    if (index < 0 || static_cast<size_t>(index) >= cameras.size()) return;
    if (Camera* c = cameras[index].get()) c->object().setActive(active);
}

// Logs nothing when the index is outside the list, and "(missing)" when the entry is there but its
// camera is gone.
void CameraIndexChange::logEnabled() const {
    if (currentCameraIndex < 0 || static_cast<size_t>(currentCameraIndex) >= cameras.size()) return;
    const Camera* c = cameras[currentCameraIndex].get();
    logInfo("Camera with name: " + (c ? c->object().name() : std::string("(missing)")) + ", is now enabled");
}

void CameraIndexChange::onStart() {
    // The index is also a registered field; whatever value it was given is replaced here.
    currentCameraIndex = 0;
    for (size_t i = 1; i < cameras.size(); ++i) setCameraActive(static_cast<int32_t>(i), false);
    if (cameras.empty()) return;
    setCameraActive(0, true);
    logEnabled();
}

void CameraIndexChange::onFrame() {
    if (runtime().input().pressed("C")) changeCamera();
}

void CameraIndexChange::changeCamera() {
    // The index may briefly equal the list's size: with three cameras, 2 becomes 3, camera 2 goes
    // off, and the size test fails, so it wraps to 0.
    ++currentCameraIndex;
    logInfo("C button has been pressed. Switching to the next camera");
    setCameraActive(currentCameraIndex - 1, false);
    if (static_cast<size_t>(currentCameraIndex) < cameras.size()) {
        setCameraActive(currentCameraIndex, true);
    } else {
        currentCameraIndex = 0;
        setCameraActive(0, true);
    }
    logEnabled();
}

void CameraIndexChange::showCamera(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= cameras.size() || index == currentCameraIndex) return;
    setCameraActive(currentCameraIndex, false);
    currentCameraIndex = index;
    setCameraActive(index, true);
    logEnabled();
}

void CameraIndexChange::registerType() {
    using C = CameraIndexChange;
    registerComponent<C>("CameraIndexChange")
        .field("cameras", &C::cameras)
        .field("currentCameraIndex", &C::currentCameraIndex)
        .op("changeCamera", &C::changeCamera)
        .op("showCamera", &C::showCamera);
}

}  // namespace th

#pragma once
// Cycles through a list of cameras, one active at a time, on the C key (the pad's X reaches the game
// as C) or an on-screen button.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace th {

class Camera;

class CameraIndexChange : public Component {
public:
    static void registerType();

    std::vector<Ref<Camera>> cameras;  // the cycle, in order

    // The button's switch: the same as a press of C.
    void changeCamera();
    // Straight to the camera at `index` (the others put away), as when the game takes the view back for
    // a cinematic; an index outside the list changes nothing.
    void showCamera(int32_t index);
    int32_t activeIndex() const { return currentCameraIndex; }

    void onStart() override;
    void onFrame() override;

private:
    int32_t currentCameraIndex = 0;

    void setCameraActive(int32_t index, bool active);
    void logEnabled() const;
};

}  // namespace th

#pragma once
// Turns its object smoothly toward a target each frame (factor 10 × the frame's time).
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace th {

class SceneObject;

class SmoothLookAt : public Component {
public:
    static void registerType();

    Ref<SceneObject> target;

    void onFrame() override;
};

}  // namespace th

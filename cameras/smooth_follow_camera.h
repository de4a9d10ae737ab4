#pragma once
// A chase camera that trails its target with the other per-frame work and aims at the target itself.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace th {

class SceneObject;

class SmoothFollowCamera : public Component {
public:
    static void registerType();

    Ref<SceneObject> target;
    float distance = 15.0f;
    float height = 5.0f;
    float heightDamping = 3.0f;
    float rotationDamping = 3.0f;

    void onFrame() override;
};

}  // namespace th

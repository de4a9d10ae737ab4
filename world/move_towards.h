#pragma once
// Pushes its rigid body toward the main camera with an impulse each frame: force × the fixed physics
// step, whatever the frame's length.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace th {

class RigidBody;
class SceneObject;

class MoveTowards : public Component {
public:
    static void registerType();

    float force = 0;

    void onStart() override;
    void onFrame() override;

private:
    SceneObject* mainCamera();
    Ref<RigidBody> body_;
    Ref<SceneObject> camera_;
};

}  // namespace th

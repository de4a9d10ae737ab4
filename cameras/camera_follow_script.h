#pragma once
// A chase camera that trails its target late in each frame, after everything else has moved, and aims
// `changeAngle` above it so the ground ahead of the truck shows over the roof.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace th {

class SceneObject;

class CameraFollowScript : public Component {
public:
    static void registerType();

    // Set by the scene
    Ref<SceneObject> target;
    float distance = 10.0f;
    float height = 5.0f;
    float rotationDamping = 0;
    float heightDamping = 0;
    // Public
    float changeAngle = 0;
    // When set, the camera follows the vehicle the scene's truck camera rig follows (the truck being
    // driven), found as the camera starts or, failing that, as soon as the rig has one.
    bool findBikeTarget = false;

    void onStart() override;
    void onLateFrame() override;

private:
    Ref<SceneObject> bikeObject;

    bool lookForBike();
};

}  // namespace th

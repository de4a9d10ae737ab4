#pragma once
// Swings a walking figure's legs and arms as its object moves over the ground: a stride for every
// `strideLength` metres walked, the legs forward and back by `legSwing` degrees about their hips, the arms
// against them, knees bending on the forward swing. Standing, the limbs ease back to rest; off the ground
// (a jump or a fall) they take a tucked pose. Only the limbs' local rotations change, from the rest
// rotations they had when the figure started.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace th {

class SceneObject;

class StrideSwing : public Component {
public:
    static void registerType();

    Ref<SceneObject> leftLeg, rightLeg;    // hip joints
    Ref<SceneObject> leftShin, rightShin;  // knee joints
    Ref<SceneObject> leftArm, rightArm;    // shoulder joints
    float strideLength = 1.6f;  // metres walked per full stride (two steps)
    float legSwing = 32.0f;     // degrees
    float armSwing = 28.0f;     // degrees
    float phase = 0;            // 0 .. 1 along the stride
    float speed = 0;            // metres per second over the ground, smoothed

    void onStart() override;
    void onLateFrame() override;

private:
    struct Rest {
        Quat leftLeg, rightLeg, leftShin, rightShin, leftArm, rightArm;
    };
    void pose(float swing, float tuck);
    static void turn(const Ref<SceneObject>& joint, Quat rest, float degrees);

    Rest rest_{};
    Vec3 lastPosition_{};
    float amount_ = 0;  // 0 standing .. 1 in full stride
    float airborne_ = 0;
};

}  // namespace th

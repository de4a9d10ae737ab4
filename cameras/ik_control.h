#pragma once
// Pins a character's hands and feet to four placed points through its animator's inverse kinematics: the
// driver's hands on the steering wheel and feet on the pedals. It sits on the character's own object, so
// the animator calls it during its IK pass.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace th {

class Animator;
class SceneObject;

// The target points; each is optional.
struct IKPointsClass {
    Ref<SceneObject> rightHand;
    Ref<SceneObject> leftHand;
    Ref<SceneObject> rightFoot;
    Ref<SceneObject> leftFoot;
};

class IKControl : public Component {
public:
    static void registerType();

    Ref<Animator> animator;  // the Animator of `player`, taken when the object is created
    bool ikActive = false;
    IKPointsClass IKPoints;
    Ref<SceneObject> player;

    // Kept for the scenes that bind it; the figure has no ragdoll to switch.
    void DisableRagdoll(bool active);

    void onCreate() override;
    void onAnimatorIk(int layer) override;
};

}  // namespace th

/*
 * Hands placed points to an animator as goals for the hands and feet. The animator is looked up
 * once, at creation, and each IK pass then reads `ikActive` afresh, so it can be switched while
 * the game runs.
 */
#include "cameras/ik_control.h"

#include "platform/core/reflection.h"
#include "platform/core/scene_object.h"
#include "platform/visual/animator.h"

namespace th {

void IKControl::DisableRagdoll(bool /*active*/) {}

// Takes the animator from `player`, not from this object. With no player the reference becomes
// null and the IK passes do nothing; a player set later is not looked up here.
void IKControl::onCreate() {
    SceneObject* character = player.get();
    animator = character ? character->getComponent<Animator>() : nullptr;
}

void IKControl::onAnimatorIk(int /*layer*/) {
    Animator* a = animator.get();
    if (!a || !a->enabled()) return;
    if (!ikActive) {
        // Only the right hand lets go; the other goals keep what they had.
        a->SetIKPositionWeight(AvatarIKGoal::RightHand, 0);
        a->SetIKRotationWeight(AvatarIKGoal::RightHand, 0);
        return;
    }
    for (AvatarIKGoal g : {AvatarIKGoal::RightHand, AvatarIKGoal::LeftHand, AvatarIKGoal::RightFoot, AvatarIKGoal::LeftFoot}) {
        a->SetIKPositionWeight(g, 1);
        a->SetIKRotationWeight(g, 1);
    }
    // Holds addresses of the references, so each pass reads whichever points are set at that
    // moment.
    const std::pair<AvatarIKGoal, Ref<SceneObject>*> points[] = {
        {AvatarIKGoal::LeftHand, &IKPoints.leftHand},
        {AvatarIKGoal::RightHand, &IKPoints.rightHand},
        {AvatarIKGoal::RightFoot, &IKPoints.rightFoot},
        {AvatarIKGoal::LeftFoot, &IKPoints.leftFoot},
    };
    for (auto& [goal, point] : points) {
        SceneObject* p = point->get();
        // A goal with no point gets no new position or rotation, though its weights were already
        // raised to 1 above.
        if (!p) continue;
        a->SetIKPosition(goal, p->position());
        a->SetIKRotation(goal, p->rotation());
    }
}

void IKControl::registerType() {
    // The record is registered ahead of the component whose `IKPoints` field has that type.
    registerRecord<IKPointsClass>("IKPointsClass")
        .field("rightHand", &IKPointsClass::rightHand)
        .field("leftHand", &IKPointsClass::leftHand)
        .field("rightFoot", &IKPointsClass::rightFoot)
        .field("leftFoot", &IKPointsClass::leftFoot);
    registerComponent<IKControl>("IKControl")
        .field("animator", &IKControl::animator)
        .field("ikActive", &IKControl::ikActive)
        .field("IKPoints", &IKControl::IKPoints)
        .field("player", &IKControl::player)
        .op("DisableRagdoll", &IKControl::DisableRagdoll);
}

}  // namespace th

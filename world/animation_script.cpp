/*
 * Runs up to three independent motions per physics step, each behind its own flag and all behind
 * `isAnimated`. Floating and scaling each keep a timer that marks the end of a phase and then
 * restarts from zero, while rotation needs no state beyond the object's own.
 */
#include "world/animation_script.h"

#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"

namespace th {

void AnimationScript::registerType() {
    registerComponent<AnimationScript>("AnimationScript")
        .field("isAnimated", &AnimationScript::isAnimated)
        .field("isRotating", &AnimationScript::isRotating)
        .field("isFloating", &AnimationScript::isFloating)
        .field("isScaling", &AnimationScript::isScaling)
        .field("rotationAngle", &AnimationScript::rotationAngle)
        .field("rotationSpeed", &AnimationScript::rotationSpeed)
        .field("floatSpeed", &AnimationScript::floatSpeed)
        .field("goingUp", &AnimationScript::goingUp)
        .field("floatRate", &AnimationScript::floatRate)
        .field("floatTimer", &AnimationScript::floatTimer)
        .field("startScale", &AnimationScript::startScale)
        .field("endScale", &AnimationScript::endScale)
        .field("scalingUp", &AnimationScript::scalingUp)
        .field("scaleSpeed", &AnimationScript::scaleSpeed)
        .field("scaleRate", &AnimationScript::scaleRate)
        .field("scaleTimer", &AnimationScript::scaleTimer);
}

void AnimationScript::onPhysicsStep() {
    if (!isAnimated) return;
    SceneObject& o = object();
    const float dt = runtime().clock().deltaTime();
    // The step's turn is multiplied on the right, so it is about the object's own axes.
    if (isRotating) o.setLocalRotation(o.localRotation() * Quat::euler(rotationAngle * (rotationSpeed * dt)));
    if (isFloating) {
        floatTimer += dt;
        // No `dt` here: the travel is per step, along the object's own up axis, so a tilted object
        // bobs at a slant.
        o.setPosition(o.position() + o.up() * floatSpeed);
        if (floatTimer >= floatRate) {
            // The sign flips only when `goingUp` was true, so from a start speed of 1 the phases
            // run +1, -1, -1, +1, +1.
            if (goingUp) {
                goingUp = false;
                floatTimer = 0;
                floatSpeed = -floatSpeed;
            } else {
                goingUp = true;
                floatTimer = 0;
            }
        }
    }
    if (isScaling) {
        scaleTimer += dt;
        // Starts from the current scale, so it closes a fraction of the gap each step, and the
        // timer, not arrival, reverses it.
        o.setLocalScale(lerp(o.localScale(), scalingUp ? endScale : startScale, scaleSpeed * dt));
        if (scaleTimer >= scaleRate) {
            scaleTimer = 0;
            scalingUp = !scalingUp;
        }
    }
}

}  // namespace th

#include "cameras/controller.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/log.h"
#include "platform/core/object_copy.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/physics/character_body.h"
#include "platform/physics/collider.h"

namespace th {

namespace {

constexpr Vec3 kUp{0, 1, 0};
constexpr float kHealSeconds = 1.9f;

// Degrees between the world's up and a surface normal; a zero normal (no contact yet) reads as level.
float slopeDegrees(Vec3 normal) {
    const float len = length(normal);
    if (len <= 0) return 0;
    return std::acos(std::clamp(dot(normal, kUp) / len, -1.0f, 1.0f)) * kRadToDeg;
}

}  // namespace

void Controller::onStart() {
    con = object().getComponent<CharacterBody>();
    if (!con) {
        logError("Controller on " + object().name() + ": no CharacterBody on the same object; it cannot walk");
        return;
    }
    // The body rises and falls at this character's own gravity, so its jumps and falls follow the
    // character's numbers; walking and sliding are handed to it as moves along the ground.
    con->gravity = gravity;
    Ref<Controller> self = this;
    con->onControllerHit = [self](const CharacterHit& hit) {
        if (Controller* c = self.get()) c->OnControllerColliderHit(hit);
    };
}

void Controller::onFrame() {
    if (!con) return;
    walk(runtime().clock().deltaTime());
}

void Controller::walk(float dt) {
    CharacterBody& body = *con;
    if (body.isGrounded) {
        const Input& input = runtime().input();
        const float h = input.axisRaw("Horizontal");
        const float v = input.axisRaw("Vertical");
        moveDirection = normalized(Vec3{h, 0, v});
        if (length(moveDirection) > 0) object().setRotation(lookRotation(moveDirection, kUp));
        moveDirection = moveDirection * moveSpeed;
        if (input.button("Jump")) {
            moveDirection.y = jumpSpeed;
            body.Jump(jumpSpeed);
        }
    }
    moveDirection.y -= gravity * dt;
    isOnSlope = slopeDegrees(hitNormal) > body.slopeLimit;
    // The body carries the vertical speed itself (it jumped at jumpSpeed and falls at gravity): only the
    // walk along the ground and the slide are handed to it as a move.
    const Vec3 walkAlong{moveDirection.x, 0, moveDirection.z};
    body.Move((walkAlong + slide()) * dt);
}

// Straight downhill along the last recorded steep surface, sin(slope) × slideSpeed long.
Vec3 Controller::slide() const {
    if (!isOnSlope) return {};
    return -cross(cross(hitNormal, kUp), hitNormal) * slideSpeed;
}

void Controller::OnControllerColliderHit(const CharacterHit& hit) {
    if (!hit.collider) return;
    const SceneObject& touched = hit.collider->object();
    if (touched.tag() != "Wall") return;
    if (touched.name() == "Step3" && !isHealing) showHealEffect();
    hitNormal = hit.normal;
}

void Controller::showHealEffect() {
    SceneObject* templ = healFX.get();
    SceneObject* spot = object().find("FXPos");
    if (!templ || !spot) {
        if (std::exchange(healFxMissingTold_, true)) return;  // once, not at every step on the step
        logError("Controller on " + object().name() + ": " + (templ ? "no child \"FXPos\"" : "no healFX template") +
                 "; no heal effect shown");
        return;
    }
    fx = &copyObject(runtime(), *templ, spot);
    isHealing = true;
    invoke("RemoveHealFX", kHealSeconds);
}

void Controller::RemoveHealFX() {
    if (SceneObject* shown = fx.get()) runtime().destroy(*shown);
    isHealing = false;
}

void Controller::registerType() {
    using C = Controller;
    registerComponent<C>("Controller")
        .field("moveSpeed", &C::moveSpeed)
        .field("slideSpeed", &C::slideSpeed)
        .field("healFX", &C::healFX)
        .field("con", &C::con)
        .field("moveDirection", &C::moveDirection)
        .field("jumpSpeed", &C::jumpSpeed)
        .field("gravity", &C::gravity)
        .field("isHealing", &C::isHealing)
        .field("fx", &C::fx)
        .field("isOnSlope", &C::isOnSlope)
        .field("hitNormal", &C::hitNormal)
        .op("RemoveHealFX", &C::RemoveHealFX);
}

}  // namespace th

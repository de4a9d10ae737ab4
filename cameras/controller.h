#pragma once
// Walks a character on foot: the walking axes move it at `moveSpeed` over the ground, the jump button
// throws it up, it falls under its own gravity, slides down surfaces steeper than its body's slope limit,
// and stepping on the healing step ("Step3") shows a short heal effect over it.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace th {

class CharacterBody;
class SceneObject;
struct CharacterHit;

class Controller : public Component {
public:
    static void registerType();

    float moveSpeed = 6.0f;
    float slideSpeed = 3.0f;
    Ref<SceneObject> healFX;  // the heal effect's template

    // Kept as their names say, so scripts can watch them.
    Ref<CharacterBody> con;
    Vec3 moveDirection{};
    float jumpSpeed = 8.0f;
    float gravity = 20.0f;
    bool isHealing = false;
    Ref<SceneObject> fx;
    bool isOnSlope = false;
    Vec3 hitNormal{};

    void onStart() override;
    void onFrame() override;

    // The body touched something while moving.
    void OnControllerColliderHit(const CharacterHit& hit);
    void RemoveHealFX();

private:
    void walk(float dt);
    Vec3 slide() const;
    void showHealEffect();

    bool healFxMissingTold_ = false;
};

}  // namespace th

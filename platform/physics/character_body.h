#pragma once
// A walking body: an upright capsule moved by Bullet's kinematic character controller. It is not pushed
// by the world; it slides along what it meets, climbs steps up to `stepOffset` and slopes up to
// `slopeLimit`, and falls under `gravity` (the game's 9.81 m/s² down the y axis) when nothing holds it.
// The capsule stands on its object's origin: its foot is at the origin, its top `height` above.
#include <functional>
#include <memory>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace th {

class Collider;

// What the capsule touched during a physics step: the collider (nullptr for Bullet objects that stand
// for no collider of the game) and the touched surface's normal, pointing toward the character.
struct CharacterHit {
    Collider* collider = nullptr;
    Vec3 point{};
    Vec3 normal{};
};

class CharacterBody : public Component {
public:
    static void registerType();

    CharacterBody();
    ~CharacterBody() override;

    float radius = 0.3f;       // metres
    float height = 1.8f;       // metres, foot to top, caps included
    float slopeLimit = 45.0f;  // degrees: steeper ground is not walked up
    float stepOffset = 0.35f;  // metres
    // Metres per second squared down the y axis while it falls or jumps; a walking character that works
    // out its own fall sets its own.
    float gravity = 9.81f;
    Vec3 motion{};             // displacement still to be walked, taken by the next physics step
    bool isGrounded = false;   // standing on something after the last physics step

    // Walks by `motion` (metres, world space) over the next physics step, sliding along what is met.
    void Move(Vec3 displacement) { motion += displacement; }
    // Leaves the ground at `speed` metres per second upward; nothing while in the air.
    void Jump(float speed);
    // Called for each surface the capsule touches after each physics step.
    std::function<void(const CharacterHit&)> onControllerHit;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    struct Bullet;
    friend struct CharacterStep;
    std::unique_ptr<Bullet> bullet_;

    void leaveWorld();
    void step(float dt);
    void reportContacts();
};

}  // namespace th

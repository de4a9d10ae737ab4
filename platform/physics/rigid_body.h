#pragma once
// A rigid body: makes its object move under physics. Its shape is every non-trigger collider on its
// object and on descendants that have no rigid body of their own. A dynamic body is simulated and its
// pose written back to its object each physics step; a kinematic body follows its object and pushes
// dynamic bodies out of its way. Setting the object's position or rotation from code teleports the body.
#include "platform/core/component.h"
#include "platform/core/math.h"

class btRigidBody;

namespace th {

class PhysicsWorld;
struct BodyRecord;

class RigidBody : public Component {
public:
    static void registerType();

    ~RigidBody() override;

    float mass = 1.0f;
    bool isKinematic = false;
    bool useGravity = true;
    float drag = 0.0f;           // velocity decays as e^(-drag * t)
    float angularDrag = 0.05f;   // the same for spin
    bool freezeRotation = false;  // physics never turns the body

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    // Radians per second about each world axis.
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);

    // A force over the next physics step, and an instant change of momentum; both at the centre of
    // mass (the object's origin). Ignored while the body is out of a world or kinematic.
    void AddForce(Vec3 force);
    void AddImpulse(Vec3 impulse);

    // The body is at rest and no longer simulated until something touches or moves it.
    bool isSleeping() const;

    // For the vehicle package: the Bullet body while the body is in a world, else nullptr.
    btRigidBody* bulletBody() const { return bullet_; }
    PhysicsWorld* world() const { return world_; }

    void onEnable() final;
    void onDisable() final;
    void onDestroy() final;

private:
    friend class PhysicsWorld;
    void leaveWorld();

    PhysicsWorld* world_ = nullptr;
    BodyRecord* record_ = nullptr;  // the world's state of this body
    btRigidBody* bullet_ = nullptr;
    // Kept while the body is out of a world, and carried from one world to the next.
    Vec3 velocity_{};
    Vec3 angularVelocity_{};
};

}  // namespace th

#pragma once
// A rigid body: makes its object move under physics. Its shape is every non-trigger collider on its
// object and on descendants that have no rigid body of their own. A dynamic body is simulated and its
// pose written back to its object each physics step; a kinematic body follows its object and pushes
// dynamic bodies out of its way. Setting the object's position or rotation from code teleports the body.
// The body turns about its centre of mass, a point given in the object's own space (its origin unless set).
#include "platform/core/component.h"
#include "platform/core/math.h"

class btRigidBody;
class btDynamicsWorld;

namespace th {

class PhysicsWorld;
struct BodyRecord;

// Something that acts on a body inside every simulation step, once the body's pose is current (the
// truck's wheels). It is called only while the body is simulated in a world.
class StepAction {
public:
    virtual ~StepAction() = default;
    virtual void actOn(btRigidBody& body, btDynamicsWorld& world, float dt) = 0;
};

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
    Vec3 centerOfMass{};          // in the object's local space

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    // Radians per second about each world axis.
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);

    // A force over the next physics step, and an instant change of momentum; both at the centre of
    // mass. Ignored while the body is out of a world or kinematic.
    void AddForce(Vec3 force);
    void AddImpulse(Vec3 impulse);

    // The body is at rest and no longer simulated until something touches or moves it.
    bool isSleeping() const;

    // For the vehicle package: the Bullet body while the body is in a world, else nullptr.
    btRigidBody* bulletBody() const { return bullet_; }
    PhysicsWorld* world() const { return world_; }
    // The body's centre of mass in the world.
    Vec3 worldCenterOfMass() const;
    // At most one action; nullptr takes it away. The action must outlive its place here.
    void setStepAction(StepAction* action) { stepAction_ = action; }
    StepAction* stepAction() const { return stepAction_; }

    void onEnable() final;
    void onDisable() final;
    void onDestroy() final;

private:
    friend class PhysicsWorld;
    void leaveWorld();

    PhysicsWorld* world_ = nullptr;
    BodyRecord* record_ = nullptr;  // the world's state of this body
    btRigidBody* bullet_ = nullptr;
    StepAction* stepAction_ = nullptr;
    // Kept while the body is out of a world, and carried from one world to the next.
    Vec3 velocity_{};
    Vec3 angularVelocity_{};
};

}  // namespace th

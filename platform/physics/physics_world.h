#pragma once
// The physics world of one scene, on Bullet (gravity 9.81 m/s² down the y axis).
//
// Each fixed step: the poses of objects moved by code, of static colliders and of kinematic bodies go
// into the simulation (a dynamic body whose object was moved by code is teleported); the world is
// simulated; dynamic bodies write their poses back to their objects; then trigger overlaps are found
// and reported (see trigger_contacts.h).
//
// Who reports: a pair of colliders reports when at least one of them is a trigger and at least one
// belongs to a rigid body, never two colliders of the same body. Two colliders without a body never
// report, so trigger volumes stay quiet against the ground. Triggers take no part in collisions and
// rays pass through them.
#include <memory>
#include <vector>

#include "platform/core/math.h"

class btDiscreteDynamicsWorld;
class btCollisionObject;

namespace th {

class Collider;
class RigidBody;

struct RaycastHit {
    Vec3 point{};
    Vec3 normal{};
    float distance = 0;
    Collider* collider = nullptr;
};

class PhysicsWorld {
public:
    static constexpr float gravity = 9.81f;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void step(float dt);

    // The first non-trigger collider along the ray, within maxDistance of `from`.
    bool raycast(Vec3 from, Vec3 direction, float maxDistance, RaycastHit& hit);

    // The static trigger volumes (no body of their own) that hold `point`, give or take a few
    // centimetres, in the order they joined. Uses the poses of the last step.
    void triggersAt(Vec3 point, std::vector<Collider*>& found);

    // The two colliders pass through each other and report no trigger events to each other, while both
    // stay in this world; a collider that leaves the world forgets what it ignored.
    void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
    bool collisionIgnored(const Collider& a, const Collider& b) const;

    // Membership, kept by colliders and bodies as they are enabled and disabled.
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    void addBody(RigidBody& body);
    void removeBody(RigidBody& body);

    // For the vehicle package. The Bullet world is made when first needed, so scenes without physics
    // cost nothing. It refreshes the bounds of active objects only: whoever moves a sleeping or static
    // object of their own calls updateSingleAabb on it.
    btDiscreteDynamicsWorld& bulletWorld();
    // The collider a static Bullet object of a world stands for (what a wheel's ray met), or nullptr.
    static Collider* colliderOf(const btCollisionObject* object);

private:
    struct Impl;
    Impl& impl();
    std::unique_ptr<Impl> impl_;
};

}  // namespace th

/*
 * Registers the physics components with reflection, giving each the names under which its members
 * are reached. Most entries point straight at a data member, but the body's two velocities go
 * through a getter and a setter, so writing them runs RigidBody's code. Collider::attachedBody
 * finds no body until RigidBody is registered.
 */
#include "platform/physics/collider.h"
#include "platform/core/platform_types.h"
#include "platform/core/reflection.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/trigger_event.h"

namespace th {

void registerPhysicsTypes() {
    // Collider is abstract, so this entry serves as the base that the shapes below name.
    registerComponent<Collider>("Collider").field("isTrigger", &Collider::isTrigger).field("center", &Collider::center);
    registerComponent<BoxShape, Collider>("BoxShape").field("size", &BoxShape::size);
    registerComponent<SphereShape, Collider>("SphereShape").field("radius", &SphereShape::radius);
    registerComponent<CapsuleShape, Collider>("CapsuleShape")
        .field("radius", &CapsuleShape::radius)
        .field("height", &CapsuleShape::height);
    // The lists are set separately and not checked against each other here; buildMesh drops
    // triangles that point outside the vertices, such as index 4 among 4.
    registerComponent<MeshShape, Collider>("MeshShape")
        .field("vertices", &MeshShape::vertices)
        .field("indices", &MeshShape::indices);
    // AddForce and AddImpulse take vectors, which operations cannot: scripts set velocity instead.
    registerComponent<RigidBody>("RigidBody")
        .field("mass", &RigidBody::mass)
        .field("isKinematic", &RigidBody::isKinematic)
        .field("useGravity", &RigidBody::useGravity)
        .field("drag", &RigidBody::drag)
        .field("angularDrag", &RigidBody::angularDrag)
        .field("freezeRotation", &RigidBody::freezeRotation)
        .property<Vec3>("velocity", &RigidBody::velocity, &RigidBody::setVelocity)
        .property<Vec3>("angularVelocity", &RigidBody::angularVelocity, &RigidBody::setAngularVelocity);
    registerComponent<TriggerEvent>("TriggerEvent")
        .field("tag", &TriggerEvent::tag)
        .field("once", &TriggerEvent::once)
        .field("fired", &TriggerEvent::fired)
        .field("onEnter", &TriggerEvent::onEnter);
}

}  // namespace th

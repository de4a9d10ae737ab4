/*
 * Moves colliders in and out of their scene's physics world and describes their shapes to it.
 * Enabling hands the collider to the world; disabling, destroying and destruction all take it out
 * through leaveWorld. Each shape class copies its own fields into a ShapeDesc and leaves the rest
 * at their defaults, so two descriptions can be compared whole.
 */
#include "platform/physics/collider.h"

#include "platform/core/reflection.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace th {

// The derived shape is already gone here, so removeCollider must not call shapeDesc(), which is
// pure virtual at this point.
Collider::~Collider() { leaveWorld(); }

const std::string& Collider::tag() const { return object().tag(); }

// Searches its own object first, then each parent up to the root. A disabled body is passed over,
// not a stop: with one on the object and an active one on its parent, the parent's is returned.
RigidBody* Collider::attachedBody() const {
    const ComponentType* bodyType = componentTypeOf<RigidBody>();
    if (!bodyType) return nullptr;  // no body type registered: no collider can have a body
    for (const SceneObject* o = &object(); o; o = o->parent())
        for (auto& c : o->components())
            if (c->type().isA(*bodyType) && c->isActiveAndEnabled()) return static_cast<RigidBody*>(c.get());
    return nullptr;
}

void Collider::onEnable() {
    Scene* scene = object().scene();
    if (scene && scene->physics) scene->physics->addCollider(*this);
}

void Collider::onDisable() { leaveWorld(); }
void Collider::onDestroy() { leaveWorld(); }

// May run several times for one collider. world_ is not cleared here, so removeCollider has to do
// it, or a later call would remove the collider twice.
void Collider::leaveWorld() {
    if (world_) world_->removeCollider(*this);
}

ShapeDesc BoxShape::shapeDesc() const {
    ShapeDesc d;
    d.kind = ShapeKind::Box;
    d.center = center;
    d.size = size;
    return d;
}

ShapeDesc SphereShape::shapeDesc() const {
    ShapeDesc d;
    d.kind = ShapeKind::Sphere;
    d.center = center;
    d.radius = radius;
    return d;
}

ShapeDesc CapsuleShape::shapeDesc() const {
    ShapeDesc d;
    d.kind = ShapeKind::Capsule;
    d.center = center;
    d.radius = radius;
    d.height = height;
    return d;
}

// Only the counts are described: moving one of 4 vertices leaves the description equal, while
// adding a fifth changes it.
ShapeDesc MeshShape::shapeDesc() const {
    ShapeDesc d;
    d.kind = ShapeKind::Mesh;
    d.center = center;
    d.vertexCount = vertices.size();
    d.indexCount = indices.size();
    return d;
}

void Collider::registerType() {
    registerComponent<Collider>("Collider").field("isTrigger", &Collider::isTrigger).field("center", &Collider::center);
}

void BoxShape::registerType() {
    registerComponent<BoxShape, Collider>("BoxShape").field("size", &BoxShape::size);
}

void SphereShape::registerType() {
    registerComponent<SphereShape, Collider>("SphereShape").field("radius", &SphereShape::radius);
}

void CapsuleShape::registerType() {
    registerComponent<CapsuleShape, Collider>("CapsuleShape")
        .field("radius", &CapsuleShape::radius)
        .field("height", &CapsuleShape::height);
}

void MeshShape::registerType() {
    registerComponent<MeshShape, Collider>("MeshShape")
        .field("vertices", &MeshShape::vertices)
        .field("indices", &MeshShape::indices);
}

}  // namespace th

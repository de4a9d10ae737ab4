/*
 * Ties a RigidBody component to the physics world of its scene. Enabling joins that world;
 * disabling, destroying and the destructor all go through leaveWorld. The motion calls branch on
 * bullet_: while it is set, Bullet's body holds the live values, otherwise the velocity members
 * answer and forces are dropped.
 */
#include "platform/physics/rigid_body.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/reflection.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/physics_world.h"

namespace th {

RigidBody::~RigidBody() { leaveWorld(); }

void RigidBody::onEnable() {
    Scene* scene = object().scene();
    if (scene && scene->physics) scene->physics->addBody(*this);
}

void RigidBody::onDisable() { leaveWorld(); }
void RigidBody::onDestroy() { leaveWorld(); }

void RigidBody::leaveWorld() {
    // A body that never joined a world has no world_, and leaving is then a no-op.
    if (world_) world_->removeBody(*this);
}

Vec3 RigidBody::velocity() const { return bullet_ ? fromBullet(bullet_->getLinearVelocity()) : velocity_; }

void RigidBody::setVelocity(Vec3 v) {
    velocity_ = v;
    if (!bullet_) return;
    bullet_->setLinearVelocity(toBullet(v));
    // Bullet does not integrate a sleeping body, so without waking it the new velocity would have
    // no effect.
    bullet_->activate(true);
}

Vec3 RigidBody::angularVelocity() const {
    return bullet_ ? fromBullet(bullet_->getAngularVelocity()) : angularVelocity_;
}

void RigidBody::setAngularVelocity(Vec3 w) {
    angularVelocity_ = w;
    if (!bullet_) return;
    bullet_->setAngularVelocity(toBullet(w));
    bullet_->activate(true);
}

void RigidBody::AddForce(Vec3 force) {
    if (!bullet_ || isKinematic) return;
    // Bullet adds up the forces given before a step, so several calls combine; acting at the
    // centre of mass, they add no spin.
    bullet_->applyCentralForce(toBullet(force));
    bullet_->activate(true);
}

void RigidBody::AddImpulse(Vec3 impulse) {
    if (!bullet_ || isKinematic) return;
    // Changes the velocity at once by impulse / mass: an impulse of 10 on a mass of 2 adds 5.
    bullet_->applyCentralImpulse(toBullet(impulse));
    bullet_->activate(true);
}

Vec3 RigidBody::worldCenterOfMass() const {
    if (bullet_) return fromBullet(bullet_->getCenterOfMassPosition());
    return object().transformPoint(centerOfMass);
}

// A body outside a world counts as awake.
bool RigidBody::isSleeping() const { return bullet_ && bullet_->getActivationState() == ISLAND_SLEEPING; }

void RigidBody::registerType() {
    // AddForce and AddImpulse take vectors, which operations cannot: scripts set velocity instead.
    registerComponent<RigidBody>("RigidBody")
        .field("mass", &RigidBody::mass).above(0)
        .field("isKinematic", &RigidBody::isKinematic)
        .field("useGravity", &RigidBody::useGravity)
        .field("drag", &RigidBody::drag).atLeast(0)
        .field("angularDrag", &RigidBody::angularDrag).atLeast(0)
        .field("freezeRotation", &RigidBody::freezeRotation)
        .field("centerOfMass", &RigidBody::centerOfMass)
        .property<Vec3>("velocity", &RigidBody::velocity, &RigidBody::setVelocity)
        .property<Vec3>("angularVelocity", &RigidBody::angularVelocity, &RigidBody::setAngularVelocity);
}

}  // namespace th

#include "platform/physics/character_body.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/physics_world_impl.h"  // the broad-phase groups of the world

namespace th {

namespace {

// Ghost objects learn their overlaps through this; it keeps no state, so one serves every world.
btGhostPairCallback& ghostPairs() {
    static btGhostPairCallback callback;
    return callback;
}

// A contact this close counts as touching: the controller keeps a skin of about 2 cm.
constexpr float kTouchDistance = 0.05f;

}  // namespace

// The Bullet world calls this inside each simulation step.
struct CharacterStep : btActionInterface {
    CharacterBody* body = nullptr;
    void updateAction(btCollisionWorld*, btScalar dt) override { body->step(dt); }
    void debugDraw(btIDebugDraw*) override {}
};

struct CharacterBody::Bullet {
    btDiscreteDynamicsWorld* world = nullptr;
    std::unique_ptr<btCapsuleShape> shape;
    std::unique_ptr<btPairCachingGhostObject> ghost;
    std::unique_ptr<btKinematicCharacterController> controller;
    CharacterStep action;
    float footOffset = 0;  // from the capsule's centre down to its foot
    uint64_t writtenStamp = 0;
};

CharacterBody::CharacterBody() = default;
CharacterBody::~CharacterBody() { leaveWorld(); }

void CharacterBody::onEnable() {
    Scene* scene = object().scene();
    if (!scene || !scene->physics || bullet_) return;
    const float r = std::max(radius, 0.01f);
    const float h = std::max(height, 2 * r);
    if (r != radius || h != height)
        logInfo("CharacterBody on " + object().name() + ": radius " + std::to_string(radius) + " and height " +
                std::to_string(height) + " make no capsule; using " + std::to_string(r) + " and " + std::to_string(h));
    auto b = std::make_unique<Bullet>();
    b->world = &scene->physics->bulletWorld();
    b->world->getPairCache()->setInternalGhostPairCallback(&ghostPairs());
    b->shape = std::make_unique<btCapsuleShape>(r, h - 2 * r);  // the cylinder between the caps
    b->footOffset = h * 0.5f;
    b->ghost = std::make_unique<btPairCachingGhostObject>();
    b->ghost->setCollisionShape(b->shape.get());
    b->ghost->setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
    // Bullet's character stands on the x axis at three times Earth's gravity unless told otherwise.
    b->controller = std::make_unique<btKinematicCharacterController>(b->ghost.get(), b->shape.get(), stepOffset,
                                                                     btVector3(0, 1, 0));
    b->controller->setGravity(btVector3(0, -std::max(gravity, 0.0f), 0));
    // Taking its up axis, the controller turned the ghost from its own default axis (z) to y, laying the
    // capsule on its side: stand it up again.
    b->ghost->setWorldTransform(toBullet(object().position() + Vec3{0, b->footOffset, 0}, Quat{}));
    b->controller->setMaxSlope(std::clamp(slopeLimit, 0.0f, 89.0f) * kDegToRad);
    b->controller->setUseGhostSweepTest(false);  // sweeps through the world: nothing missed at speed
    // It meets static and kinematic colliders and dynamic bodies; rays and the trucks' wheels, cast in
    // the default group, pass through it, as it is no collider they could report.
    b->world->addCollisionObject(b->ghost.get(), btBroadphaseProxy::CharacterFilter,
                                 kStaticGroup | (kDynamicGroup & ~btBroadphaseProxy::DefaultFilter));
    b->action.body = this;
    b->world->addAction(&b->action);
    b->writtenStamp = object().worldStamp();
    bullet_ = std::move(b);
}

void CharacterBody::onDisable() { leaveWorld(); }
void CharacterBody::onDestroy() { leaveWorld(); }

void CharacterBody::leaveWorld() {
    if (!bullet_) return;
    bullet_->world->removeAction(&bullet_->action);
    bullet_->world->removeCollisionObject(bullet_->ghost.get());
    bullet_.reset();
    isGrounded = false;
}

void CharacterBody::Jump(float speed) {
    if (!bullet_ || !bullet_->controller->onGround()) return;
    bullet_->controller->jump(btVector3(0, speed, 0));
}

void CharacterBody::step(float dt) {
    Bullet& b = *bullet_;
    // Placed by code since the last step: the capsule goes there at once.
    if (object().worldStamp() != b.writtenStamp)
        b.controller->warp(toBullet(object().position() + Vec3{0, b.footOffset, 0}));
    b.controller->setMaxSlope(std::clamp(slopeLimit, 0.0f, 89.0f) * kDegToRad);
    b.controller->setStepHeight(std::max(stepOffset, 0.0f));
    b.controller->setGravity(btVector3(0, -std::max(gravity, 0.0f), 0));
    b.controller->setWalkDirection(toBullet(motion));  // a displacement per simulation step
    motion = {};
    b.controller->updateAction(b.world, dt);
    b.controller->setWalkDirection(btVector3(0, 0, 0));
    isGrounded = b.controller->onGround();
    object().setPosition(fromBullet(b.ghost->getWorldTransform().getOrigin()) - Vec3{0, b.footOffset, 0});
    b.writtenStamp = object().worldStamp();
    if (onControllerHit) reportContacts();
}

void CharacterBody::reportContacts() {
    Bullet& b = *bullet_;
    btBroadphasePairArray& pairs = b.ghost->getOverlappingPairCache()->getOverlappingPairArray();
    b.world->getDispatcher()->dispatchAllCollisionPairs(b.ghost->getOverlappingPairCache(), b.world->getDispatchInfo(),
                                                        b.world->getDispatcher());
    btManifoldArray manifolds;
    for (int i = 0; i < pairs.size(); ++i) {
        manifolds.clear();
        if (pairs[i].m_algorithm) pairs[i].m_algorithm->getAllContactManifolds(manifolds);
        for (int m = 0; m < manifolds.size(); ++m) {
            const btPersistentManifold& manifold = *manifolds[m];
            const bool ghostFirst = manifold.getBody0() == b.ghost.get();
            const btCollisionObject* other = ghostFirst ? manifold.getBody1() : manifold.getBody0();
            for (int p = 0; p < manifold.getNumContacts(); ++p) {
                const btManifoldPoint& pt = manifold.getContactPoint(p);
                if (pt.getDistance() > kTouchDistance) continue;
                // Bullet's normal lies on the second object and points toward the first.
                const Vec3 normal = fromBullet(ghostFirst ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB);
                const Vec3 point = fromBullet(ghostFirst ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA());
                onControllerHit({PhysicsWorld::colliderOf(other), point, normal});
                break;  // one report per touched object and step
            }
        }
    }
}

void CharacterBody::registerType() {
    registerComponent<CharacterBody>("CharacterBody")
        .field("radius", &CharacterBody::radius)
        .field("height", &CharacterBody::height)
        .field("slopeLimit", &CharacterBody::slopeLimit)
        .field("stepOffset", &CharacterBody::stepOffset)
        .field("gravity", &CharacterBody::gravity)
        .atLeast(0)
        .field("motion", &CharacterBody::motion)
        .field("isGrounded", &CharacterBody::isGrounded)
        .op("Jump", &CharacterBody::Jump);
}

}  // namespace th

// The physics world's trigger overlaps, rays and ignored pairs.
#include <algorithm>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world_impl.h"

namespace th {

namespace {
constexpr float kFarthestRay = 1e6f;

struct CollectProxies : btBroadphaseAabbCallback {
    explicit CollectProxies(std::vector<const btCollisionObject*>& out) : found(out) {}
    bool process(const btBroadphaseProxy* proxy) override {
        found.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    std::vector<const btCollisionObject*>& found;
};

struct OverlapTest : btCollisionWorld::ContactResultCallback {
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (point.getDistance() < 0) overlap = true;
        return 0;
    }
    bool overlap = false;
};

struct ClosestHit : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // Inside a compound shape Bullet reports the child's index this way.
        const auto* info = result.m_localShapeInfo;
        child = info && info->m_shapePart == -1 ? info->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    int child = -1;
};
}  // namespace

// ----- triggers -----

void PhysicsWorld::Impl::findTriggers() {
    contacts.beginStep();
    for (auto& up : colliders) {
        ColliderRecord& t = *up;
        if (!t.collider || !t.trigger || t.placement != ColliderRecord::Placement::Standalone) continue;
        btVector3 lo, hi;
        t.bullet->getCollisionShape()->getAabb(t.bullet->getWorldTransform(), lo, hi);
        candidates.clear();
        CollectProxies collect(candidates);
        broadphase.aabbTest(lo, hi, collect);
        for (const btCollisionObject* found : candidates) {
            void* record = found->getUserPointer();
            if (found->getUserIndex() == kColliderKind) {
                auto* other = static_cast<ColliderRecord*>(record);
                if (other != &t) consider(t, lo, hi, *other);
            } else if (found->getUserIndex() == kBodyKind) {
                for (ColliderRecord* part : static_cast<BodyRecord*>(record)->parts) consider(t, lo, hi, *part);
            }
        }
    }
    contacts.endStep();
}

void PhysicsWorld::Impl::consider(ColliderRecord& t, const btVector3& lo, const btVector3& hi, ColliderRecord& c) {
    if (!c.collider || c.placement == ColliderRecord::Placement::None) return;
    if (c.trigger && c.membership < t.membership) return;  // two triggers: found from the earlier one
    if (!t.body && !c.body) return;
    if (t.body && t.body == c.body) return;
    if (!t.ignored.empty() && ignores(t, c)) return;
    if (c.placement == ColliderRecord::Placement::Part) {
        c.bullet->setWorldTransform(c.body->bullet->getWorldTransform() * c.local);
        btVector3 partLo, partHi;
        c.shape.shape->getAabb(c.bullet->getWorldTransform(), partLo, partHi);
        if (!TestAabbAgainstAabb2(lo, hi, partLo, partHi)) return;
    }
    OverlapTest test;
    world.contactPairTest(t.bullet.get(), c.bullet.get(), test);
    if (test.overlap) contacts.addOverlap(*t.collider, *c.collider);
}

// ----- queries -----

bool PhysicsWorld::raycast(Vec3 from, Vec3 direction, float maxDistance, RaycastHit& hit) {
    if (!impl_) return false;
    Impl& m = *impl_;
    m.sync();
    const Vec3 dir = normalized(direction);
    if (dir == Vec3{} || !(maxDistance > 0)) return false;
    const float reach = std::min(maxDistance, kFarthestRay);
    const btVector3 start = toBullet(from), end = toBullet(from + dir * reach);
    ClosestHit result(start, end);
    m.world.rayTest(start, end, result);
    if (!result.hasHit()) return false;
    Collider* collider = nullptr;
    void* owner = result.m_collisionObject->getUserPointer();
    if (result.m_collisionObject->getUserIndex() == kColliderKind) {
        collider = static_cast<ColliderRecord*>(owner)->collider;
    } else if (result.m_collisionObject->getUserIndex() == kBodyKind) {
        auto& parts = static_cast<BodyRecord*>(owner)->parts;
        if (result.child >= 0 && static_cast<size_t>(result.child) < parts.size())
            collider = parts[static_cast<size_t>(result.child)]->collider;
        else if (!parts.empty())
            collider = parts.front()->collider;  // a mesh inside a kinematic body reports its triangle instead
    }
    if (!collider) return false;
    hit.point = fromBullet(result.m_hitPointWorld);
    hit.normal = normalized(fromBullet(result.m_hitNormalWorld));
    hit.distance = result.m_closestHitFraction * reach;
    hit.collider = collider;
    return true;
}

// ----- ignored pairs -----

btCollisionObject* PhysicsWorld::Impl::bulletObjectOf(ColliderRecord& r) const {
    if (r.placement == ColliderRecord::Placement::Standalone) return r.bullet.get();
    if (r.placement == ColliderRecord::Placement::Part && r.body && r.body->inWorld) return r.body->bullet.get();
    return nullptr;
}

void PhysicsWorld::Impl::forgetContacts(ColliderRecord& a, ColliderRecord& b) {
    // Contacts Bullet already keeps between the two would hold them apart for a while longer.
    btCollisionObject* x = bulletObjectOf(a);
    btCollisionObject* y = bulletObjectOf(b);
    if (!x || !y || x == y || !x->getBroadphaseHandle() || !y->getBroadphaseHandle()) return;
    btBroadphasePair* pair = world.getPairCache()->findPair(x->getBroadphaseHandle(), y->getBroadphaseHandle());
    if (!pair || !pair->m_algorithm) return;
    btManifoldArray manifolds;
    pair->m_algorithm->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
    x->activate();
    y->activate();
}

void PhysicsWorld::ignoreCollision(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) return;
    if (a.world_ != this || b.world_ != this) {
        logError("ignoreCollision: \"" + a.object().path() + "\" and \"" + b.object().path() +
                 "\" are not both enabled colliders of this scene");
        return;
    }
    ColliderRecord& ra = *a.record_;
    ColliderRecord& rb = *b.record_;
    if (ignores(ra, rb) == ignore) return;
    if (ignore) {
        ra.ignored.push_back(&rb);
        rb.ignored.push_back(&ra);
        impl_->forgetContacts(ra, rb);
    } else {
        std::erase(ra.ignored, &rb);
        std::erase(rb.ignored, &ra);
    }
}

bool PhysicsWorld::collisionIgnored(const Collider& a, const Collider& b) const {
    return a.world_ == this && b.world_ == this && ignores(*a.record_, *b.record_);
}

}  // namespace th

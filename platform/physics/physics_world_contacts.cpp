// The physics world's trigger overlaps, rays and ignored pairs.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <LinearMath/btAabbUtil2.h>
#include <btBulletDynamicsCommon.h>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/collider.h"
#include "platform/physics/exact_rays.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/shape_overlap.h"

namespace th {

namespace {
// Keeps the end point of a ray finite when maxDistance is infinite or huge; anything beyond this
// is not found.
constexpr float kFarthestRay = 1e6f;

// Bullet's nearest hit, but a static box, sphere or capsule is met exactly (exact_rays.h) rather than
// by Bullet's iterative cast: the nearest of those is kept apart and compared at the end.
struct ClosestHit : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    // Refusing a proxy here keeps Bullet from casting against it, which is how an object that
    // `exact` has taken over avoids being tested twice.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
        return !exact.offer(*static_cast<const btCollisionObject*>(proxy->m_clientObject), m_rayFromWorld, m_rayToWorld);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // Inside a compound shape Bullet reports the child's index this way.
        const auto* info = result.m_localShapeInfo;
        // A mesh reports a real part number with its triangle, so only -1 marks a compound child.
        // The index is kept for raycast, which turns it into a collider.
        child = info && info->m_shapePart == -1 ? info->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    // Takes the exact hit when it is the nearer.
    void settle() {
        // On equal fractions the exact hit wins. Should Bullet hit at 0.4 and the exact test at
        // 0.3 of a 100 m ray, the result moves to 30 m, and the child index is dropped because it
        // belonged to the other object.
        if (!exact.object || (hasHit() && m_closestHitFraction < exact.fraction)) return;
        m_collisionObject = exact.object;
        m_closestHitFraction = exact.fraction;
        m_hitNormalWorld = exact.normal;
        m_hitPointWorld = m_rayFromWorld.lerp(m_rayToWorld, exact.fraction);
        child = -1;
    }
    int child = -1;
    // Mutable because Bullet declares needsCollision const, yet each offer may change the nearest
    // hit.
    mutable ExactNearest exact;
};
}  // namespace

// ----- triggers -----

void PhysicsWorld::Impl::findTriggers() {
    // Bullet's pair cache holds every pair of proxies whose bounds overlap (and some that no longer
    // do): the candidates, with no search of our own. The bounds are current: bodies, riders and
    // moved static colliders update theirs as they move.
    contacts.beginStep();
    const btBroadphasePairArray& pairs = world.getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        const btBroadphasePair& pair = pairs[i];
        // The same test as in skipTriggerPairs, so the pairs left out of the narrow phase are the
        // ones looked at here.
        if ((pair.m_pProxy0->m_collisionFilterGroup | pair.m_pProxy1->m_collisionFilterGroup) & kTriggerGroups)
            considerPair(pair);
    }
    contacts.endStep();
}

// Sorts out which side is the trigger, as Bullet may store the two proxies either way round.
// Objects that are neither a collider nor a body of ours are passed over.
void PhysicsWorld::Impl::considerPair(const btBroadphasePair& pair) {
    auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (a->getUserIndex() != kColliderKind) std::swap(a, b);
    if (a->getUserIndex() != kColliderKind) return;
    auto* ra = static_cast<ColliderRecord*>(a->getUserPointer());
    if (b->getUserIndex() == kBodyKind) {
        if (!ra->trigger) return;
        btVector3 lo, hi;
        ra->shape.shape->getAabb(a->getWorldTransform(), lo, hi);
        // A body's pair covers its whole compound, so each part is tested by itself against the
        // trigger's bounds, which are computed once.
        for (ColliderRecord* part : static_cast<BodyRecord*>(b->getUserPointer())->parts) consider(*ra, lo, hi, *part);
        return;
    }
    if (b->getUserIndex() != kColliderKind) return;
    auto* rb = static_cast<ColliderRecord*>(b->getUserPointer());
    // Two triggers: tested from the one that joined first.
    if (!ra->trigger || (rb->trigger && rb->membership < ra->membership)) std::swap(ra, rb);
    // After the swap ra is the trigger if there is one. Triggers of membership 4 and 9 are tested
    // from 4 whichever proxy comes first, so the order of the pair does not affect the result.
    if (!ra->trigger) return;
    btVector3 lo, hi;
    ra->shape.shape->getAabb(ra->bullet->getWorldTransform(), lo, hi);
    consider(*ra, lo, hi, *rb);
}

// Applies the reporting rules first, then the bounds, and runs the costly shape test last. `lo`
// and `hi` are the bounds of trigger t at its present pose.
void PhysicsWorld::Impl::consider(ColliderRecord& t, const btVector3& lo, const btVector3& hi, ColliderRecord& c) {
    if (!c.collider || !t.collider || c.placement == ColliderRecord::Placement::None) return;
    if (!t.body && !c.body) return;
    if (t.body && t.body == c.body) return;
    if (!t.ignored.empty() && ignores(t, c)) return;
    const btTransform& at = t.bullet->getWorldTransform();
    btTransform ct = c.bullet->getWorldTransform();
    // A part's own Bullet object is not in the world and its transform is not kept up to date, so
    // its pose comes from the body.
    if (c.placement == ColliderRecord::Placement::Part) ct = c.body->bullet->getWorldTransform() * c.local;
    btVector3 otherLo, otherHi;
    c.shape.shape->getAabb(ct, otherLo, otherHi);
    if (!TestAabbAgainstAabb2(lo, hi, otherLo, otherHi)) return;
    if (shapesOverlap(*t.shape.shape, at, *c.shape.shape, ct)) contacts.addOverlap(*t.collider, *c.collider);
}

// ----- queries -----

namespace {
struct VolumesAround : btBroadphaseAabbCallback {
    explicit VolumesAround(std::vector<ColliderRecord*>& into) : found(into) {}
    std::vector<ColliderRecord*>& found;
    bool process(const btBroadphaseProxy* proxy) override {
        // Returning true continues the search; false would end it at the first volume of another
        // kind.
        if (!(proxy->m_collisionFilterGroup & kStaticTriggerGroup)) return true;
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object->getUserIndex() == kColliderKind) found.push_back(static_cast<ColliderRecord*>(object->getUserPointer()));
        return true;
    }
};
// Serves as the margin of the search box, the radius of the probe and the limit for boxes, so the
// first search does not miss a volume that the finer test would accept.
constexpr float kPointSlack = 0.03f;

// A point within the slack of a volume. A box (every mud or snow patch is one) is met exactly, in its
// own frame: each wheel asks every step, and the convex test costs a GJK run each time.
bool pointNear(const btSphereShape& probe, const btVector3& p, const btCollisionShape& shape, const btTransform& at) {
    if (shape.getShapeType() != BOX_SHAPE_PROXYTYPE)
        return shapesOverlap(probe, btTransform(btQuaternion::getIdentity(), p), shape, at);
    // In the box's own frame the distance outside is worked out per axis and is 0 within the box.
    // With half extents of 1, the point (1.02, 0, 0) is 0.02 outside and counts; (1.025, 1.025, 0)
    // is about 0.035 away and does not.
    const btVector3 local = at.invXform(p);
    const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
    btVector3 outside(0, 0, 0);
    for (int i = 0; i < 3; ++i) outside[i] = std::max(std::fabs(local[i]) - half[i], btScalar(0));
    return outside.length2() <= kPointSlack * kPointSlack;
}
}  // namespace

void PhysicsWorld::triggersAt(Vec3 point, std::vector<Collider*>& found) {
    found.clear();
    if (!impl_) return;
    Impl& m = *impl_;
    const btVector3 p = toBullet(point);
    const btVector3 slack(kPointSlack, kPointSlack, kPointSlack);
    // The list is kept in the Impl so that frequent calls reuse its memory.
    m.volumesNear.clear();
    VolumesAround around(m.volumesNear);
    m.broadphase.aabbTest(p - slack, p + slack, around);
    if (around.found.empty()) return;
    // The broadphase finds volumes in no useful order; membership numbers only rise, so sorting by
    // them gives the order of joining.
    std::sort(around.found.begin(), around.found.end(),
              [](const ColliderRecord* a, const ColliderRecord* b) { return a->membership < b->membership; });
    const btSphereShape probe(kPointSlack);
    for (ColliderRecord* r : around.found) {
        if (!r->collider || !r->trigger || r->body || !r->shape.shape) continue;
        if (pointNear(probe, p, *r->shape.shape, r->bullet->getWorldTransform())) found.push_back(r->collider);
    }
}

bool PhysicsWorld::raycast(Vec3 from, Vec3 direction, float maxDistance, RaycastHit& hit) {
    if (!impl_) return false;
    Impl& m = *impl_;
    // Lets the ray see moves and changes made since the last step. Bodies may be rebuilt by this,
    // so pointers to their shapes should not be held across a raycast.
    m.sync();
    const Vec3 dir = normalized(direction);
    // Written as a negation so that a NaN distance is refused as well.
    if (dir == Vec3{} || !(maxDistance > 0)) return false;
    const float reach = std::min(maxDistance, kFarthestRay);
    const btVector3 start = toBullet(from), end = toBullet(from + dir * reach);
    ClosestHit result(start, end);
    m.world.rayTest(start, end, result);
    result.settle();
    if (!result.hasHit()) return false;
    Collider* collider = nullptr;
    void* owner = result.m_collisionObject->getUserPointer();
    if (result.m_collisionObject->getUserIndex() == kColliderKind) {
        collider = static_cast<ColliderRecord*>(owner)->collider;
    } else if (result.m_collisionObject->getUserIndex() == kBodyKind) {
        auto& parts = static_cast<BodyRecord*>(owner)->parts;
        // Valid because rebuildBodies adds children and parts in the same order.
        if (result.child >= 0 && static_cast<size_t>(result.child) < parts.size())
            collider = parts[static_cast<size_t>(result.child)]->collider;
        else if (!parts.empty())
            collider = parts.front()->collider;  // a mesh inside a kinematic body reports its triangle instead
    }
    // An object of neither kind has no collider to report, so the ray counts as a miss and `hit`
    // stays untouched.
    if (!collider) return false;
    hit.point = fromBullet(result.m_hitPointWorld);
    hit.normal = normalized(fromBullet(result.m_hitNormalWorld));
    // The direction has length 1, so the fraction scales straight to a distance: 0.25 of a reach
    // of 40 is 10.
    hit.distance = result.m_closestHitFraction * reach;
    hit.collider = collider;
    return true;
}

// ----- ignored pairs -----

btCollisionObject* PhysicsWorld::Impl::bulletObjectOf(ColliderRecord& r) const {
    // A part is represented by its body's object, so two parts of one body give the same pointer.
    // Colliders not in the Bullet world give nullptr.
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
    // No algorithm means that the narrow phase has kept nothing for this pair, as with triggers.
    if (!pair || !pair->m_algorithm) return;
    btManifoldArray manifolds;
    pair->m_algorithm->getAllContactManifolds(manifolds);
    // Between two bodies this clears the contacts of their other parts too; Bullet finds those
    // that still hold in the next step.
    for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
    // A sleeping body would go on hanging on a collider it now ignores. Static objects are not
    // woken by this call.
    x->activate();
    y->activate();
}

void PhysicsWorld::ignoreCollision(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) return;
    // Checked before anything else because record_ is only usable while the collider belongs to
    // this world.
    if (a.world_ != this || b.world_ != this) {
        logError("ignoreCollision: \"" + a.object().path() + "\" and \"" + b.object().path() +
                 "\" are not both enabled colliders of this scene");
        return;
    }
    ColliderRecord& ra = *a.record_;
    ColliderRecord& rb = *b.record_;
    // Leaving when nothing changes keeps each record at most once in the other's list.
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
    // The world checks must come first: a collider that has left has a null record, and the answer
    // is then false.
    return a.world_ == this && b.world_ == this && ignores(*a.record_, *b.record_);
}

}  // namespace th

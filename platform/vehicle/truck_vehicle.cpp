/*
 * Finds what each wheel stands on by merging two searches along one ray: Bullet's closest hit and
 * the exact one fed from needsCollision. The nearer fills the result and is kept in `ground`.
 * Wheels are told apart only by counting casts, so nextWheel must be 0 before each vehicle update.
 */
#include "platform/vehicle/truck_vehicle.h"

#include "platform/physics/exact_rays.h"

#include <algorithm>
#include <cmath>

namespace th {

namespace {

struct SolidBelow : btCollisionWorld::ClosestRayResultCallback {
    SolidBelow(const btVector3& from, const btVector3& to, const btCollisionObject* truck)
        : ClosestRayResultCallback(from, to), self(truck) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == self || !object->hasContactResponse()) return false;
        if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
        // Offered last, so the truck, triggers and filtered objects never reach it; what it
        // accepts skips Bullet's own test.
        return !exact.offer(*object, m_rayFromWorld, m_rayToWorld);
    }

    const btCollisionObject* self;
    mutable ExactNearest exact;
};

}  // namespace

void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    const int wheel = nextWheel++;
    // A cast begun with nextWheel at -1, as on a reset, leaves the wheels' records alone.
    const bool tracked = wheel >= 0 && static_cast<size_t>(wheel) < ground.size();
    if (tracked) ground[static_cast<size_t>(wheel)] = nullptr;
    if (!world) return nullptr;
    SolidBelow ray(from, to, self);
    world->rayTest(from, to, ray);
    const btCollisionObject* hit = nullptr;
    // Exact 0.4 beats Bullet's 0.6 along the same ray; a tie goes to exact.
    if (ray.exact.object && (!ray.hasHit() || ray.exact.fraction <= ray.m_closestHitFraction)) {
        hit = ray.exact.object;
        result.m_distFraction = ray.exact.fraction;
        result.m_hitNormalInWorld = ray.exact.normal;
        result.m_hitPointInWorld = from.lerp(to, ray.exact.fraction);
    } else if (ray.hasHit()) {
        hit = ray.m_collisionObject;
        result.m_distFraction = ray.m_closestHitFraction;
        result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
        result.m_hitPointInWorld = ray.m_hitPointWorld;
    }
    if (tracked) ground[static_cast<size_t>(wheel)] = hit;
    // Null on a miss, with `result` left unfilled.
    return const_cast<btCollisionObject*>(hit);
}

}  // namespace th

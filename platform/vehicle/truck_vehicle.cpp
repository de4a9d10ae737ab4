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
        const btCollisionShape* shape = object->getCollisionShape();
        if (!shape) return true;
        btScalar fraction = 1;
        btVector3 normal;
        bool hit = false;
        if (!rayMeetsExactly(*shape, object->getWorldTransform(), m_rayFromWorld, m_rayToWorld, fraction, normal, hit))
            return true;
        if (hit && fraction < boxFraction) {
            boxFraction = fraction;
            boxNormal = normal;
            boxObject = object;
        }
        return false;
    }

    const btCollisionObject* self;
    // The nearest of the shapes met exactly.
    mutable btScalar boxFraction = 1;
    mutable btVector3 boxNormal{0, 1, 0};
    mutable const btCollisionObject* boxObject = nullptr;
};

}  // namespace

void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    const int wheel = nextWheel++;
    const bool tracked = wheel >= 0 && static_cast<size_t>(wheel) < ground.size();
    if (tracked) ground[static_cast<size_t>(wheel)] = nullptr;
    if (!world) return nullptr;
    SolidBelow ray(from, to, self);
    world->rayTest(from, to, ray);
    const btCollisionObject* hit = nullptr;
    if (ray.boxObject && (!ray.hasHit() || ray.boxFraction <= ray.m_closestHitFraction)) {
        hit = ray.boxObject;
        result.m_distFraction = ray.boxFraction;
        result.m_hitNormalInWorld = ray.boxNormal;
        result.m_hitPointInWorld = from.lerp(to, ray.boxFraction);
    } else if (ray.hasHit()) {
        hit = ray.m_collisionObject;
        result.m_distFraction = ray.m_closestHitFraction;
        result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
        result.m_hitPointInWorld = ray.m_hitPointWorld;
    }
    if (tracked) ground[static_cast<size_t>(wheel)] = hit;
    return const_cast<btCollisionObject*>(hit);
}

}  // namespace th

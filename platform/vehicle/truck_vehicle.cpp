#include "platform/vehicle/truck_vehicle.h"

#include <algorithm>
#include <cmath>

namespace th {

namespace {

// Bullet's ray against a convex shape is an iterative cast that loses its footing on a box hundreds of
// metres long (a level's ground), and the wheels then drop through it now and then. A box is met
// exactly here instead, by its slabs; every other shape is left to Bullet.
bool rayMeetsBox(const btBoxShape& box, const btTransform& at, const btVector3& from, const btVector3& to,
                 btScalar& fraction, btVector3& normal) {
    const btTransform inverse = at.inverse();
    const btVector3 a = inverse * from, b = inverse * to, d = b - a;
    const btVector3 half = box.getHalfExtentsWithMargin();
    btScalar enter = 0, leave = 1;
    int axis = -1;
    btScalar side = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-9f) {
            if (a[i] < -half[i] || a[i] > half[i]) return false;
            continue;
        }
        btScalar t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
        btScalar s = -1;
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        if (t0 > enter) {
            enter = t0;
            axis = i;
            side = s;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    if (axis < 0) return false;  // starts inside: not a surface below the wheel
    btVector3 local(0, 0, 0);
    local[axis] = side;
    fraction = enter;
    normal = at.getBasis() * local;
    return true;
}

struct SolidBelow : btCollisionWorld::ClosestRayResultCallback {
    SolidBelow(const btVector3& from, const btVector3& to, const btCollisionObject* truck)
        : ClosestRayResultCallback(from, to), self(truck) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == self || !object->hasContactResponse()) return false;
        if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
        const btCollisionShape* shape = object->getCollisionShape();
        if (!shape || shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
        btScalar fraction = 1;
        btVector3 normal;
        if (rayMeetsBox(*static_cast<const btBoxShape*>(shape), object->getWorldTransform(), m_rayFromWorld,
                        m_rayToWorld, fraction, normal) &&
            fraction < boxFraction) {
            boxFraction = fraction;
            boxNormal = normal;
            boxObject = object;
        }
        return false;
    }

    const btCollisionObject* self;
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

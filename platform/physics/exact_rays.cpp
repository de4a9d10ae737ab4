#include "platform/physics/exact_rays.h"

#include <algorithm>
#include <cmath>

namespace th {

namespace {

// A box by its slabs.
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

// The first time in [0, 1] at which a + t·d meets the sphere of radius r about c, from outside.
bool rayMeetsSphere(const btVector3& a, const btVector3& d, const btVector3& c, btScalar r, btScalar& t) {
    const btVector3 m = a - c;
    const btScalar dd = d.dot(d), b = m.dot(d), k = m.dot(m) - r * r;
    if (k <= 0 || dd <= 0) return false;  // starts inside, or no ray
    const btScalar disc = b * b - dd * k;
    if (disc < 0) return false;
    t = (-b - std::sqrt(disc)) / dd;
    return t >= 0 && t <= 1;
}

// A sphere and a capsule are met exactly too: Bullet's iterative cast of a ray against a log lying
// across the road tells the left wheel and the right wheel slightly different heights, and the truck
// swerves as it crosses.
bool rayMeetsSphereShape(const btSphereShape& sphere, const btTransform& at, const btVector3& from,
                         const btVector3& to, btScalar& fraction, btVector3& normal) {
    const btVector3 c = at.getOrigin();
    if (!rayMeetsSphere(from, to - from, c, sphere.getRadius(), fraction)) return false;
    normal = (from.lerp(to, fraction) - c).normalized();
    return true;
}

bool rayMeetsCapsule(const btCapsuleShape& capsule, const btTransform& at, const btVector3& from, const btVector3& to,
                     btScalar& fraction, btVector3& normal) {
    const btTransform inverse = at.inverse();
    const btVector3 a = inverse * from, d = inverse * to - a;
    const int up = capsule.getUpAxis();
    const btScalar r = capsule.getRadius(), h = capsule.getHalfHeight();
    bool met = false;
    btScalar best = 2;
    btVector3 local(0, 0, 0);
    // The side: the cylinder about the axis, between the two ends.
    btVector3 aFlat = a, dFlat = d;
    aFlat[up] = 0;
    dFlat[up] = 0;
    const btScalar qa = dFlat.dot(dFlat), qb = aFlat.dot(dFlat), qc = aFlat.dot(aFlat) - r * r;
    if (qc > 0 && qa > 0) {
        const btScalar disc = qb * qb - qa * qc;
        if (disc >= 0) {
            const btScalar t = (-qb - std::sqrt(disc)) / qa;
            const btScalar along = a[up] + d[up] * t;
            if (t >= 0 && t <= 1 && along >= -h && along <= h) {
                best = t;
                local = aFlat + dFlat * t;
                met = true;
            }
        }
    }
    // The rounded ends.
    for (const btScalar end : {-h, h}) {
        btVector3 c(0, 0, 0);
        c[up] = end;
        btScalar t = 0;
        if (rayMeetsSphere(a, d, c, r, t) && t < best) {
            best = t;
            local = a + d * t - c;
            met = true;
        }
    }
    if (!met || local.length2() < 1e-12f) return false;
    fraction = best;
    normal = at.getBasis() * local.normalized();
    return true;
}

}  // namespace

bool rayMeetsExactly(const btCollisionShape& shape, const btTransform& at, const btVector3& from, const btVector3& to,
                     btScalar& fraction, btVector3& normal, bool& hit) {
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            hit = rayMeetsBox(static_cast<const btBoxShape&>(shape), at, from, to, fraction, normal);
            return true;
        case SPHERE_SHAPE_PROXYTYPE:
            hit = rayMeetsSphereShape(static_cast<const btSphereShape&>(shape), at, from, to, fraction, normal);
            return true;
        case CAPSULE_SHAPE_PROXYTYPE:
            hit = rayMeetsCapsule(static_cast<const btCapsuleShape&>(shape), at, from, to, fraction, normal);
            return true;
        default: return false;
    }
}

bool ExactNearest::offer(const btCollisionObject& o, const btVector3& from, const btVector3& to) {
    const btCollisionShape* shape = o.getCollisionShape();
    btScalar f = 1;
    btVector3 n;
    bool hit = false;
    if (!shape || !rayMeetsExactly(*shape, o.getWorldTransform(), from, to, f, n, hit)) return false;
    if (hit && f < fraction) {
        fraction = f;
        normal = n;
        object = &o;
    }
    return true;
}

}  // namespace th

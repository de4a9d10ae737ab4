#pragma once
// Rays met exactly by the shapes Bullet only meets approximately. Bullet's ray against a convex shape is
// an iterative cast that loses its footing on a box hundreds of metres long (a level's road on a test
// track, a bridge deck) and tells two wheels on one log different heights; boxes, spheres and capsules
// are met here in closed form instead. Meshes and heightfields are left to Bullet, whose triangle test
// is exact.
#include <btBulletCollisionCommon.h>

namespace th {

// Whether `shape` is one of those met exactly; if so, `hit` tells whether the segment from `from` to
// `to` meets it from outside, at `fraction` of the way, with `normal` in world space.
bool rayMeetsExactly(const btCollisionShape& shape, const btTransform& at, const btVector3& from, const btVector3& to,
                     btScalar& fraction, btVector3& normal, bool& hit);

// The nearest of the objects met exactly along one ray, kept while Bullet casts the others: a ray
// callback offers it each object from needsCollision and leaves to Bullet those it does not take.
struct ExactNearest {
    btScalar fraction = 1;
    btVector3 normal{0, 1, 0};
    const btCollisionObject* object = nullptr;

    // True when `o` is met exactly (Bullet need not cast it); it is kept when it is the nearest yet.
    bool offer(const btCollisionObject& o, const btVector3& from, const btVector3& to);
};

}  // namespace th

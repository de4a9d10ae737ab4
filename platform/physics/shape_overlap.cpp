/*
 * Decides overlap with GJK for two convex shapes, and for a mesh by treating each nearby triangle
 * as a small convex shape. shapesOverlap picks the route by shape kind and hands the mesh over
 * first. meshOverlap then moves the convex shape into the mesh's space and collects the answer
 * through TriangleOverlap, which calls convexOverlap per triangle.
 */
#include "platform/physics/shape_overlap.h"

#include <BulletCollision/CollisionShapes/btConcaveShape.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <LinearMath/btAabbUtil2.h>
#include <LinearMath/btTransform.h>

namespace th {

namespace {

bool convexOverlap(const btConvexShape& a, const btTransform& at, const btConvexShape& b, const btTransform& bt) {
    // GJK between the shapes without their margins: they overlap when closer than the two margins.
    btGjkEpaSolver2::sResults result;
    const btVector3 guess = bt.getOrigin() - at.getOrigin();
    // Succeeds only when the shapes without margins are apart. With margins of 0.04 each, a gap of
    // 0.07 overlaps and a gap of 0.08 merely touches.
    if (btGjkEpaSolver2::Distance(&a, at, &b, bt, guess, result)) return result.distance < a.getMargin() + b.getMargin();
    if (result.status == btGjkEpaSolver2::sResults::Penetrating) return true;
    // GJK gave up on a nearly exact touch: the penetration test decides, margins included.
    return btGjkEpaSolver2::Penetration(&a, at, &b, bt, guess, result, true) && result.distance < 0;
}

// Tests the mesh's triangles near the convex shape until one overlaps it, all in the mesh's space.
struct TriangleOverlap : btTriangleCallback {
    TriangleOverlap(const btConvexShape& s, const btTransform& t, btScalar m, const btVector3& l, const btVector3& h)
        : convex(s), convexInMesh(t), margin(m), lo(l), hi(h) {}

    void processTriangle(btVector3* triangle, int, int) override {
        // The callback cannot stop the mesh's traversal, so after a hit the remaining triangles
        // are passed over here.
        if (found || !TestTriangleAgainstAabb2(triangle, lo, hi)) return;
        btTriangleShape shape(triangle[0], triangle[1], triangle[2]);
        // Gives the triangle the mesh's margin, which convexOverlap then adds to the convex
        // shape's own.
        shape.setMargin(margin);
        found = convexOverlap(convex, convexInMesh, shape, btTransform::getIdentity());
    }

    const btConvexShape& convex;
    const btTransform& convexInMesh;
    btScalar margin;
    btVector3 lo, hi;
    bool found = false;
};

bool meshOverlap(const btConcaveShape& mesh, const btTransform& meshAt, const btConvexShape& convex,
                 const btTransform& convexAt) {
    // Without rotation, a mesh at x = 10 and a convex shape at x = 12 give x = 2 here.
    const btTransform convexInMesh = meshAt.inverse() * convexAt;
    btVector3 lo, hi;
    convex.getAabb(convexInMesh, lo, hi);
    const btVector3 margin(mesh.getMargin(), mesh.getMargin(), mesh.getMargin());
    // The box covers the convex shape's margin only; unless widened, it would miss triangles that
    // overlap just through the mesh's margin.
    lo -= margin;
    hi += margin;
    TriangleOverlap test(convex, convexInMesh, mesh.getMargin(), lo, hi);
    mesh.processAllTriangles(&test, lo, hi);
    return test.found;
}

}  // namespace

bool shapesOverlap(const btCollisionShape& a, const btTransform& at, const btCollisionShape& b, const btTransform& bt) {
    if (a.isConvex() && b.isConvex())
        return convexOverlap(static_cast<const btConvexShape&>(a), at, static_cast<const btConvexShape&>(b), bt);
    if (a.isConcave() && b.isConvex())
        return meshOverlap(static_cast<const btConcaveShape&>(a), at, static_cast<const btConvexShape&>(b), bt);
    if (a.isConvex() && b.isConcave())
        return meshOverlap(static_cast<const btConcaveShape&>(b), bt, static_cast<const btConvexShape&>(a), at);
    // Two meshes end here, and so does a compound shape, which is neither convex nor concave.
    return false;
}

}  // namespace th

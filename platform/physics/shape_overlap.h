#pragma once
// Whether two placed Bullet shapes overlap, as a yes or no: what a trigger needs to know, without the
// contact points and penetration depths of a collision test. Shapes count with their margins (a box's
// corners are rounded by its margin, as in the simulation); touching is not overlapping.
class btCollisionShape;
class btTransform;

namespace th {

// Convex shapes against each other, and a convex shape against a triangle mesh. Two meshes never overlap.
bool shapesOverlap(const btCollisionShape& a, const btTransform& at, const btCollisionShape& b, const btTransform& bt);

}  // namespace th

#pragma once
// What a navigation mesh is built from: triangles of the ground and of the static colliders, and the
// volumes to leave out (the level's fail volumes: deep water, ravine floors), within an area of the
// world. Gathered from the live scene by gatherNavGeometry, or made by hand in tests.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace th {

struct Scene;

// An area left out of the mesh: a convex outline on the ground plane (x, z) between two heights.
struct NavExclusion {
    std::vector<Vec2> outline;  // x, z
    float minY = 0, maxY = 0;
};

struct NavGeometry {
    Vec3 boundsMin{}, boundsMax{};  // the area the mesh covers
    std::vector<float> vertices;    // x, y, z per vertex
    std::vector<int32_t> triangles; // three vertex indices each, counter-clockwise seen from above
    std::vector<NavExclusion> exclusions;

    size_t triangleCount() const { return triangles.size() / 3; }
    void addTriangle(Vec3 a, Vec3 b, Vec3 c);
    // A box of `size` about `center`, turned by `rotation`: its twelve triangles.
    void addBox(Vec3 center, Quat rotation, Vec3 size);
};

// Every enabled static, solid collider of the scene's active objects that reaches into the area
// between `boundsMin` and `boundsMax` (terrain cells, boxes; spheres and capsules by their bounding
// boxes; meshes), and every enabled trigger volume tagged "Fail" there as an exclusion.
NavGeometry gatherNavGeometry(const Scene& scene, Vec3 boundsMin, Vec3 boundsMax);

}  // namespace th

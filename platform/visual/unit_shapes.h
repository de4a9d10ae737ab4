#pragma once
// The triangles of the unit solids a MeshRenderer draws (mesh_renderer.h gives their sizes): a 1 m cube,
// a sphere 1 m across, a capsule and a cylinder 1 m across and 1 m tall along y, a 1 m square plane
// facing up. Plain data, so the window edition uploads it and tests can check it without a GL context.
//
// Every triangle (a, b, c) has cross(b - a, c - a) pointing out of the solid, the plane's up.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/visual/mesh_renderer.h"

namespace th {

struct ShapeVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

struct ShapeMesh {
    std::vector<ShapeVertex> vertices;
    std::vector<uint32_t> indices;  // triangles
    float boundRadius = 0;          // of the sphere about the centre holding every vertex
};

// `segments` around the round shapes (at least 6; fewer is taken as 6).
ShapeMesh unitShapeMesh(MeshShapeKind kind, int segments);

}  // namespace th

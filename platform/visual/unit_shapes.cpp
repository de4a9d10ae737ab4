#include "platform/visual/unit_shapes.h"

#include <algorithm>

namespace th {

namespace {

uint32_t addVertex(ShapeMesh& mesh, Vec3 p, Vec3 n, Vec2 uv) {
    mesh.vertices.push_back({p, n, uv});
    return static_cast<uint32_t>(mesh.vertices.size() - 1);
}

// Two triangles over a quad whose corners a, b, c, d run so that cross(b - a, d - a) points out.
void addQuad(ShapeMesh& mesh, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    mesh.indices.insert(mesh.indices.end(), {a, b, d, b, c, d});
}

void addBox(ShapeMesh& mesh) {
    // Each face: its normal and two in-face axes u, v with cross(u, v) = normal.
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (Vec3 n : normals) {
        Vec3 u = std::fabs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        Vec3 v = cross(n, u);
        u = cross(v, n);
        const Vec3 c = n * 0.5f;
        uint32_t first = 0;
        const Vec2 corners[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
        for (int i = 0; i < 4; ++i) {
            uint32_t k = addVertex(mesh, c + u * corners[i].x + v * corners[i].y, n,
                                   {corners[i].x + 0.5f, corners[i].y + 0.5f});
            if (i == 0) first = k;
        }
        addQuad(mesh, first, first + 1, first + 2, first + 3);
    }
}

// A grid of 8 × 8 quads rather than one: the world is lit at its corners, and a lamp over a wide floor
// must find some of them.
void addPlane(ShapeMesh& mesh) {
    constexpr int kCells = 8;
    const uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
    for (int i = 0; i <= kCells; ++i)
        for (int j = 0; j <= kCells; ++j) {
            const float u = static_cast<float>(i) / kCells, v = static_cast<float>(j) / kCells;
            addVertex(mesh, {u - 0.5f, 0, v - 0.5f}, {0, 1, 0}, {u, v});
        }
    // Corners walked so that cross(b - a, d - a) is +y: from -x-z along +z first.
    for (uint32_t i = 0; i < kCells; ++i)
        for (uint32_t j = 0; j < kCells; ++j) {
            const uint32_t a = first + i * (kCells + 1) + j;
            addQuad(mesh, a, a + 1, a + 1 + kCells + 1, a + kCells + 1);
        }
}

Vec3 ringPoint(int i, int segments, float radius, float y) {
    float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
    return {std::cos(a) * radius, y, std::sin(a) * radius};
}

// A band of quads between rings of a surface of revolution: `rings` holds (radius, y, normal's y share)
// from the top down; normals lean out by the radius share.
struct Ring {
    float radius, y, ny, v;
};

void addRevolution(ShapeMesh& mesh, const std::vector<Ring>& rings, int segments) {
    const uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
    for (const Ring& r : rings)
        for (int i = 0; i <= segments; ++i) {
            Vec3 p = ringPoint(i, segments, r.radius, r.y);
            Vec3 out = ringPoint(i, segments, 1, 0);
            float nr = std::sqrt(std::max(0.0f, 1 - r.ny * r.ny));
            addVertex(mesh, p, normalized(out * nr + Vec3{0, r.ny, 0}),
                      {static_cast<float>(i) / static_cast<float>(segments), r.v});
        }
    const uint32_t row = static_cast<uint32_t>(segments + 1);
    constexpr float kPoint = 1e-5f;  // a ring this small is a pole: its quads are single triangles
    for (uint32_t k = 0; k + 1 < rings.size(); ++k) {
        const bool topPole = rings[k].radius < kPoint, bottomPole = rings[k + 1].radius < kPoint;
        for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
            uint32_t top = first + k * row + i, bottom = top + row;
            // Angle grows from +x towards +z: top, top+1, bottom+1, bottom faces outwards.
            if (!topPole) mesh.indices.insert(mesh.indices.end(), {top, top + 1, bottom});
            if (!bottomPole) mesh.indices.insert(mesh.indices.end(), {top + 1, bottom + 1, bottom});
        }
    }
}

void addCap(ShapeMesh& mesh, float y, float ny, int segments) {
    const uint32_t centre = addVertex(mesh, {0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
    for (int i = 0; i <= segments; ++i) {
        Vec3 p = ringPoint(i, segments, 0.5f, y);
        addVertex(mesh, p, {0, ny, 0}, {p.x + 0.5f, p.z + 0.5f});
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
        uint32_t a = centre + 1 + i, b = a + 1;
        if (ny > 0)
            mesh.indices.insert(mesh.indices.end(), {centre, b, a});
        else
            mesh.indices.insert(mesh.indices.end(), {centre, a, b});
    }
}

// Rings of a sphere of radius r from latitude `from` to `to` (degrees, 90 at the top), its centre
// raised by `lift`.
void addSphereRings(std::vector<Ring>& rings, float r, float lift, int from, int to, int steps) {
    for (int k = 0; k <= steps; ++k) {
        float lat = static_cast<float>(from + (to - from) * k / steps) * kDegToRad;
        rings.push_back({std::cos(lat) * r, std::sin(lat) * r + lift, std::sin(lat), 0});
    }
}

void setV(std::vector<Ring>& rings) {
    float top = rings.front().y, bottom = rings.back().y;
    for (Ring& r : rings) r.v = (top - r.y) / std::max(1e-4f, top - bottom);
}

}  // namespace

ShapeMesh unitShapeMesh(MeshShapeKind kind, int segments) {
    segments = std::max(6, segments);
    const int latSteps = std::max(3, segments / 4);
    ShapeMesh mesh;
    std::vector<Ring> rings;
    switch (kind) {
        case MeshShapeKind::Box:
            addBox(mesh);
            break;
        case MeshShapeKind::Plane:
            addPlane(mesh);
            break;
        case MeshShapeKind::Sphere:
        case MeshShapeKind::Capsule:
            // A capsule 1 m across and 1 m tall has no straight part: at unit scale it is the sphere, as
            // its collider is; stretched, it is drawn as the stretched sphere.
            addSphereRings(rings, 0.5f, 0, 90, -90, latSteps * 2);
            setV(rings);
            addRevolution(mesh, rings, segments);
            break;
        case MeshShapeKind::Cylinder:
            rings = {{0.5f, 0.5f, 0, 0}, {0.5f, -0.5f, 0, 1}};
            addRevolution(mesh, rings, segments);
            addCap(mesh, 0.5f, 1, segments);
            addCap(mesh, -0.5f, -1, segments);
            break;
    }
    for (const ShapeVertex& v : mesh.vertices) mesh.boundRadius = std::max(mesh.boundRadius, length(v.position));
    return mesh;
}

}  // namespace th

#include "platform/navigation/nav_geometry.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/terrain/terrain.h"

namespace th {

namespace {

struct Area {
    Vec3 lo, hi;
    bool overlaps(Vec3 a, Vec3 b) const {
        return a.x <= hi.x && b.x >= lo.x && a.y <= hi.y && b.y >= lo.y && a.z <= hi.z && b.z >= lo.z;
    }
};

// The eight corners of a turned box, and the bounds they span.
void boxCorners(Vec3 center, Quat rotation, Vec3 size, Vec3 (&out)[8], Vec3& lo, Vec3& hi) {
    lo = {1e30f, 1e30f, 1e30f};
    hi = {-1e30f, -1e30f, -1e30f};
    for (int i = 0; i < 8; ++i) {
        const Vec3 local{(i & 1 ? 0.5f : -0.5f) * size.x, (i & 2 ? 0.5f : -0.5f) * size.y, (i & 4 ? 0.5f : -0.5f) * size.z};
        out[i] = center + rotation * local;
        lo = {std::min(lo.x, out[i].x), std::min(lo.y, out[i].y), std::min(lo.z, out[i].z)};
        hi = {std::max(hi.x, out[i].x), std::max(hi.y, out[i].y), std::max(hi.z, out[i].z)};
    }
}

void addTerrain(const Terrain& terrain, const Area& area, NavGeometry& out) {
    if (!terrain.built() || terrain.columns() < 2 || terrain.rows() < 2) return;
    const float cell = terrain.cellSize;
    const Vec3 origin = terrain.gridOrigin();
    const int32_t i0 = std::max(0, static_cast<int32_t>(std::floor((area.lo.x - origin.x) / cell)));
    const int32_t j0 = std::max(0, static_cast<int32_t>(std::floor((area.lo.z - origin.z) / cell)));
    const int32_t i1 = std::min(terrain.columns() - 1, static_cast<int32_t>(std::ceil((area.hi.x - origin.x) / cell)));
    const int32_t j1 = std::min(terrain.rows() - 1, static_cast<int32_t>(std::ceil((area.hi.z - origin.z) / cell)));
    if (i1 <= i0 || j1 <= j0) return;
    const auto& heights = terrain.heights();
    const int32_t first = static_cast<int32_t>(out.vertices.size() / 3);
    const int32_t across = i1 - i0 + 1;
    for (int32_t j = j0; j <= j1; ++j)
        for (int32_t i = i0; i <= i1; ++i) {
            const float h = heights[static_cast<size_t>(j) * static_cast<size_t>(terrain.columns()) + static_cast<size_t>(i)];
            out.vertices.insert(out.vertices.end(), {origin.x + i * cell, origin.y + h, origin.z + j * cell});
        }
    // Each cell split from (0, 0) to (1, 1), as the ground collides.
    for (int32_t j = 0; j < j1 - j0; ++j)
        for (int32_t i = 0; i < i1 - i0; ++i) {
            const int32_t a = first + j * across + i, b = a + 1, c = a + across, d = c + 1;
            out.triangles.insert(out.triangles.end(), {a, d, b, a, c, d});
        }
}

void addCollider(const Collider& collider, const Area& area, NavGeometry& out) {
    const SceneObject& o = collider.object();
    const ShapeDesc shape = collider.shapeDesc();
    const Vec3 scale = o.lossyScale();
    const Vec3 center = o.transformPoint(shape.center);
    Vec3 size{};
    switch (shape.kind) {
        case ShapeKind::Box: size = scaled(shape.size, scale); break;
        case ShapeKind::Sphere: size = scale * (2 * shape.radius); break;
        case ShapeKind::Capsule:
            size = scaled(Vec3{2 * shape.radius, std::max(shape.height, 2 * shape.radius), 2 * shape.radius}, scale);
            break;
        case ShapeKind::Mesh: {
            const auto& mesh = static_cast<const MeshShape&>(collider);
            for (size_t k = 0; k + 2 < mesh.indices.size(); k += 3) {
                Vec3 v[3];
                bool valid = true;
                for (int m = 0; m < 3; ++m) {
                    const auto index = mesh.indices[k + static_cast<size_t>(m)];
                    if (index < 0 || static_cast<size_t>(index) >= mesh.vertices.size()) valid = false;
                    else v[m] = o.transformPoint(mesh.vertices[static_cast<size_t>(index)]);
                }
                if (valid) out.addTriangle(v[0], v[1], v[2]);
            }
            return;
        }
        case ShapeKind::Heightfield: return;  // the terrain, added from its grid
    }
    Vec3 corners[8], lo, hi;
    boxCorners(center, o.rotation(), size, corners, lo, hi);
    if (area.overlaps(lo, hi)) out.addBox(center, o.rotation(), size);
}

void addExclusion(const BoxShape& box, const Area& area, NavGeometry& out) {
    const SceneObject& o = box.object();
    Vec3 corners[8], lo, hi;
    boxCorners(o.transformPoint(box.center), o.rotation(), scaled(box.size, o.lossyScale()), corners, lo, hi);
    if (!area.overlaps(lo, hi)) return;
    // The outline of the box's bottom face seen from above: fail volumes stand upright.
    NavExclusion e;
    e.outline = {{corners[0].x, corners[0].z}, {corners[1].x, corners[1].z}, {corners[5].x, corners[5].z}, {corners[4].x, corners[4].z}};
    e.minY = lo.y;
    e.maxY = hi.y;
    out.exclusions.push_back(std::move(e));
}

void gather(const SceneObject& o, const Area& area, NavGeometry& out) {
    if (!o.activeInHierarchy()) return;
    for (auto& c : o.components()) {
        auto* collider = dynamic_cast<const Collider*>(c.get());
        if (!collider || !collider->enabled()) continue;
        if (collider->isTrigger) {
            if (auto* box = dynamic_cast<const BoxShape*>(collider); box && o.tag() == "Fail") addExclusion(*box, area, out);
            continue;
        }
        if (collider->attachedBody()) continue;  // moves: not part of the static world
        if (auto* terrain = dynamic_cast<const Terrain*>(collider)) addTerrain(*terrain, area, out);
        else addCollider(*collider, area, out);
    }
    for (auto& child : o.children()) gather(*child, area, out);
}

}  // namespace

void NavGeometry::addTriangle(Vec3 a, Vec3 b, Vec3 c) {
    const auto first = static_cast<int32_t>(vertices.size() / 3);
    vertices.insert(vertices.end(), {a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z});
    // Recast tells a walkable face by its normal, cross(b - a, c - a): callers wind each face so that
    // it points out of the solid (up, for the ground).
    triangles.insert(triangles.end(), {first, first + 1, first + 2});
}

void NavGeometry::addBox(Vec3 center, Quat rotation, Vec3 size) {
    Vec3 c[8], lo, hi;
    boxCorners(center, rotation, size, c, lo, hi);
    // Faces wound so each normal points out of the box.
    static constexpr int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces) {
        addTriangle(c[f[0]], c[f[1]], c[f[2]]);
        addTriangle(c[f[0]], c[f[2]], c[f[3]]);
    }
}

NavGeometry gatherNavGeometry(const Scene& scene, Vec3 boundsMin, Vec3 boundsMax) {
    NavGeometry out;
    out.boundsMin = boundsMin;
    out.boundsMax = boundsMax;
    const Area area{boundsMin, boundsMax};
    for (auto& root : scene.roots) gather(*root, area, out);
    return out;
}

}  // namespace th

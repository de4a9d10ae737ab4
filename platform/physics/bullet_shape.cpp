#include "platform/physics/bullet_shape.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletCollisionCommon.h>

#include "platform/physics/bullet_convert.h"

namespace th {

namespace {
// Below this a shape is too thin for the solver; a flat box still needs some thickness.
constexpr float kMinExtent = 1e-3f;
// Bullet's default convex margin, reduced on small shapes so they keep their size.
constexpr float kDefaultMargin = 0.04f;

Vec3 absolute(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float atLeast(float v) { return std::max(v, kMinExtent); }

std::unique_ptr<btCollisionShape> makeBox(Vec3 size, Vec3 scale) {
    Vec3 half = absolute(scaled(size, scale)) * 0.5f;
    btVector3 extents(atLeast(half.x), atLeast(half.y), atLeast(half.z));
    auto box = std::make_unique<btBoxShape>(extents);
    // setMargin keeps the outer extents, so a small box keeps its size with a thinner margin.
    float smallest = std::min({extents.x(), extents.y(), extents.z()});
    box->setMargin(std::min(kDefaultMargin, smallest * 0.25f));
    return box;
}

void buildMesh(const MeshShape& mesh, Vec3 scale, BulletShape& out, std::string& problem) {
    out.meshVertices.reserve(mesh.vertices.size() * 3);
    for (Vec3 v : mesh.vertices) {
        Vec3 s = scaled(v, scale);
        out.meshVertices.insert(out.meshVertices.end(), {s.x, s.y, s.z});
    }
    const auto count = static_cast<int64_t>(mesh.vertices.size());
    size_t skipped = 0;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        int32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
            ++skipped;
            continue;
        }
        out.meshIndices.insert(out.meshIndices.end(), {a, b, c});
    }
    if (skipped) problem = std::to_string(skipped) + " triangles with indices outside the vertex list were left out";
    if (mesh.indices.size() % 3) {
        if (!problem.empty()) problem += "; ";
        problem += "the index count is not a multiple of 3";
    }
    if (out.meshIndices.empty()) {
        if (!problem.empty()) problem += "; ";
        problem += "the mesh has no triangles";
        return;
    }
    out.meshArray = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(out.meshIndices.size() / 3), out.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(mesh.vertices.size()), out.meshVertices.data(), static_cast<int>(3 * sizeof(float)));
    out.shape = std::make_unique<btBvhTriangleMeshShape>(out.meshArray.get(), true);
}
// Each cell is split from grid point (i, j) to (i + 1, j + 1) (Bullet's flipped quad edges), the
// triangles Terrain::heightAt reads too. Bullet reads the heights where they lie, so the shape keeps its own copy: the ground may be rebuilt
// while the world still holds the old shape. Grid point (i, j) lies at ((i - (columns-1)/2) * cell,
// height, (j - (rows-1)/2) * cell) from the collider's centre, which stands midway between the lowest
// and highest point, as Bullet centres the shape there.
void buildHeightfield(const HeightfieldData& grid, BulletShape& out, std::string& problem) {
    const size_t points = static_cast<size_t>(grid.columns) * static_cast<size_t>(grid.rows);
    if (grid.columns < 2 || grid.rows < 2 || !grid.heights || grid.heights->size() != points) {
        problem = "the ground has no heights to collide with";
        return;
    }
    out.meshVertices = *grid.heights;
    auto field = std::make_unique<btHeightfieldTerrainShape>(grid.columns, grid.rows, out.meshVertices.data(),
                                                             grid.minHeight, grid.maxHeight, 1, true);
    field->setLocalScaling(btVector3(grid.cellSize, 1, grid.cellSize));
    // The wheels' rays walk the grid cell by cell through Bullet's accelerator, not triangle by triangle.
    field->buildAccelerator();
    out.shape = std::move(field);
}
}  // namespace

BulletShape::BulletShape() = default;
BulletShape::~BulletShape() = default;
BulletShape::BulletShape(BulletShape&&) noexcept = default;
BulletShape& BulletShape::operator=(BulletShape&&) noexcept = default;

BulletShape buildBulletShape(const Collider& collider, const ShapeDesc& desc, Vec3 scale, std::string& problem) {
    BulletShape out;
    Vec3 s = absolute(scale);
    switch (desc.kind) {
        case ShapeKind::Box: out.shape = makeBox(desc.size, s); break;
        case ShapeKind::Sphere:
            out.shape = std::make_unique<btSphereShape>(atLeast(std::fabs(desc.radius) * std::max({s.x, s.y, s.z})));
            break;
        case ShapeKind::Capsule: {
            float radius = atLeast(std::fabs(desc.radius) * std::max(s.x, s.z));
            float total = std::fabs(desc.height) * s.y;
            out.shape = std::make_unique<btCapsuleShape>(radius, std::max(0.0f, total - 2 * radius));
            break;
        }
        case ShapeKind::Mesh: {
            if (auto* mesh = dynamic_cast<const MeshShape*>(&collider)) buildMesh(*mesh, scale, out, problem);
            break;
        }
        case ShapeKind::Heightfield: {
            if (const HeightfieldData* grid = collider.heightfield()) buildHeightfield(*grid, out, problem);
            break;
        }
    }
    return out;
}

}  // namespace th

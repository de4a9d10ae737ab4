// The pure geometry the window edition draws from: the unit solids and the terrain's chunks.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/terrain/terrain_chunks.h"
#include "platform/visual/unit_shapes.h"

namespace th {
namespace {

// Every shape fits its collider's unit size, and every triangle faces out of the solid (the drawing
// culls by this winding), its corners' normals agreeing with the face.
TEST(UnitShapes, FitTheirUnitSizeAndFaceOutwards) {
    const struct {
        MeshShapeKind kind;
        Vec3 half;
    } shapes[] = {{MeshShapeKind::Box, {0.5f, 0.5f, 0.5f}},      {MeshShapeKind::Sphere, {0.5f, 0.5f, 0.5f}},
                  {MeshShapeKind::Capsule, {0.5f, 0.5f, 0.5f}},  {MeshShapeKind::Cylinder, {0.5f, 0.5f, 0.5f}},
                  {MeshShapeKind::Plane, {0.5f, 0.0f, 0.5f}}};
    for (const auto& s : shapes) {
        SCOPED_TRACE(static_cast<int>(s.kind));
        const ShapeMesh mesh = unitShapeMesh(s.kind, 16);
        ASSERT_FALSE(mesh.indices.empty());
        ASSERT_EQ(mesh.indices.size() % 3, 0u);
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (const ShapeVertex& v : mesh.vertices) {
            lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
            hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
            EXPECT_NEAR(length(v.normal), 1.0f, 1e-4f);
            EXPECT_LE(length(v.position), mesh.boundRadius + 1e-5f);
        }
        EXPECT_NEAR(hi.x, s.half.x, 1e-4f);
        EXPECT_NEAR(lo.x, -s.half.x, 1e-4f);
        EXPECT_NEAR(hi.y, s.half.y, 1e-4f);
        EXPECT_NEAR(lo.y, -s.half.y, 1e-4f);
        EXPECT_NEAR(hi.z, s.half.z, 1e-4f);
        for (size_t i = 0; i < mesh.indices.size(); i += 3) {
            ASSERT_LT(mesh.indices[i + 2], mesh.vertices.size());
            const ShapeVertex& a = mesh.vertices[mesh.indices[i]];
            const ShapeVertex& b = mesh.vertices[mesh.indices[i + 1]];
            const ShapeVertex& c = mesh.vertices[mesh.indices[i + 2]];
            const Vec3 face = cross(b.position - a.position, c.position - a.position);
            if (length(face) < 1e-7f) continue;  // a sliver at a pole
            const Vec3 centroid = (a.position + b.position + c.position) / 3.0f;
            if (s.kind == MeshShapeKind::Plane)
                EXPECT_GT(face.y, 0);
            else
                EXPECT_GT(dot(face, centroid), 0) << "triangle " << i / 3 << " faces in";
            EXPECT_GT(dot(face, a.normal + b.normal + c.normal), 0);
        }
    }
}

// The drawing pays for every triangle, so none is a sliver of no area, at any number of segments.
TEST(UnitShapes, HaveNoEmptyTriangles) {
    for (MeshShapeKind kind : {MeshShapeKind::Sphere, MeshShapeKind::Capsule, MeshShapeKind::Cylinder})
        for (int segments : {6, 8, 14, 24}) {
            SCOPED_TRACE(static_cast<int>(kind) * 100 + segments);
            const ShapeMesh mesh = unitShapeMesh(kind, segments);
            for (size_t i = 0; i < mesh.indices.size(); i += 3) {
                const Vec3 a = mesh.vertices[mesh.indices[i]].position;
                const Vec3 b = mesh.vertices[mesh.indices[i + 1]].position;
                const Vec3 c = mesh.vertices[mesh.indices[i + 2]].position;
                EXPECT_GT(length(cross(b - a, c - a)), 1e-6f) << "triangle " << i / 3;
            }
        }
}

// The chunks cover every cell of the grid exactly once, whether or not the chunk size divides it.
TEST(TerrainChunks, CoverEveryCellOnce) {
    for (auto [cols, rows] : {std::pair{111, 311}, std::pair{33, 33}, std::pair{2, 70}, std::pair{65, 2}}) {
        SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
        std::vector<int> covered(static_cast<size_t>((cols - 1) * (rows - 1)), 0);
        for (const TerrainChunk& c : terrainChunks(cols, rows)) {
            EXPECT_LE(c.x1 - c.x0, kTerrainChunkCells);
            for (int z = c.z0; z < c.z1; ++z)
                for (int x = c.x0; x < c.x1; ++x) ++covered[static_cast<size_t>(z * (cols - 1) + x)];
        }
        EXPECT_TRUE(std::all_of(covered.begin(), covered.end(), [](int n) { return n == 1; }));
    }
    EXPECT_TRUE(terrainChunks(1, 50).empty());
}

// A coarse side keeps both ends, so neighbours of different detail meet at their corners.
TEST(TerrainChunks, SampledSidesKeepTheirEnds) {
    EXPECT_EQ(sampledPoints(0, 32, 8), (std::vector<int32_t>{0, 8, 16, 24, 32}));
    EXPECT_EQ(sampledPoints(96, 110, 8), (std::vector<int32_t>{96, 104, 110}));
    EXPECT_EQ(sampledPoints(5, 7, 1), (std::vector<int32_t>{5, 6, 7}));
    EXPECT_EQ(sampledPoints(0, 3, 0), (std::vector<int32_t>{0, 1, 2, 3}));
}

// Detail falls with distance and with lower quality, and never beyond the coarsest level.
TEST(TerrainChunks, DetailFallsWithDistanceAndQuality) {
    EXPECT_EQ(terrainLod(0, 64, 1.0f), 0);
    EXPECT_EQ(terrainLod(0, 64, 0.5f), 1);
    EXPECT_EQ(terrainLod(1e6f, 64, 1.0f), kTerrainLodCount - 1);
    EXPECT_EQ(terrainLod(0, 64, 0.0f), kTerrainLodCount - 1);
    int last = 0;
    for (float d = 0; d < 2000; d += 25) {
        const int lod = terrainLod(d, 64, 1.0f);
        EXPECT_GE(lod, last);
        EXPECT_LE(terrainLod(d, 64, 1.0f), terrainLod(d, 64, 0.5f));
        EXPECT_LE(lod, terrainLod(d, 64, 1.0f, 0.75f));
        last = lod;
    }
    // A shorter near band: full detail ends at 48 m, not 96 m, and the bands behind it move in too.
    EXPECT_EQ(terrainLod(40, 64, 1.0f, 0.75f), 0);
    EXPECT_EQ(terrainLod(60, 64, 1.0f, 0.75f), 1);
    EXPECT_EQ(terrainLod(60, 64, 1.0f), 0);
    EXPECT_EQ(terrainLod(150, 64, 1.0f, 0.75f), 2);
}

}  // namespace
}  // namespace th

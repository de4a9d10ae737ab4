#pragma once
// A level's ground: a heightfield shaped around the level's road, collided through Bullet's
// heightfield shape, with a surface kind per grid point that the truck's tyres feel.
//
// The scene file describes the land, not its heights: the road's centreline through control points,
// its width, banking and shoulders (cut and fill blend it into the hillside), seeded noise for the
// land around it, drops on the ravine side, and river beds across it. The heights are built when the
// terrain first becomes active, so only the level being played is ever built.
//
// The grid is centred on the terrain object's position and runs along the world's x and z axes; the
// object is not turned or scaled (its rotation and scale are ignored). Control points and heights are
// in the object's space: a terrain standing at the origin, as every level's does, has world heights.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/terrain/road_path.h"
#include "platform/vehicle/surface.h"

namespace th {

struct TerrainRoad {
    std::vector<Vec3> points;  // control points in the terrain object's space: x, road height, z
    float width = 8;           // m of driven surface
    float banking = 0;         // degrees the road leans into its sharpest bends (full at 25 m radius)
    float shoulder = 6;        // m each side over which cut and fill blend the road into the land
    float roughness = 0;       // m: bumps and ruts in the road surface
    SurfaceKind surface = SurfaceKind::Dry;
};

struct TerrainLand {
    int32_t seed = 1;
    float hills = 4;          // m: the land's noise either side of the road
    float wavelength = 60;    // m between the noise's hills
    float sideSlope = 0.25f;  // rise per metre away from the road's edge, on the side with no ravine
    float rockSlope = 38;     // degrees: land steeper than this is bare rock
    SurfaceKind surface = SurfaceKind::Grass;
    // m either side of a seam over which the land eases into a slope: where the land of two stretches
    // of road at different heights meets (between the legs of a switchback), each takes its height
    // from its own road, which would leave a step along the line between them. 0 keeps the step.
    float seamBlend = 0;
};

// A drop beside the road between two stations.
struct TerrainRavine {
    float from = 0, to = 0;  // stations
    int32_t side = 1;        // 1 right of the road (the way it runs), -1 left
    float edge = 2;          // m from the road's edge to the lip
    float depth = 20;        // m the floor lies below the road
    float width = 25;        // m from the lip across the drop
};

// A river crossing the road: a straight bed through the crossing, right across the grid.
struct TerrainRiver {
    float station = 0;       // where it crosses
    float width = 12;        // m of water
    float depth = 3;         // m of the bed below the road at the crossing
    float angle = 90;        // degrees between the river and the road
    bool ford = true;        // the road dips through it; else the level spans it with a bridge of its own
    float fordDepth = 0.5f;  // m the road dips in a ford
};

// A stretch of road with a surface of its own, and a width of its own when not 0 (a ledge).
struct TerrainStretch {
    float from = 0, to = 0;
    SurfaceKind surface = SurfaceKind::Mud;
    float width = 0;
    float roughness = -1;  // m; below 0 keeps the road's
};

class Terrain : public Collider {
public:
    static void registerType();

    Vec2 gridSize{128, 128};  // cells along x and z (whole numbers)
    float cellSize = 2;       // m
    TerrainRoad road;
    TerrainLand land;
    std::vector<TerrainRavine> ravines;
    std::vector<TerrainRiver> rivers;
    std::vector<TerrainStretch> stretches;

    // What is wrong with the description (a road leaving the grid, too few control points, a cell size
    // of 0), with the field it is in ("road.points[3]"), or an empty problem.
    struct Problem {
        std::string field;
        std::string what;
    };
    Problem checkDescription() const;

    // ----- built -----
    // The road in world coordinates; built on first use (cheap: markers outside the level read it
    // before the level is shown).
    const RoadPath& roadPath() const;
    // Builds the heights now, again if they were built (the first activation builds them); a description
    // that cannot be built leaves no ground, with one error line.
    void build();
    bool built() const { return built_; }
    // Moves on with every build (and every failed one), so a copy of the heights can tell it is stale.
    uint64_t buildCount() const { return buildCount_; }
    int32_t columns() const { return columns_; }  // grid points along x (cells + 1)
    int32_t rows() const { return rows_; }        // grid points along z
    Vec3 gridOrigin() const { return origin_; }   // world position of grid point (0, 0), at the object's height
    const std::vector<float>& heights() const { return heights_; }        // row-major, x fastest, above gridOrigin
    const std::vector<SurfaceKind>& surfaces() const { return surfaces_; }  // per grid point
    float minHeight() const { return minHeight_; }
    float maxHeight() const { return maxHeight_; }

    // The ground's world height and normal below a world point (on the triangles Bullet collides with;
    // the edge height outside the grid); the surface kind of the nearest grid point.
    float heightAt(float x, float z) const;
    Vec3 normalAt(float x, float z) const;
    SurfaceKind surfaceAt(float x, float z) const;
    // Road width at a station (a stretch may narrow it).
    float roadWidthAt(float station) const;

    ShapeDesc shapeDesc() const override;
    const HeightfieldData* heightfield() const override;
    void onCreate() override;

private:
    bool built_ = false;
    const RoadPath& localRoad() const;
    void leaveFlat(const std::string& why);

    mutable RoadPath localRoad_;
    mutable std::vector<Vec3> localPoints_;  // what localRoad_ was built from
    mutable uint64_t localBuilds_ = 0;
    mutable bool roadBuilt_ = false;
    mutable RoadPath roadPath_;
    mutable Vec3 roadOrigin_{};
    mutable uint64_t roadFrom_ = 0;  // the build of localRoad_ that roadPath_ was made from
    int32_t columns_ = 0, rows_ = 0;
    uint64_t buildCount_ = 0;
    Vec3 origin_{};
    float minHeight_ = 0, maxHeight_ = 0;
    std::vector<float> heights_;
    std::vector<SurfaceKind> surfaces_;
    mutable HeightfieldData field_;
};

}  // namespace th

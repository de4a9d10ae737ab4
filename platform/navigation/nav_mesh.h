#pragma once
// A navigation mesh on Detour, built from gathered geometry with Recast (one tile over the area), with
// the queries its agents need. Every polygon is walkable ground and carries flag 1: Detour's query
// filters include a polygon only when its flags meet theirs, so polygons left at 0 are never found.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/math.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace th {

struct NavGeometry;

struct NavBuildSettings {
    float cellSize = 0.75f;    // m across a voxel
    float cellHeight = 0.2f;   // m up a voxel
    float agentRadius = 0.5f;  // m kept clear of walls and drops
    float agentHeight = 2.0f;  // m of headroom
    float maxClimb = 0.5f;     // m of step an agent walks up
    float maxSlope = 35.0f;    // degrees; steeper ground is left out
};

struct NavBuildStats {
    int32_t polygons = 0;
    int32_t triangles = 0;  // input triangles
    double milliseconds = 0;  // the whole build, gathering the ground included; the surface times it
};

class NavMesh {
public:
    static constexpr unsigned short walkableFlag = 1;

    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Builds the mesh; nullptr with the reason in `error` when nothing walkable is there or Recast
    // or Detour refuse the input.
    static std::unique_ptr<NavMesh> build(const NavGeometry& geometry, const NavBuildSettings& settings,
                                          NavBuildStats& stats, std::string& error);

    dtNavMesh& detour() const { return *mesh_; }
    dtNavMeshQuery& query() const { return *query_; }
    int32_t polygonCount() const { return polygons_; }
    const NavBuildSettings& settings() const { return settings_; }

    // The nearest point on the mesh within `reach` (half extents) of `point`; false when none is.
    bool nearest(Vec3 point, Vec3 reach, Vec3& onMesh, uint64_t* polygon = nullptr) const;
    // Length of the shortest path between two points on the mesh; negative when there is none.
    float pathLength(Vec3 from, Vec3 to) const;

private:
    NavMesh() = default;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    int32_t polygons_ = 0;
    NavBuildSettings settings_;
};

}  // namespace th

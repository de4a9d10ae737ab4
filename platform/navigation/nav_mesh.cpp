/*
 * Turns gathered triangles into a Detour navigation mesh and answers nearest-point and path-length
 * queries on it. The build runs Recast's stages in order: triangles to voxels, voxels to walkable
 * regions, contours and polygons, then one Detour tile with a query object over it. RecastParts
 * carries the intermediate results from stage to stage and frees them on success and failure
 * alike. A stage that fails writes its reason to the caller's error string and ends the build with
 * nullptr.
 */
#include "platform/navigation/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/navigation/nav_geometry.h"

namespace th {

namespace {

// Recast's intermediate results, each freed with its own function.
struct RecastParts {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* polys = nullptr;
    rcPolyMeshDetail* detail = nullptr;
    ~RecastParts() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(polys);
        rcFreePolyMeshDetail(detail);
    }
};

// Metres become whole voxels, rounded against the agent: headroom and radius up, climb down. With
// the default settings 2.0 / 0.2 gives 10 voxels of headroom, 0.5 / 0.2 gives 2 of climb (0.4 m),
// and 0.5 / 0.75 gives 1 cell of radius (0.75 m).
rcConfig recastConfig(const NavGeometry& g, const NavBuildSettings& s) {
    rcConfig c{};
    c.cs = s.cellSize;
    c.ch = s.cellHeight;
    c.walkableSlopeAngle = s.maxSlope;
    c.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / c.ch));
    c.walkableClimb = static_cast<int>(std::floor(s.maxClimb / c.ch));
    c.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / c.cs));
    c.maxEdgeLen = static_cast<int>(12.0f / c.cs);
    c.maxSimplificationError = 1.3f;
    // Region areas count cells, so the ground they stand for grows with the cell size: at 0.75 m,
    // 64 cells are 36 square metres and 400 are 225.
    c.minRegionArea = 8 * 8;
    c.mergeRegionArea = 20 * 20;
    c.maxVertsPerPoly = 6;
    // Sparse height samples: the detail mesh's cost grows fast with them, and half a metre of error on
    // rolling ground is not seen under an actor's feet.
    c.detailSampleDist = c.cs * 16;
    c.detailSampleMaxError = 0.5f;
    rcVcopy(c.bmin, &g.boundsMin.x);
    rcVcopy(c.bmax, &g.boundsMax.x);
    rcCalcGridSize(c.bmin, c.bmax, c.cs, &c.width, &c.height);
    return c;
}

bool rasterize(rcContext& ctx, const NavGeometry& g, const rcConfig& c, RecastParts& r, std::string& error) {
    r.solid = rcAllocHeightfield();
    if (!r.solid || !rcCreateHeightfield(&ctx, *r.solid, c.width, c.height, c.bmin, c.bmax, c.cs, c.ch)) {
        error = "cannot make the voxel grid";
        return false;
    }
    const int nverts = static_cast<int>(g.vertices.size() / 3);
    const int ntris = static_cast<int>(g.triangleCount());
    // Zero is Recast's null area. The marking below raises just the gentle triangles to walkable,
    // judging by a normal that relies on the counter-clockwise winding. Steep ones stay null but
    // are still rasterized, so they stand in the way as obstacles.
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
    rcMarkWalkableTriangles(&ctx, c.walkableSlopeAngle, g.vertices.data(), nverts, g.triangles.data(), ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, g.vertices.data(), nverts, g.triangles.data(), areas.data(), ntris, *r.solid,
                              c.walkableClimb)) {
        error = "cannot rasterize the geometry";
        return false;
    }
    // The order matters: this filter makes low obstacles within climbing height walkable again,
    // and the next two take away ledges and spots without headroom, which may include some it has
    // just added.
    rcFilterLowHangingWalkableObstacles(&ctx, c.walkableClimb, *r.solid);
    rcFilterLedgeSpans(&ctx, c.walkableHeight, c.walkableClimb, *r.solid);
    rcFilterWalkableLowHeightSpans(&ctx, c.walkableHeight, *r.solid);
    return true;
}

bool partition(rcContext& ctx, const NavGeometry& g, const rcConfig& c, RecastParts& r, std::string& error) {
    r.compact = rcAllocCompactHeightfield();
    if (!r.compact || !rcBuildCompactHeightfield(&ctx, c.walkableHeight, c.walkableClimb, *r.solid, *r.compact) ||
        !rcErodeWalkableArea(&ctx, c.walkableRadius, *r.compact)) {
        error = "cannot make the walkable area";
        return false;
    }
    // Exclusions are cut out after the erosion, so no agent radius is kept clear around them, and
    // before the regions are built, since those skip null areas. The outline's second coordinate
    // is the world's z.
    for (const NavExclusion& e : g.exclusions) {
        std::vector<float> verts;
        for (Vec2 p : e.outline) verts.insert(verts.end(), {p.x, e.minY, p.y});
        rcMarkConvexPolyArea(&ctx, verts.data(), static_cast<int>(e.outline.size()), e.minY, e.maxY, RC_NULL_AREA,
                             *r.compact);
    }
    // Monotone regions: the quickest partition, and open ground needs no finer one.
    if (!rcBuildRegionsMonotone(&ctx, *r.compact, 0, c.minRegionArea, c.mergeRegionArea)) {
        error = "cannot divide the walkable area into regions";
        return false;
    }
    r.contours = rcAllocContourSet();
    r.polys = rcAllocPolyMesh();
    r.detail = rcAllocPolyMeshDetail();
    if (!r.contours || !rcBuildContours(&ctx, *r.compact, c.maxSimplificationError, c.maxEdgeLen, *r.contours) ||
        !r.polys || !rcBuildPolyMesh(&ctx, *r.contours, c.maxVertsPerPoly, *r.polys) || !r.detail ||
        !rcBuildPolyMeshDetail(&ctx, *r.polys, *r.compact, c.detailSampleDist, c.detailSampleMaxError, *r.detail)) {
        error = "cannot make polygons of the walkable area";
        return false;
    }
    return true;
}

}  // namespace

// The query points into the mesh, so it is freed first. A build that gives up half way also ends
// here with pointers still null, which Detour's free functions accept.
NavMesh::~NavMesh() {
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

std::unique_ptr<NavMesh> NavMesh::build(const NavGeometry& g, const NavBuildSettings& s, NavBuildStats& stats,
                                        std::string& error) {
    stats = {};
    stats.triangles = static_cast<int32_t>(g.triangleCount());
    if (g.triangles.empty()) {
        error = "no ground in the area";
        return nullptr;
    }
    const rcConfig c = recastConfig(g, s);
    // Tested before the voxel grid is allocated: 4096 cells each way is already some 16.8 million
    // columns. A 100 m side at 0.75 m comes to 133 cells.
    if (c.width <= 0 || c.height <= 0 || c.width > 4096 || c.height > 4096) {
        error = "the area is empty or too large for its cell size";
        return nullptr;
    }
    rcContext ctx(false);
    RecastParts r;
    if (!rasterize(ctx, g, c, r, error) || !partition(ctx, g, c, r, error)) return nullptr;
    if (r.polys->npolys == 0) {
        error = "nothing walkable in the area";
        return nullptr;
    }
    // Detour indexes a tile's corners with 16 bits and would refuse this many as well; testing
    // here gives a reason the user can act on.
    if (r.polys->nverts >= 0xffff) {
        error = "too many polygon corners for one tile; use a larger cell size";
        return nullptr;
    }
    // Recast leaves the flags at 0. They must be set before dtCreateNavMeshData, which copies them
    // into the tile.
    for (int i = 0; i < r.polys->npolys; ++i)
        if (r.polys->areas[i] == RC_WALKABLE_AREA) r.polys->flags[i] = walkableFlag;

    dtNavMeshCreateParams p{};
    p.verts = r.polys->verts;
    p.vertCount = r.polys->nverts;
    p.polys = r.polys->polys;
    p.polyAreas = r.polys->areas;
    p.polyFlags = r.polys->flags;
    p.polyCount = r.polys->npolys;
    p.nvp = r.polys->nvp;
    p.detailMeshes = r.detail->meshes;
    p.detailVerts = r.detail->verts;
    p.detailVertsCount = r.detail->nverts;
    p.detailTris = r.detail->tris;
    p.detailTriCount = r.detail->ntris;
    // These three are in metres, unlike the voxel counts of the same names in rcConfig.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.maxClimb;
    rcVcopy(p.bmin, r.polys->bmin);
    rcVcopy(p.bmax, r.polys->bmax);
    p.cs = c.cs;
    p.ch = c.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) {
        error = "Detour refused the polygons";
        return nullptr;
    }
    std::unique_ptr<NavMesh> mesh(new NavMesh());
    mesh->settings_ = s;
    mesh->mesh_ = dtAllocNavMesh();
    mesh->query_ = dtAllocNavMeshQuery();
    if (!mesh->mesh_ || !mesh->query_ || dtStatusFailed(mesh->mesh_->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);  // Detour owns the data only once the mesh holds it
        error = "Detour cannot hold the mesh";
        return nullptr;
    }
    // The node count bounds a single search. One that runs out of nodes yields a partial path,
    // which pathLength reports as no path.
    if (dtStatusFailed(mesh->query_->init(mesh->mesh_, 2048))) {
        error = "Detour cannot search the mesh";
        return nullptr;
    }
    mesh->polygons_ = r.polys->npolys;
    stats.polygons = mesh->polygons_;
    return mesh;
}

bool NavMesh::nearest(Vec3 point, Vec3 reach, Vec3& onMesh, uint64_t* polygon) const {
    dtQueryFilter filter;
    dtPolyRef ref = 0;
    float found[3];
    // To Detour, finding nothing is a success with a zero reference, so both are tested. On
    // failure the caller's outputs stay untouched.
    if (dtStatusFailed(query_->findNearestPoly(&point.x, &reach.x, &filter, &ref, found)) || !ref) return false;
    onMesh = {found[0], found[1], found[2]};
    if (polygon) *polygon = ref;
    return true;
}

float NavMesh::pathLength(Vec3 from, Vec3 to) const {
    const Vec3 reach{2, 4, 2};
    Vec3 a, b;
    uint64_t ra = 0, rb = 0;
    if (!nearest(from, reach, a, &ra) || !nearest(to, reach, b, &rb)) return -1;
    dtQueryFilter filter;
    constexpr int maxPolys = 512;
    dtPolyRef path[maxPolys];
    int count = 0;
    // Detour also succeeds with a partial path that ends at the polygon nearest the goal, so the
    // last polygon must be the goal's own. A route over more than 512 polygons is cut short and
    // fails the same test.
    if (dtStatusFailed(query_->findPath(static_cast<dtPolyRef>(ra), static_cast<dtPolyRef>(rb), &a.x, &b.x, &filter,
                                        path, &count, maxPolys)) ||
        count == 0 || path[count - 1] != static_cast<dtPolyRef>(rb))
        return -1;
    float corners[maxPolys * 3];
    int ncorners = 0;
    query_->findStraightPath(&a.x, &b.x, path, count, corners, nullptr, nullptr, &ncorners, maxPolys);
    float total = 0;
    // Sums the straight legs between corners: (0,0,0), (3,0,4), (3,0,10) give 5 + 6 = 11 m.
    for (int i = 1; i < ncorners; ++i) total += distance(Vec3{corners[i * 3 - 3], corners[i * 3 - 2], corners[i * 3 - 1]},
                                                         Vec3{corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]});
    return total;
}

}  // namespace th

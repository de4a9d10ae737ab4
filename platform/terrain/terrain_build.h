#pragma once
// Shapes a terrain's heights and surfaces from its description: the road's centreline, cut and fill
// into the land, seeded noise, ravine drops and river beds. A plain function of the description, so
// the same description always builds the same ground.
#include <vector>

#include "platform/terrain/road_path.h"
#include "platform/terrain/terrain.h"

namespace th {

struct TerrainGrid {
    int32_t columns = 0, rows = 0;
    float cellSize = 1;
    Vec3 origin{};  // grid point (0, 0), in the terrain's space
    std::vector<float> heights;
    std::vector<SurfaceKind> surfaces;
};

// `road` is the centreline in the terrain's space.
void buildTerrainGrid(const Terrain& terrain, const RoadPath& road, TerrainGrid& out);

}  // namespace th

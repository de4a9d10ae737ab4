/*
 * Splits a grid of points into blocks of cells, lists the points to draw along a block's side, and
 * turns camera distance and a detail setting into a step level. The three functions share no
 * state.
 */
#include "platform/terrain/terrain_chunks.h"

#include <algorithm>
#include <cmath>

namespace th {

std::vector<TerrainChunk> terrainChunks(int32_t columns, int32_t rows, int32_t chunkCells) {
    std::vector<TerrainChunk> chunks;
    if (columns < 2 || rows < 2 || chunkCells < 1) return chunks;
    for (int32_t z = 0; z < rows - 1; z += chunkCells)
        for (int32_t x = 0; x < columns - 1; x += chunkCells)
            chunks.push_back({x, z, std::min(x + chunkCells, columns - 1), std::min(z + chunkCells, rows - 1)});
    return chunks;
}

std::vector<int32_t> sampledPoints(int32_t from, int32_t to, int32_t step) {
    std::vector<int32_t> points;
    step = std::max(1, step);
    for (int32_t p = from; p < to; p += step) points.push_back(p);
    // Appended whatever the step, so an uneven side keeps its far edge: 0 to 30 by 8 gives 0, 8,
    // 16, 24, 30.
    points.push_back(to);
    return points;
}

int32_t terrainLod(float distance, float chunkSize, float detail, float nearChunks) {
    // Lower detail starts coarser: 0.5 halves the points everywhere.
    const float near = std::max(1.0f, chunkSize * nearChunks);
    int32_t lod = 0;
    // With `near` at 48, a distance of 100 passes 48 and 96 and gives level 2.
    for (float edge = near; distance > edge && lod < kTerrainLodCount - 1; edge *= 2) ++lod;
    if (detail < 1.0f && detail > 0.0f) lod += static_cast<int32_t>(std::round(std::log2(1.0f / detail)));
    else if (detail <= 0.0f) lod = kTerrainLodCount - 1;
    return std::clamp(lod, 0, kTerrainLodCount - 1);
}

}  // namespace th

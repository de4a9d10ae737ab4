#pragma once
// How the window edition cuts a terrain's grid into chunks and how coarsely it draws each: square
// blocks of grid cells, each drawn with every `step`-th grid point, the step growing with the chunk's
// distance from the camera. Plain arithmetic, kept apart from the drawing so it can be tested.
#include <cstdint>
#include <vector>

namespace th {

// Grid points x0..x1 and z0..z1 (inclusive) of one chunk: neighbours share their edge points.
struct TerrainChunk {
    int32_t x0 = 0, z0 = 0, x1 = 0, z1 = 0;
};

constexpr int32_t kTerrainChunkCells = 32;  // cells along each side of a full chunk
constexpr int32_t kTerrainLodCount = 4;     // steps 1, 2, 4 and 8

// Chunks covering a grid of `columns` × `rows` points; the last row and column of chunks are shorter
// when the cells do not divide evenly. None for a grid of fewer than 2 × 2 points.
std::vector<TerrainChunk> terrainChunks(int32_t columns, int32_t rows, int32_t chunkCells = kTerrainChunkCells);

// The grid points along one side of a chunk drawn every `step`: from, from + step, ... and always `to`,
// so neighbouring chunks of any step meet at their corners.
std::vector<int32_t> sampledPoints(int32_t from, int32_t to, int32_t step);

// The level of detail (0 for step 1, 1 for step 2 ...) of a chunk `distance` metres from the camera,
// for chunks `chunkSize` metres across, at `detail` (1 draws every grid point near the camera; 0.5
// every other). The finest level reaches `nearChunks` chunk sizes out, each coarser band twice as
// deep as the last. Never above kTerrainLodCount - 1.
int32_t terrainLod(float distance, float chunkSize, float detail, float nearChunks = 1.5f);

}  // namespace th

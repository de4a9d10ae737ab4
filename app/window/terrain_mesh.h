#pragma once
// A terrain's ground on the GPU: built once per terrain build into chunks, each at four levels of
// detail with skirts that hide the seams between levels, and an apron of land running from the grid's
// edge out to the horizon so the level does not end at a cliff into the sky.
#include <cstdint>
#include <vector>

#include "app/window/frame_view.h"
#include "app/window/gl_program.h"
#include "platform/core/object_id.h"
#include "platform/terrain/terrain_chunks.h"

namespace th {

class Terrain;

class TerrainMesh {
public:
    // Builds from the terrain's heights and surfaces as they stand.
    void build(const Terrain& terrain);
    bool matches(const Terrain& terrain) const;
    // Draws the chunks in view, nearest first, at the detail their distance asks for.
    void draw(const FrameView& view);
    size_t chunksDrawn() const { return drawn_; }

private:
    struct Range {
        GLsizei first = 0, count = 0;  // indices
    };
    // One level of detail: the ground, then a skirt along each edge (near, far, left, right), laid out
    // one after another so a chunk that needs every skirt draws them all in one call.
    struct Level {
        Range ground;
        std::array<Range, 4> skirts;
    };
    struct Chunk {
        Vec3 centre;
        float radius = 0;
        float halfSize = 0;
        int32_t gridX = 0, gridZ = 0;  // place among the chunks
        std::array<Level, kTerrainLodCount> lods;
    };
    void drawChunk(size_t index, int32_t lod) const;
    void addChunk(const Terrain& terrain, const TerrainChunk& chunk);
    void addLevel(const Terrain& terrain, const TerrainChunk& chunk, int32_t step, Level& level);
    void addApron(const Terrain& terrain);
    uint32_t addVertex(Vec3 p, Vec3 n, int32_t surface);

    ObjectId object_;
    uint64_t build_ = ~uint64_t{0};
    GlVertexArray vao_;
    GlBuffer vertexBuffer_, indexBuffer_;
    std::vector<float> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Chunk> chunks_;
    Range apron_;
    int32_t chunksAcross_ = 0, chunksDown_ = 0;
    std::vector<std::pair<float, size_t>> order_;  // per frame: distance, chunk
    std::vector<int32_t> lodOf_;                   // per frame: each chunk's detail, -1 when not drawn
    size_t drawn_ = 0;
};

}  // namespace th

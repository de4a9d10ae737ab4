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
    struct Chunk {
        Vec3 centre;
        float radius = 0;
        float halfSize = 0;
        std::array<Range, kTerrainLodCount> lods;
    };
    void addChunk(const Terrain& terrain, const TerrainChunk& chunk);
    void addLevel(const Terrain& terrain, const TerrainChunk& chunk, int32_t step, Range& range);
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
    std::vector<std::pair<float, size_t>> order_;  // per frame: distance, chunk
    size_t drawn_ = 0;
};

}  // namespace th

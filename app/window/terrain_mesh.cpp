/*
 * Turns a terrain's height grid into one vertex and one index buffer, then draws ranges of them
 * each frame. build() has addChunk() measure each chunk and addLevel() mesh it at every detail,
 * then addApron() surrounds the grid; all of them append to the shared vertices_ and indices_,
 * which are emptied after the upload. Only bounds and index ranges stay behind for drawing. draw()
 * settles the detail of every chunk in view in lodOf_ before drawChunk() reads its neighbours'
 * entries to pick skirts. Until build() has produced chunks, draw() does nothing.
 */
#include "app/window/terrain_mesh.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/terrain/terrain.h"

namespace th {

namespace {

// Position 3, normal 3, colour 3 with shine 1, grain weights 4. addVertex() writes this order, and
// the attribute offsets in build() and the skirt copy from float 6 on depend on it.
constexpr int kFloatsPerVertex = 14;

// Each kind of ground: its colour, how much it shines, and which channel of the grain texture it wears
// (gravel, grass, rock, mud and snow). In the order of SurfaceKind: Dry, Mud, Snow, Rock, Grass.
struct GroundLook {
    float r, g, b, shine;
    int grain;
};
constexpr GroundLook kGround[5] = {{0.56f, 0.47f, 0.35f, 0.05f, 0},
                                   {0.34f, 0.25f, 0.16f, 0.35f, 3},
                                   {0.66f, 0.69f, 0.75f, 0.2f, 3},
                                   {0.47f, 0.46f, 0.44f, 0.08f, 2},
                                   {0.33f, 0.47f, 0.2f, 0.03f, 1}};

// Slow changes of shade across the land, so a hillside is not one flat green.
float shadeAt(Vec3 p) {
    // Stays between 0.78 and 1.02. It depends on position alone, so a point shared by two chunks
    // or two levels gets the same shade in both.
    return 0.9f + 0.07f * std::sin(p.x * 0.043f + std::sin(p.z * 0.021f) * 2.0f) +
           0.05f * std::sin(p.z * 0.061f + std::sin(p.x * 0.017f) * 3.0f);
}

float heightAtPoint(const Terrain& t, int32_t x, int32_t z) {
    // Clamping lets pointNormal() ask for neighbours beyond the grid: they take the height of the
    // nearest border point.
    x = std::clamp(x, 0, t.columns() - 1);
    z = std::clamp(z, 0, t.rows() - 1);
    return t.heights()[static_cast<size_t>(z) * static_cast<size_t>(t.columns()) + static_cast<size_t>(x)];
}

Vec3 pointPosition(const Terrain& t, int32_t x, int32_t z) {
    const Vec3 o = t.gridOrigin();
    return {o.x + static_cast<float>(x) * t.cellSize, o.y + heightAtPoint(t, x, z), o.z + static_cast<float>(z) * t.cellSize};
}

// Smooth normals from the neighbouring heights, over `reach` points so a coarse level is not faceted.
Vec3 pointNormal(const Terrain& t, int32_t x, int32_t z, int32_t reach) {
    const float dx = heightAtPoint(t, x + reach, z) - heightAtPoint(t, x - reach, z);
    const float dz = heightAtPoint(t, x, z + reach) - heightAtPoint(t, x, z - reach);
    // The height differences span 2 * reach cells, hence the y term. With cells of 1 and reach 1,
    // a rise of 2 along x gives (-2, 2, 0), a normal leaning 45 degrees away from the climb.
    return normalized(Vec3{-dx, 2.0f * t.cellSize * static_cast<float>(reach), -dz});
}

int32_t surfaceAtPoint(const Terrain& t, int32_t x, int32_t z) {
    x = std::clamp(x, 0, t.columns() - 1);
    z = std::clamp(z, 0, t.rows() - 1);
    const size_t i = static_cast<size_t>(z) * static_cast<size_t>(t.columns()) + static_cast<size_t>(x);
    // Points without a stored surface count as grass, so a terrain with an empty surface list can
    // still be meshed.
    return i < t.surfaces().size() ? static_cast<int32_t>(t.surfaces()[i]) : static_cast<int32_t>(SurfaceKind::Grass);
}

}  // namespace

bool TerrainMesh::matches(const Terrain& terrain) const {
    // The build count changes the answer when the same terrain is built again, even though its
    // object id stays the same.
    return object_ == terrain.object().id() && build_ == terrain.buildCount();
}

uint32_t TerrainMesh::addVertex(Vec3 p, Vec3 n, int32_t surface) {
    // The clamp keeps an unexpected surface number inside the table of five looks.
    const GroundLook& g = kGround[std::clamp(surface, 0, 4)];
    const float shade = shadeAt(p);
    // Grass dries to straw in places; the same slow waves pick where.
    const float straw = surface == static_cast<int32_t>(SurfaceKind::Grass) ? clamp01(std::sin(p.x * 0.013f + p.z * 0.011f) * 0.8f) * 0.25f : 0.0f;
    float grain[4] = {0, 0, 0, 0};
    grain[g.grain] = 1;
    // Straw is at most 0.2, so before shading it lifts grass red from 0.33 to at most 0.38 and
    // green from 0.47 to 0.48.
    vertices_.insert(vertices_.end(), {p.x, p.y, p.z, n.x, n.y, n.z, (g.r + straw * 0.25f) * shade,
                                       (g.g + straw * 0.05f) * shade, g.b * shade, g.shine, grain[0], grain[1],
                                       grain[2], grain[3]});
    return static_cast<uint32_t>(vertices_.size() / kFloatsPerVertex - 1);
}

void TerrainMesh::build(const Terrain& terrain) {
    // Recorded before the early return below, so a terrain too small or not yet built still
    // matches and is not rebuilt every frame; with no chunks, it draws nothing.
    object_ = terrain.object().id();
    build_ = terrain.buildCount();
    vertices_.clear();
    indices_.clear();
    chunks_.clear();
    apron_ = {};
    if (!terrain.built() || terrain.columns() < 2 || terrain.rows() < 2) return;
    // Rounds up the number of cells, which is one less than the points: exactly kTerrainChunkCells
    // cells make one chunk, one cell more makes two.
    chunksAcross_ = (terrain.columns() - 2) / kTerrainChunkCells + 1;
    chunksDown_ = (terrain.rows() - 2) / kTerrainChunkCells + 1;
    for (const TerrainChunk& c : terrainChunks(terrain.columns(), terrain.rows())) addChunk(terrain, c);
    addApron(terrain);

    if (!vao_) {
        vao_ = makeGlVertexArray();
        vertexBuffer_ = makeGlBuffer();
        indexBuffer_ = makeGlBuffer();
    }
    // The vertex array must be bound before the buffers, since it records both the attribute
    // pointers and the index buffer binding that the draw calls rely on.
    glBindVertexArray(vao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(), GL_STATIC_DRAW);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(10 * sizeof(float)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(uint32_t)), indices_.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    // The GPU holds them now.
    std::vector<float>().swap(vertices_);
    // Swapping with an empty vector frees the memory, which clear() would keep. Any later change
    // to the ground therefore needs a full build().
    std::vector<uint32_t>().swap(indices_);
}

// Both end points are included, so adjoining chunks repeat their shared edge. The bounding sphere
// is centred halfway between the lowest and highest point, with 2 units of spare height.
void TerrainMesh::addChunk(const Terrain& terrain, const TerrainChunk& c) {
    Chunk chunk;
    float lo = 1e30f, hi = -1e30f;
    for (int32_t z = c.z0; z <= c.z1; ++z)
        for (int32_t x = c.x0; x <= c.x1; ++x) {
            const float h = heightAtPoint(terrain, x, z);
            lo = std::min(lo, h);
            hi = std::max(hi, h);
        }
    const Vec3 a = pointPosition(terrain, c.x0, c.z0), b = pointPosition(terrain, c.x1, c.z1);
    const Vec3 o = terrain.gridOrigin();
    chunk.centre = {(a.x + b.x) * 0.5f, o.y + (lo + hi) * 0.5f, (a.z + b.z) * 0.5f};
    chunk.halfSize = std::max(b.x - a.x, b.z - a.z) * 0.5f;
    chunk.radius = length(Vec3{(b.x - a.x) * 0.5f, (hi - lo) * 0.5f + 2.0f, (b.z - a.z) * 0.5f});
    chunk.gridX = c.x0 / kTerrainChunkCells;
    chunk.gridZ = c.z0 / kTerrainChunkCells;
    // The step between points doubles with each level: 1, 2, 4, 8.
    for (int32_t lod = 0; lod < kTerrainLodCount; ++lod) addLevel(terrain, c, 1 << lod, chunk.lods[static_cast<size_t>(lod)]);
    chunks_.push_back(chunk);
}

// Lays out the ground and then the four skirts, back to back in the index buffer. Normals are
// taken from the terrain rather than from the chunk, so chunks at the same level agree along their
// shared edge.
void TerrainMesh::addLevel(const Terrain& terrain, const TerrainChunk& c, int32_t step, Level& level) {
    const std::vector<int32_t> xs = sampledPoints(c.x0, c.x1, step), zs = sampledPoints(c.z0, c.z1, step);
    const uint32_t first = static_cast<uint32_t>(vertices_.size() / kFloatsPerVertex);
    const uint32_t across = static_cast<uint32_t>(xs.size());
    for (int32_t z : zs)
        for (int32_t x : xs) addVertex(pointPosition(terrain, x, z), pointNormal(terrain, x, z, std::max(1, step / 2)), surfaceAtPoint(terrain, x, z));
    level.ground.first = static_cast<GLsizei>(indices_.size());
    for (uint32_t j = 0; j + 1 < zs.size(); ++j)
        for (uint32_t i = 0; i + 1 < across; ++i) {
            // a and d lie on this row, b and cc on the next one in z. Both triangles wind so that
            // their front faces up.
            const uint32_t a = first + j * across + i, b = a + across, cc = b + 1, d = a + 1;
            indices_.insert(indices_.end(), {a, b, d, b, cc, d});
        }
    level.ground.count = static_cast<GLsizei>(indices_.size()) - level.ground.first;
    // Skirts: each edge hangs a strip down, deep enough to cover the step to a coarser neighbour.
    const float depth = 0.6f + static_cast<float>(step) * terrain.cellSize * 0.35f;
    // Walks `count` edge vertices from `start`, `stride` apart: 1 follows a row, `across` follows
    // a column. Each segment adds two lowered vertices of its own and keeps the top's normals, so
    // it is lit like the ground above it.
    auto skirt = [&](uint32_t start, uint32_t stride, uint32_t count, Range& range) {
        range.first = static_cast<GLsizei>(indices_.size());
        for (uint32_t k = 0; k + 1 < count; ++k) {
            const uint32_t top0 = start + k * stride, top1 = top0 + stride;
            const float* v0 = &vertices_[top0 * kFloatsPerVertex];
            const float* v1 = &vertices_[top1 * kFloatsPerVertex];
            const Vec3 n0{v0[3], v0[4], v0[5]}, n1{v1[3], v1[4], v1[5]};
            // Copied out before addVertex() runs, because growing vertices_ may move its storage
            // and leave v0 and v1 dangling. The look is copied by index below for the same reason.
            const Vec3 p0{v0[0], v0[1] - depth, v0[2]}, p1{v1[0], v1[1] - depth, v1[2]};
            const uint32_t s0 = addVertex(p0, n0, surfaceAtPoint(terrain, c.x0, c.z0));
            const uint32_t s1 = addVertex(p1, n1, surfaceAtPoint(terrain, c.x0, c.z0));
            // Copy the top's look so the skirt wears the same ground.
            for (int q = 6; q < kFloatsPerVertex; ++q) {
                vertices_[s0 * kFloatsPerVertex + static_cast<uint32_t>(q)] = vertices_[top0 * kFloatsPerVertex + static_cast<uint32_t>(q)];
                vertices_[s1 * kFloatsPerVertex + static_cast<uint32_t>(q)] = vertices_[top1 * kFloatsPerVertex + static_cast<uint32_t>(q)];
            }
            indices_.insert(indices_.end(), {top0, top1, s0, top1, s1, s0});
        }
        range.count = static_cast<GLsizei>(indices_.size()) - range.first;
    };
    const uint32_t rows = static_cast<uint32_t>(zs.size());
    // The order near, far, left, right must match kStep in drawChunk(), and skirts[3] must stay
    // last for its single-call path.
    skirt(first, 1, across, level.skirts[0]);                        // near edge (z0)
    skirt(first + (rows - 1) * across, 1, across, level.skirts[1]);  // far edge (z1)
    skirt(first, across, rows, level.skirts[2]);                     // left edge (x0)
    skirt(first + across - 1, across, rows, level.skirts[3]);        // right edge (x1)
}

// Rings around the grid's edge: the first 150 m out eases the edge heights towards their mean, the
// second runs level to 2 km, where the fog has long taken over.
void TerrainMesh::addApron(const Terrain& terrain) {
    const int32_t cols = terrain.columns(), rows = terrain.rows();
    std::vector<std::pair<int32_t, int32_t>> border;
    const int32_t stride = 4;
    // Four runs go once round the border, each starting at its own corner and stopping short of
    // the next. With 10 columns the first takes x = 0, 4, 8 and the second begins at 9, so all
    // four corners are in and no point appears twice.
    for (int32_t x = 0; x < cols - 1; x += stride) border.push_back({x, 0});
    for (int32_t z = 0; z < rows - 1; z += stride) border.push_back({cols - 1, z});
    for (int32_t x = cols - 1; x > 0; x -= stride) border.push_back({x, rows - 1});
    for (int32_t z = rows - 1; z > 0; z -= stride) border.push_back({0, z});
    float mean = 0;
    for (auto [x, z] : border) mean += heightAtPoint(terrain, x, z);
    mean /= static_cast<float>(border.size());
    const Vec3 o = terrain.gridOrigin();
    const Vec3 centre = pointPosition(terrain, cols / 2, rows / 2);
    const uint32_t first = static_cast<uint32_t>(vertices_.size() / kFloatsPerVertex);
    for (auto [x, z] : border) {
        const Vec3 p = pointPosition(terrain, x, z);
        // Outwards from the nearest sides: corners go diagonally.
        Vec3 out{x == 0 ? -1.0f : (x == cols - 1 ? 1.0f : 0.0f), 0, z == 0 ? -1.0f : (z == rows - 1 ? 1.0f : 0.0f)};
        if (length(out) < 0.5f) out = normalized(Vec3{p.x - centre.x, 0, p.z - centre.z});
        out = normalized(out);
        int32_t land = surfaceAtPoint(terrain, x, z);
        // A border point's ground is carried all the way out, so a dry or muddy patch at the edge
        // would become a streak to the horizon; the terrain's general surface takes its place.
        if (land == static_cast<int32_t>(SurfaceKind::Dry) || land == static_cast<int32_t>(SurfaceKind::Mud))
            land = static_cast<int32_t>(terrain.land.surface);
        const Vec3 mid = p + out * 150.0f;
        const Vec3 far = p + out * 2000.0f;
        // Position and normal equal those of the finest ground level here, so the join is lit
        // alike.
        addVertex(p, pointNormal(terrain, x, z, 1), land);
        // Works out as the origin plus 0.7 of the mean and 0.3 of the edge height: with a mean of
        // 10 and an edge at 20, the middle ring sits at 13. The far ring is 4 below the mean.
        addVertex({mid.x, o.y + mean * 0.7f + p.y * 0.3f - o.y * 0.3f, mid.z}, {0, 1, 0}, land);
        addVertex({far.x, o.y + mean - 4.0f, far.z}, {0, 1, 0}, land);
    }
    apron_.first = static_cast<GLsizei>(indices_.size());
    const uint32_t n = static_cast<uint32_t>(border.size());
    for (uint32_t k = 0; k < n; ++k) {
        // Each border point owns three vertices in a row: edge, middle, far. The modulo joins the
        // last point to the first and closes the ring.
        const uint32_t a = first + k * 3, b = first + ((k + 1) % n) * 3;
        indices_.insert(indices_.end(), {a, a + 1, b, b, a + 1, b + 1, a + 1, a + 2, b + 1, b + 1, a + 2, b + 2});
    }
    apron_.count = static_cast<GLsizei>(indices_.size()) - apron_.first;
}

// `first` counts indices and is turned into a byte offset here. The mesh's vertex array must be
// bound, and empty ranges are skipped.
void drawRange(GLsizei first, GLsizei count) {
    if (count > 0)
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<const void*>(static_cast<size_t>(first) * sizeof(uint32_t)));
}

// A skirt hides the crack towards a neighbour drawn coarser or finer; beside one at the same detail the
// edges meet exactly, and beside one out of view there is nothing to see. The grid's own border keeps
// its skirts, where the apron joins it.
void TerrainMesh::drawChunk(size_t index, int32_t lod) const {
    const Chunk& c = chunks_[index];
    const Level& level = c.lods[static_cast<size_t>(lod)];
    constexpr int32_t kStep[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    std::array<bool, 4> needed{};
    bool all = true;
    for (size_t e = 0; e < 4; ++e) {
        const int32_t nx = c.gridX + kStep[e][0], nz = c.gridZ + kStep[e][1];
        if (nx < 0 || nz < 0 || nx >= chunksAcross_ || nz >= chunksDown_) {
            needed[e] = true;
        } else {
            const int32_t other = lodOf_[static_cast<size_t>(nz) * static_cast<size_t>(chunksAcross_) + static_cast<size_t>(nx)];
            // -1 marks a neighbour out of view.
            needed[e] = other >= 0 && other != lod;
        }
        all = all && needed[e];
    }
    if (all) {
        const Range& last = level.skirts[3];
        // One range from the start of the ground to the end of the last skirt, possible because
        // addLevel() leaves no gap between them.
        drawRange(level.ground.first, last.first + last.count - level.ground.first);
        return;
    }
    drawRange(level.ground.first, level.ground.count);
    for (size_t e = 0; e < 4; ++e)
        if (needed[e]) drawRange(level.skirts[e].first, level.skirts[e].count);
}

void TerrainMesh::draw(const FrameView& view) {
    drawn_ = 0;
    if (!vao_ || chunks_.empty()) return;
    order_.clear();
    lodOf_.assign(chunks_.size(), -1);
    for (size_t i = 0; i < chunks_.size(); ++i) {
        const Chunk& c = chunks_[i];
        if (!view.frustum.sphereVisible(c.centre, c.radius)) continue;
        const Vec3 d = c.centre - view.cameraPosition;
        // Horizontal distance to the chunk's square footprint, zero when the camera is above it;
        // height counts a quarter. An offset of (100, 40, 30) with a half size of 32 gives 68 + 10
        // = 78.
        const float across = std::max(0.0f, std::max(std::fabs(d.x), std::fabs(d.z)) - c.halfSize);
        const float dist = across + std::fabs(d.y) * 0.25f;
        order_.push_back({dist, i});
        lodOf_[i] = terrainLod(dist, c.halfSize * 2, view.quality.terrainDetail, view.quality.terrainNear);
    }
    // Nearest first, so the near ground hides what lies behind it before it is shaded.
    std::sort(order_.begin(), order_.end());
    glBindVertexArray(vao_.get());
    // A separate pass, because drawChunk() needs the levels of neighbours that come later in the
    // list. lodOf_ is looked up by grid place there but filled by chunk index, so the chunks must
    // be stored row by row, x running fastest.
    for (auto [dist, i] : order_) {
        drawChunk(i, lodOf_[i]);
        ++drawn_;
    }
    // Drawn even when no chunk is in view, and not counted in drawn_.
    drawRange(apron_.first, apron_.count);
    glBindVertexArray(0);
}

}  // namespace th

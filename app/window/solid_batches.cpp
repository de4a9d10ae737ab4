/*
 * Draws the world's simple shapes with instancing, one batch for each shape and level of detail.
 * init() builds the meshes; collect() then sorts the frame's renderers into four runs per batch
 * and uploads them as one buffer, in the order unseen casters, seen casters, other opaque ones,
 * see-through ones. That order lets the shadow pass and the opaque pass each draw one continuous
 * range, with the seen casters shared by both. collect() must therefore run before the draws, and
 * drawOpaque() before drawSeeThrough(), since it restarts the count of drawn instances.
 */
#include "app/window/solid_batches.h"

#include <algorithm>
#include <cstdint>

#include "app/window/world_lighting.h"
#include "app/window/world_shaders.h"
#include "platform/core/scene_object.h"
#include "platform/visual/mesh_renderer.h"
#include "platform/visual/unit_shapes.h"

namespace th {

namespace {

// Six groups of four floats, 96 bytes, matching attributes 3 to 8; appendInstance() has to write
// exactly this many.
constexpr GLsizei kStride = 24 * sizeof(float);

void appendInstance(std::vector<float>& out, const Mat4& m, const MeshRenderer& r) {
    // The rows of the affine part: the shader rebuilds the matrix from them.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) out.push_back(m.at(row, col));
    out.insert(out.end(), {r.color.r, r.color.g, r.color.b, r.color.a});
    // The closing 1 here and the two zeros below only fill their groups up to four floats.
    out.insert(out.end(), {r.emissionColor.r, r.emissionColor.g, r.emissionColor.b, 1});
    out.insert(out.end(), {r.textureOffset.x, r.textureOffset.y, 0, 0});
}

// The largest axis keeps the bounding sphere big enough under uneven scale, and the absolute value
// does the same for mirrored objects.
float largestScale(Vec3 s) { return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}); }

}  // namespace

bool SolidBatches::init(const RenderQuality& quality, std::string& error) {
    if (!lit_.build("solid", kSolidVertexShader, kSolidFragmentShader, error)) return false;
    if (!shadow_.build("solid shadow", kSolidShadowVertexShader, kShadowFragmentShader, error)) return false;
    // Zero switches the far level off in collect() when it would have no fewer segments than the
    // near one.
    farFactor_ = quality.farSolidSegments < quality.solidSegments ? quality.farSolidDistance : 0;
    for (int k = 0; k < kShapes; ++k) {
        const auto kind = static_cast<MeshShapeKind>(k);
        build(batches_[static_cast<size_t>(k * kLevels)], kind, quality.solidSegments);
        build(batches_[static_cast<size_t>(k * kLevels + 1)], kind, quality.farSolidSegments);
    }
    glBindVertexArray(0);
    return true;
}

void SolidBatches::build(Batch& b, MeshShapeKind kind, int segments) {
    const ShapeMesh mesh = unitShapeMesh(kind, segments);
    b.boundRadius = mesh.boundRadius;
    b.plane = kind == MeshShapeKind::Plane;
    b.indexCount = static_cast<GLsizei>(mesh.indices.size());
    b.vao = makeGlVertexArray();
    b.vertices = makeGlBuffer();
    b.indices = makeGlBuffer();
    b.instances = makeGlBuffer();
    glBindVertexArray(b.vao.get());
    glBindBuffer(GL_ARRAY_BUFFER, b.vertices.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(ShapeVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ShapeVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(ShapeVertex),
                          reinterpret_cast<const void*>(offsetof(ShapeVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(ShapeVertex),
                          reinterpret_cast<const void*>(offsetof(ShapeVertex, uv)));
    // The vertex array records this binding, so it must be bound first; drawRange() then needs no
    // index buffer of its own.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indices.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, b.instances.get());
    for (GLuint a = 3; a <= 8; ++a) {
        glEnableVertexAttribArray(a);
        // A divisor of 1 moves these attributes on once per instance instead of once per vertex.
        glVertexAttribDivisor(a, 1);
    }
    pointInstances(b, 0);
}

void SolidBatches::collect(const std::vector<const MeshRenderer*>& solids, const FrameView& view, Vec3 shadowCentre,
                           float shadowRadius) {
    for (Batch& b : batches_) {
        b.casters.clear();
        b.seenCasters.clear();
        b.opaque.clear();
        b.seeThrough.clear();
    }
    for (const MeshRenderer* r : solids) {
        const size_t kind = static_cast<size_t>(r->shape);
        // Also keeps a shape value outside the known range from indexing past the batches.
        if (kind >= static_cast<size_t>(kShapes)) continue;
        const SceneObject& o = r->object();
        const Vec3 p = o.position();
        const Vec3 s = o.lossyScale();
        const float radius = batches_[kind * kLevels].boundRadius * largestScale(s);
        const bool round = r->shape == MeshShapeKind::Sphere || r->shape == MeshShapeKind::Capsule ||
                           r->shape == MeshShapeKind::Cylinder;
        // Only round shapes have a coarser level worth using. The switch scales with size: with a
        // factor of 30, a radius of 0.5 changes beyond 15 units and a radius of 2 beyond 60.
        const bool far = round && farFactor_ > 0 && distance(p, view.cameraPosition) > radius * farFactor_;
        Batch& b = batches_[kind * kLevels + (far ? 1 : 0)];
        const bool seen = view.frustum.sphereVisible(p, radius);
        // Nearly opaque objects alone cast. Adding the object's radius keeps those whose centre is
        // outside the shadow sphere but whose edge reaches into it.
        const bool casts = shadowRadius > 0 && r->color.a > 0.99f && distance(p, shadowCentre) < shadowRadius + radius;
        if (!seen && !casts) continue;
        const Mat4 m = trsMatrix(p, o.rotation(), s);
        // Each object lands in exactly one run. One outside the view is kept only for its shadow,
        // so it stays out of the runs the lit passes draw.
        if (!seen) appendInstance(b.casters, m, *r);
        else if (casts) appendInstance(b.seenCasters, m, *r);
        else if (r->color.a > 0.99f) appendInstance(b.opaque, m, *r);
        else appendInstance(b.seeThrough, m, *r);
    }
    for (Batch& b : batches_) upload(b);
}

void SolidBatches::upload(Batch& b) {
    b.packed.clear();
    b.packed.insert(b.packed.end(), b.casters.begin(), b.casters.end());
    b.packed.insert(b.packed.end(), b.seenCasters.begin(), b.seenCasters.end());
    b.packed.insert(b.packed.end(), b.opaque.begin(), b.opaque.end());
    b.packed.insert(b.packed.end(), b.seeThrough.begin(), b.seeThrough.end());
    // An empty batch keeps its old buffer contents, which is harmless because the draw counts come
    // from the runs and are zero.
    if (b.packed.empty()) return;
    const size_t count = b.packed.size() / kFloatsPerInstance;
    glBindBuffer(GL_ARRAY_BUFFER, b.instances.get());
    if (count > b.capacity) {
        // Grows by half again to avoid reallocating each time a few objects appear: 100 instances
        // reserve 150, while 10 reserve the minimum of 64.
        b.capacity = std::max(count + count / 2, size_t{64});
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.capacity * kStride), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphaned, so the driver need not wait for last frame's draws.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.capacity * kStride), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(b.packed.size() * sizeof(float)), b.packed.data());
}

// OpenGL 3.3 has no base instance: the instance attributes are pointed at the run to draw.
void SolidBatches::pointInstances(Batch& b, size_t firstInstance) const {
    // glVertexAttribPointer takes the buffer bound here and writes into the bound vertex array, so
    // the caller must bind the batch's own array first.
    glBindBuffer(GL_ARRAY_BUFFER, b.instances.get());
    // Starting at instance 10 gives a base of 960 bytes, so attribute 5 begins at 992.
    const size_t base = firstInstance * kStride;
    for (GLuint a = 3; a <= 8; ++a)
        glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<const void*>(base + (a - 3) * 16));
}

void SolidBatches::drawRange(Batch& b, size_t first, size_t count) const {
    if (count == 0) return;
    glBindVertexArray(b.vao.get());
    pointInstances(b, first);
    glDrawElementsInstanced(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
}

void SolidBatches::drawShadowCasters(const Mat4& lightViewProjection) {
    shadow_.use();
    shadow_.set("uViewProj", lightViewProjection);
    for (Batch& b : batches_) {
        // Both caster runs lie at the front of the buffer, so one range from 0 covers them.
        const size_t n = (b.casters.size() + b.seenCasters.size()) / kFloatsPerInstance;
        drawRange(b, 0, n);
    }
    glBindVertexArray(0);
}

void SolidBatches::drawLit(const FrameView& view, const WorldLighting& lighting, GLuint detailTexture, bool seeThrough) {
    lit_.use();
    lit_.set("uViewProj", view.viewProjection);
    lighting.apply(lit_, view);
    lit_.set("uDetail", 0);
    lit_.set("uDetailOn", detailTexture ? 1.0f : 0.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, detailTexture);
    for (Batch& b : batches_) {
        // A plane has one side; seen from below it is drawn all the same.
        if (b.plane)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        // With 3 unseen casters, 5 seen ones, 2 other opaque and 4 see-through instances, the
        // shadow pass draws 0 to 7, the opaque pass 3 to 9 and the see-through pass 10 to 13.
        const size_t casters = b.casters.size() / kFloatsPerInstance;
        const size_t opaque = (b.seenCasters.size() + b.opaque.size()) / kFloatsPerInstance;
        if (seeThrough)
            drawRange(b, casters + opaque, b.seeThrough.size() / kFloatsPerInstance);
        else
            drawRange(b, casters, opaque);
        // Adds up over both lit passes; unseen casters are not counted.
        drawn_ += seeThrough ? b.seeThrough.size() / kFloatsPerInstance : opaque;
    }
    glBindVertexArray(0);
}

void SolidBatches::drawOpaque(const FrameView& view, const WorldLighting& lighting, GLuint detailTexture) {
    drawn_ = 0;
    drawLit(view, lighting, detailTexture, false);
}

void SolidBatches::drawSeeThrough(const FrameView& view, const WorldLighting& lighting, GLuint detailTexture) {
    drawLit(view, lighting, detailTexture, true);
}

}  // namespace th

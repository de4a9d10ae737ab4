/*
 * Packs the visible sprites into one instance buffer and draws them all with a single instanced
 * call. init() must succeed first: it builds the program and records in vao_ a fixed two-triangle
 * quad plus three per-sprite attributes. Each draw() then refills packed_ and the buffer behind
 * those attributes, so nothing has to be pointed again. Sprites are drawn in the order given, with
 * the blend and depth state the caller left.
 */
#include "app/window/sprite_batch.h"

#include <algorithm>
#include <cmath>

#include "app/window/world_shaders.h"
#include "platform/core/scene_object.h"
#include "platform/visual/sprite_renderer.h"

namespace th {

namespace {

// Three vec4s per sprite: position, half sizes and colour, with the first two padded by zeros.
constexpr int kFloatsPerSprite = 12;
constexpr GLsizei kStride = kFloatsPerSprite * sizeof(float);

}  // namespace

bool SpriteBatch::init(std::string& error) {
    if (!program_.build("sprite", kSpriteVertexShader, kSpriteFragmentShader, error)) return false;
    vao_ = makeGlVertexArray();
    corners_ = makeGlBuffer();
    instances_ = makeGlBuffer();
    glBindVertexArray(vao_.get());
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glBindBuffer(GL_ARRAY_BUFFER, corners_.get());
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, instances_.get());
    for (GLuint a = 1; a <= 3; ++a) {
        glEnableVertexAttribArray(a);
        // Divisor 1 steps these attributes once per sprite, while attribute 0 steps per corner.
        // Their byte offsets are 0, 16 and 32.
        glVertexAttribDivisor(a, 1);
        glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<const void*>((a - 1) * 16));
    }
    glBindVertexArray(0);
    return true;
}

void SpriteBatch::draw(const std::vector<const SpriteRenderer*>& sprites, const FrameView& view) {
    packed_.clear();
    for (const SpriteRenderer* s : sprites) {
        const SceneObject& o = s->object();
        const Vec3 p = o.position();
        const Vec3 scale = o.lossyScale();
        const float hx = std::fabs(scale.x) * 0.5f, hy = std::fabs(scale.y) * 0.5f;
        // A square's corner lies about 1.41 half sizes from its centre, so 1.5 times the larger
        // half size covers the quad at any turn.
        if (s->color.a <= 0 || !view.frustum.sphereVisible(p, std::max(hx, hy) * 1.5f)) continue;
        packed_.insert(packed_.end(), {p.x, p.y, p.z, 0, hx, hy, 0, 0, s->color.r, s->color.g, s->color.b, s->color.a});
    }
    if (packed_.empty()) return;
    const size_t count = packed_.size() / kFloatsPerSprite;
    glBindBuffer(GL_ARRAY_BUFFER, instances_.get());
    // Room for twice the need avoids growing often: 3 sprites reserve 16, 20 reserve 40.
    if (count > capacity_) capacity_ = std::max(count * 2, size_t{16});
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * kStride), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(packed_.size() * sizeof(float)), packed_.data());

    program_.use();
    program_.set("uViewProj", view.viewProjection);
    program_.set("uRight", view.cameraRotation * Vec3{1, 0, 0});
    program_.set("uUp", view.cameraRotation * Vec3{0, 1, 0});
    program_.set("uCameraPos", view.cameraPosition);
    program_.set("uFogColor", Vec3{view.fogColor.r, view.fogColor.g, view.fogColor.b});
    program_.set("uFogDensity", view.fogDensity);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(vao_.get());
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(count));
    glBindVertexArray(0);
}

}  // namespace th

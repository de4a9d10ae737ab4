/*
 * Turns UiQuads into vertices and draws them with OpenGL in the order they were added, so that
 * later quads blend over earlier ones. init must succeed first, with a GL context current; a frame
 * then runs begin, the add and rect calls, and flush. Shape and style parameters travel in the
 * vertices, so quads that differ in them can still share a draw call, and a change of shader is
 * what ends one. The vertex list is emptied by both begin and flush, while the GL buffers are kept
 * and only grow.
 */
#include "app/window/ui_batch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace th {

namespace {

// Layout units become clip coordinates here: with a layout 1280 wide, x = 0 gives -1, 640 gives 0
// and 1280 gives 1. Y is not flipped, as it points up in both.
const char* const kVertex = R"(#version 330 core
layout(location = 0) in vec4 aPosLocal;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec4 aShape;
layout(location = 3) in vec4 aStyle;
uniform vec2 uLayout;
out vec2 vLocal;
out vec4 vColor;
out vec4 vShape;
out vec4 vStyle;
void main() {
    vLocal = aPosLocal.zw;
    vColor = aColor;
    vShape = aShape;
    vStyle = aStyle;
    gl_Position = vec4(aPosLocal.xy / uLayout * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Three fragment shaders, so that each pixel pays only for its own shape: the software renderer runs
// every branch of a shader for every pixel.
const char* const kFlatFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// A texel of 0.502 lies on the glyph's edge. Higher values make d negative, which is inside, and a
// positive growth in vStyle.z lowers d everywhere, so the glyph gets fatter.
const char* const kGlyphFragment = R"(#version 330 core
in vec2 vLocal;
in vec4 vColor;
in vec4 vStyle;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
    float d = -((texture(uAtlas, vLocal).r - 0.502) * vStyle.y + vStyle.z);
    float aa = max(fwidth(d), 1e-4) * 0.5 + vStyle.w;
    fragColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(-aa, aa, d)));
}
)";

// Ordinary literals in a macro, so the compiler joins them to the raw string that follows. The
// #version line has to open a shader, which is why this head comes before each body.
#define TH_UI_SHAPE_HEAD                                                   \
    "#version 330 core\n"                                                  \
    "in vec2 vLocal;\n"                                                    \
    "in vec4 vColor;\n"                                                    \
    "in vec4 vShape;\n"                                                    \
    "in vec4 vStyle;\n"                                                    \
    "out vec4 fragColor;\n"                                                \
    /* Coverage of the inside (d < 0) of a distance, smoothed over a pixel plus `soft`. */ \
    "float inside(float d, float soft) {\n"                                \
    "    float aa = max(fwidth(d), 1e-4) * 0.5 + soft;\n"                  \
    "    return 1.0 - smoothstep(-aa, aa, d);\n"                           \
    "}\n"

// roundBox gives the distance to the outline, negative inside. With half size (50, 20) and radius
// 10, the point (50, 0) gives q = (10, -10), so 10 + 0 - 10 = 0: on the edge. Adding the border
// width moves that edge inwards, which separates the border from the face.
const char* const kBoxFragment = TH_UI_SHAPE_HEAD R"(
float roundBox(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
    vec4 c = vColor;
    float d = roundBox(vLocal, vShape.xy, vShape.z);
    float a = inside(d, vStyle.w);
    if (vShape.w > 0.0) {
        float inner = inside(d + vShape.w, 0.0);
        // A negative shade draws the border alone.
        if (vStyle.y < 0.0) c.a *= 1.0 - inner;
        else c.rgb = mix(c.rgb * vStyle.y, c.rgb, inner);
    }
    c.rgb *= 1.0 + vStyle.z * vLocal.y / max(vShape.y, 1e-3);
    fragColor = vec4(c.rgb, c.a * a);
}
)";

// The distance is taken from the middle line of the band: with outer radius 10 and thickness 2
// that line is at 9, so a pixel at 10 gives |1| - 1 = 0, the edge.
const char* const kRingFragment = TH_UI_SHAPE_HEAD R"(
void main() {
    float d = abs(length(vLocal) - (vShape.z - vShape.w * 0.5)) - vShape.w * 0.5;
    fragColor = vec4(vColor.rgb, vColor.a * inside(d, 0.0));
}
)";

// A part of a ring, fading towards its tail: the only shape that needs the angle of each pixel.
const char* const kArcFragment = TH_UI_SHAPE_HEAD R"(
void main() {
    float d = abs(length(vLocal) - (vShape.z - vShape.w * 0.5)) - vShape.w * 0.5;
    float along = mod(atan(vLocal.y, vLocal.x) - vStyle.y, 6.2831853);
    float a = inside(d, 0.0) * (along <= vStyle.z ? mix(vStyle.w, 1.0, along / vStyle.z) : 0.0);
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

Vec2 turned(Vec2 p, Vec2 pivot, float c, float s) {
    const Vec2 d = p - pivot;
    return {pivot.x + d.x * c - d.y * s, pivot.y + d.x * s + d.y * c};
}

}  // namespace

// The order of the programs is the numbering programFor returns and flush indexes by, so the two
// must change together.
bool UiBatch::init(std::string& error) {
    if (!programs_[0].build("ui flat", kVertex, kFlatFragment, error) || !programs_[1].build("ui glyph", kVertex, kGlyphFragment, error) ||
        !programs_[2].build("ui box", kVertex, kBoxFragment, error) || !programs_[3].build("ui ring", kVertex, kRingFragment, error) ||
        !programs_[4].build("ui arc", kVertex, kArcFragment, error))
        return false;
    vao_ = makeGlVertexArray();
    vbo_ = makeGlBuffer();
    ibo_ = makeGlBuffer();
    glBindVertexArray(vao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, vbo_.get());
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    const auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, r)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, shape)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, style)));
    // The vertex array remembers this binding, so the index buffer must be bound while the array
    // still is. flush then needs to bind just the array to draw.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_.get());
    glBindVertexArray(0);
    vertices_.reserve(4096);
    return true;
}

void UiBatch::begin(Vec2 layoutSize, GLuint atlas) {
    vertices_.clear();
    layout_ = layoutSize;
    atlas_ = atlas;
}

// The shape was stored as a float, so half is added before truncating to land on the right
// integer. style[2] is the arc length; a Ring that leaves it at 0 therefore counts as an arc, not
// as a whole ring.
int UiBatch::programFor(const Vertex& v) {
    const int kind = static_cast<int>(v.style[0] + 0.5f);
    if (kind != static_cast<int>(UiShape::Ring)) return std::clamp(kind, 0, 2);
    return v.style[2] < kWholeTurn ? 4 : 3;
}

void UiBatch::add(const UiQuad& q) {
    // A ring's quad is mostly its empty middle: the square inside the hole is left out, so those pixels
    // are not shaded only to come out clear.
    const float hole = (q.shapeParams[2] - q.shapeParams[3] - 1.0f) * 0.7071f;
    const Vec2 extent = q.localMax - q.localMin;
    // Worth four quads only when the hole is large: radius 100 and thickness 10 give a hole of
    // about 62.9, above a quarter of a quad 203 wide. The tests for zero extent guard the
    // divisions in addHollow.
    if (q.shape == UiShape::Ring && hole > 0.25f * std::fabs(extent.x) && extent.x != 0 && extent.y != 0) {
        addHollow(q, hole);
        return;
    }
    addQuad(q);
}

// Cuts the quad into full-width strips below and above the hole and two sides between them,
// without overlap, since a translucent ring would show doubled pixels. It relies on the ring's
// centre being local (0, 0). The pieces keep the angle and pivot, so they turn as one.
void UiBatch::addHollow(const UiQuad& q, float hole) {
    const Vec2 lo = q.localMin, hi = q.localMax;
    const auto toScreen = [&](Vec2 l) {
        return Vec2{q.min.x + (l.x - lo.x) / (hi.x - lo.x) * (q.max.x - q.min.x),
                    q.min.y + (l.y - lo.y) / (hi.y - lo.y) * (q.max.y - q.min.y)};
    };
    const Vec2 parts[4][2] = {{{lo.x, lo.y}, {hi.x, -hole}},
                              {{lo.x, hole}, {hi.x, hi.y}},
                              {{lo.x, -hole}, {-hole, hole}},
                              {{hole, -hole}, {hi.x, hole}}};
    for (const auto& part : parts) {
        UiQuad piece = q;
        piece.localMin = part[0];
        piece.localMax = part[1];
        piece.min = toScreen(part[0]);
        piece.max = toScreen(part[1]);
        addQuad(piece);
    }
}

// Corners run from bottom left to bottom right, top right and top left; flush's index pattern and
// the bottom and top colours depend on that order. Only the screen corners are turned, not the
// local ones, so the shape turns with its quad.
void UiBatch::addQuad(const UiQuad& q) {
    const float c = std::cos(q.angle), s = std::sin(q.angle);
    const Vec2 corners[4] = {{q.min.x, q.min.y}, {q.max.x, q.min.y}, {q.max.x, q.max.y}, {q.min.x, q.max.y}};
    const Vec2 locals[4] = {{q.localMin.x, q.localMin.y}, {q.localMax.x, q.localMin.y}, {q.localMax.x, q.localMax.y}, {q.localMin.x, q.localMax.y}};
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = q.angle != 0 ? turned(corners[i], q.pivot, c, s) : corners[i];
        const Color& col = i < 2 ? q.bottom : q.top;
        vertices_.push_back({p.x, p.y, locals[i].x, locals[i].y, col.r, col.g, col.b, col.a,
                             {q.shapeParams[0], q.shapeParams[1], q.shapeParams[2], q.shapeParams[3]},
                             {static_cast<float>(q.shape), q.styleParams[0], q.styleParams[1], q.styleParams[2]}});
    }
}

void UiBatch::rect(Vec2 min, Vec2 max, Color bottom, Color top) {
    UiQuad q;
    q.min = min;
    q.max = max;
    q.bottom = bottom;
    q.top = top;
    add(q);
}

void UiBatch::flush() {
    const size_t quads = quadCount();
    if (quads == 0) return;
    glBindVertexArray(vao_.get());
    // The indices are the same whatever the quads hold, so they are written again only on growth.
    // Going from 100 quads to 120 makes room for 200, which spares the next small increases.
    if (quads > indexCapacity_) {
        indexCapacity_ = std::max<size_t>(quads, indexCapacity_ * 2);
        std::vector<uint32_t> indices;
        indices.reserve(indexCapacity_ * 6);
        for (uint32_t i = 0; i < indexCapacity_; ++i)
            for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(i * 4 + k);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_.get());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo_.get());
    const size_t bytes = vertices_.size() * sizeof(Vertex);
    if (bytes > vertexCapacity_) vertexCapacity_ = std::max(bytes, vertexCapacity_ * 2);
    // A fresh store each time, so the driver need not wait for the frame before that still reads it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    // Uniforms belong to a program, so each one needs its own copy before the runs are drawn.
    for (const GlProgram& p : programs_) {
        p.use();
        p.set("uLayout", layout_);
        p.set("uAtlas", 0);
    }
    // Runs of quads that share a shader go in one call each, in the order they were added.
    int current = -1;
    size_t runStart = 0;
    const auto draw = [&](size_t end) {
        if (current < 0 || end <= runStart) return;
        programs_[static_cast<size_t>(current)].use();
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((end - runStart) * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(runStart * 6 * sizeof(uint32_t)));
    };
    for (size_t i = 0; i < quads; ++i) {
        // The first vertex speaks for its quad, as addQuad gives all four the same style. Flat,
        // flat, glyph, flat makes three draw calls: the last flat may not join the first two
        // without changing what covers what.
        const int program = programFor(vertices_[i * 4]);
        if (program == current) continue;
        // Must come before current and runStart change, because it draws the run they still
        // describe.
        draw(i);
        current = program;
        runStart = i;
    }
    // The last run has no change of shader after it to set it off.
    draw(quads);
    glBindVertexArray(0);
    vertices_.clear();
}

}  // namespace th

#pragma once
// Every quad of the UI in one frame, drawn in as few calls as the order allows: a vertex buffer reused
// across frames, and a shader for each kind of quad (flat or graded rectangles, glyphs from the font
// atlas, rounded boxes with borders and soft shadows, whole rings, arcs), so a software renderer shades
// each pixel only for its own shape. Coordinates are layout units, y up.
#include <string>
#include <vector>

#include "app/window/gl_program.h"

namespace th {

enum class UiShape : int { Flat = 0, Glyph = 1, RoundBox = 2, Ring = 3 };

struct UiQuad {
    Vec2 min, max;            // the quad on the screen, before turning
    Vec2 localMin, localMax;  // the shape's own coordinates at those corners (atlas coordinates for glyphs)
    Color bottom{1, 1, 1, 1}, top{1, 1, 1, 1};
    UiShape shape = UiShape::Flat;
    // RoundBox: half size, corner radius, border width. Ring: -, -, outer radius, thickness.
    float shapeParams[4] = {0, 0, 0, 0};
    // Glyph: distance per texel value, growth, softness. RoundBox: border shade, top lightening,
    // softness. Ring: arc start (radians), arc length, alpha at the arc's tail.
    float styleParams[3] = {0, 0, 0};
    float angle = 0;  // radians counter-clockwise about `pivot`
    Vec2 pivot;
};

class UiBatch {
public:
    bool init(std::string& error);
    void begin(Vec2 layoutSize, GLuint atlas);
    void add(const UiQuad& quad);
    // A rectangle of one colour, or graded from bottom to top.
    void rect(Vec2 min, Vec2 max, Color bottom, Color top);
    void rect(Vec2 min, Vec2 max, Color c) { rect(min, max, c, c); }
    // Draws what was added since begin.
    void flush();
    size_t quadCount() const { return vertices_.size() / 4; }

private:
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
        float shape[4];
        float style[4];
    };

    // An arc shorter than this (radians) is a part of a ring.
    static constexpr float kWholeTurn = 6.283f;
    static int programFor(const Vertex& v);
    void addQuad(const UiQuad& quad);
    void addHollow(const UiQuad& ring, float hole);

    GlProgram programs_[5];  // flat, glyph, rounded box, ring, arc
    GlVertexArray vao_;
    GlBuffer vbo_, ibo_;
    size_t indexCapacity_ = 0;  // quads the index buffer holds
    size_t vertexCapacity_ = 0;  // bytes the vertex buffer holds
    std::vector<Vertex> vertices_;
    Vec2 layout_;
    GLuint atlas_ = 0;
};

}  // namespace th

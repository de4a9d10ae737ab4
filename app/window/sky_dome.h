#pragma once
// The sky behind the world: a screen-filling grid drawn where the world left the far plane, shading each
// view ray with a gradient from the sky's tint and exposure, a sun (or moon) disc with its glow,
// drifting clouds and, on dark skies, stars; the clouds, stars and disc turn with the sky's "_Rotation"
// degrees about the vertical.
#include <string>

#include "app/window/frame_view.h"
#include "app/window/gl_program.h"

namespace th {

class WorldLighting;

class SkyDome {
public:
    bool init(std::string& error);
    void draw(const FrameView& view, const WorldLighting& lighting, GLuint cloudTexture);

private:
    GlProgram program_;
    GlVertexArray vao_;  // empty: the corners come from gl_VertexID
};

}  // namespace th

#pragma once
// Where the world is drawn when it is drawn below the window's resolution: an offscreen colour and
// depth target a share of the window's size, stretched onto the window afterwards (depth too, so the
// particles that follow still hide behind the hills and the truck). A software renderer spends most of its frame
// shading the world's pixels; fewer of them keep the game smooth, and the UI stays sharp on top.
#include "app/window/frame_view.h"
#include "app/window/gl_program.h"

namespace th {

class WorldTarget {
public:
    // Binds the target (made or resized as needed) with its viewport; false, with the window bound as
    // before, when scale is 1 or the target cannot be made.
    bool begin(const FrameView& view, float scale);
    // Copies the drawn world onto the window and binds the window again.
    void finish(const FrameView& view);

private:
    bool resize(int width, int height);

    GlFramebuffer framebuffer_;
    GlTexture color_, depth_;
    int width_ = 0, height_ = 0;
    bool failed_ = false;
    GlProgram program_;
    GlVertexArray vao_;
};

}  // namespace th

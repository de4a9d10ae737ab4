#pragma once
// The world's SpriteRenderers: flat tinted quads facing the camera, sized by their object's scale
// (1 m square at scale 1), drawn in one instanced, blended draw after the opaque world.
#include <string>
#include <vector>

#include "app/window/frame_view.h"
#include "app/window/gl_program.h"

namespace th {

class SpriteRenderer;

class SpriteBatch {
public:
    bool init(std::string& error);
    void draw(const std::vector<const SpriteRenderer*>& sprites, const FrameView& view);

private:
    GlProgram program_;
    GlVertexArray vao_;
    GlBuffer corners_, instances_;
    size_t capacity_ = 0;
    std::vector<float> packed_;
};

}  // namespace th

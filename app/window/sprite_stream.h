#pragma once
// Sprites drawn as one instanced strip of four corners each, from a buffer refilled every frame. Every
// sprite is three vec4s (attributes 0, 1, 2, one set per instance); what they mean is the shader's.
#include <vector>

#include "app/window/gl_program.h"

namespace th {

struct SpriteInstance {
    float a[4];
    float b[4];
    float c[4];
};

class SpriteStream {
public:
    void init();
    // Uploads the sprites and draws them with the program in use; nothing for none.
    void draw(const std::vector<SpriteInstance>& sprites);

private:
    GlVertexArray vao_;
    GlBuffer buffer_;
    size_t capacity_ = 0;  // sprites the buffer holds
};

}  // namespace th

#pragma once
// Sprites drawn as instanced strips of four corners each, from a buffer refilled every frame. Every
// sprite is three vec4s (attributes 0, 1, 2, one set per instance); what they mean is the shader's.
// Sprites wanting different shaders share one upload and are drawn as ranges of it.
#include <cstddef>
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
    void upload(const std::vector<SpriteInstance>& sprites);
    // Draws `count` uploaded sprites from `first` with the program in use.
    void draw(size_t first, size_t count);

private:
    GlVertexArray vao_;
    GlBuffer buffer_;
    size_t capacity_ = 0;  // sprites the buffer holds
};

}  // namespace th

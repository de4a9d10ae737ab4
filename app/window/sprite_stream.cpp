#include "app/window/sprite_stream.h"

#include <cstdint>

namespace th {

void SpriteStream::init() {
    vao_ = makeGlVertexArray();
    buffer_ = makeGlBuffer();
    glBindVertexArray(vao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.get());
    for (GLuint i = 0; i < 3; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);
}

// The buffer only grows; refilling it whole each frame lets the driver hand over fresh storage rather
// than wait for the frame before to finish with it.
void SpriteStream::upload(const std::vector<SpriteInstance>& sprites) {
    if (sprites.empty() || !buffer_) return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.get());
    if (sprites.size() > capacity_) capacity_ = sprites.size() + sprites.size() / 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(SpriteInstance)), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(sprites.size() * sizeof(SpriteInstance)),
                    sprites.data());
}

// OpenGL 3.3 has no base instance: the attributes are pointed at the range's first sprite instead.
void SpriteStream::draw(size_t first, size_t count) {
    if (count == 0 || !vao_ || first + count > capacity_) return;
    glBindVertexArray(vao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.get());
    for (GLuint i = 0; i < 3; ++i) {
        const size_t offset = first * sizeof(SpriteInstance) + i * 4 * sizeof(float);
        glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteInstance),
                              reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)));
    }
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(count));
    glBindVertexArray(0);
}

}  // namespace th

#pragma once
// A linked OpenGL shader program, owned: compiled from GLSL 3.30 sources, deleted with the object.
#include <epoxy/gl.h>

#include <string>

#include "app/window/gl_math.h"

namespace th {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(GlProgram&& other) noexcept : id_(other.id_) { other.id_ = 0; }
    GlProgram& operator=(GlProgram&& other) noexcept;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; false with the driver's message (naming `name`) when either fails.
    bool build(const std::string& name, const char* vertexSource, const char* fragmentSource, std::string& error);
    void use() const { glUseProgram(id_); }
    GLuint id() const { return id_; }
    GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

    void set(const char* name, int v) const { glUniform1i(uniform(name), v); }
    void set(const char* name, float v) const { glUniform1f(uniform(name), v); }
    void set(const char* name, Vec2 v) const { glUniform2f(uniform(name), v.x, v.y); }
    void set(const char* name, Vec3 v) const { glUniform3f(uniform(name), v.x, v.y, v.z); }
    void set(const char* name, Color c) const { glUniform4f(uniform(name), c.r, c.g, c.b, c.a); }
    void set(const char* name, const Mat4& m) const { glUniformMatrix4fv(uniform(name), 1, GL_FALSE, m.data()); }

private:
    GLuint id_ = 0;
};

// An owned OpenGL object name (buffer, vertex array, texture, framebuffer), deleted with the holder.
template <void (*Delete)(GLuint)>
class GlName {
public:
    GlName() = default;
    explicit GlName(GLuint id) : id_(id) {}
    ~GlName() {
        if (id_) Delete(id_);
    }
    GlName(GlName&& o) noexcept : id_(o.id_) { o.id_ = 0; }
    GlName& operator=(GlName&& o) noexcept {
        if (this != &o) {
            if (id_) Delete(id_);
            id_ = o.id_;
            o.id_ = 0;
        }
        return *this;
    }
    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;
    GLuint get() const { return id_; }
    explicit operator bool() const { return id_ != 0; }

private:
    GLuint id_ = 0;
};

void deleteGlBuffer(GLuint id);
void deleteGlVertexArray(GLuint id);
void deleteGlTexture(GLuint id);
void deleteGlFramebuffer(GLuint id);
using GlBuffer = GlName<deleteGlBuffer>;
using GlVertexArray = GlName<deleteGlVertexArray>;
using GlTexture = GlName<deleteGlTexture>;
using GlFramebuffer = GlName<deleteGlFramebuffer>;
// Filtering and wrapping of the texture bound to GL_TEXTURE_2D, the same on both axes.
void setTextureSampling(GLint filter, GLint wrap);

GlBuffer makeGlBuffer();
GlVertexArray makeGlVertexArray();
GlTexture makeGlTexture();
GlFramebuffer makeGlFramebuffer();

}  // namespace th

/*
 * Turns GLSL sources into a linked program and hands out OpenGL object names wrapped in holders
 * that delete them. Building goes through compile for each stage and then links, and a failure at
 * any step frees what was made so far and leaves the driver's log in the error string. Everything
 * here, destructors included, calls OpenGL and so needs the context to be current.
 */
#include "app/window/gl_program.h"

#include <vector>

namespace th {

namespace {

GLuint compile(GLenum kind, const char* source, const std::string& name, std::string& error) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed byte, so the log reads as an empty string when the driver reports no
    // length.
    std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    error = name + (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") + " shader: " + log.data();
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
    if (this != &other) {
        if (id_) glDeleteProgram(id_);
        id_ = other.id_;
        // Clearing the source keeps its destructor from deleting the program that now belongs
        // here.
        other.id_ = 0;
    }
    return *this;
}

bool GlProgram::build(const std::string& name, const char* vertexSource, const char* fragmentSource, std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, name, error);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, name, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The shaders are still attached, so OpenGL only marks them now and frees them together with
    // the program, whether linking succeeded or not.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
        glGetProgramInfoLog(program, length, nullptr, log.data());
        error = name + " program: " + log.data();
        glDeleteProgram(program);
        return false;
    }
    // The old program goes only after the new one has linked, so a failed rebuild leaves the
    // previous one usable.
    if (id_) glDeleteProgram(id_);
    id_ = program;
    return true;
}

// Plain functions with one signature, because GlName takes its deleter as a template argument.
void deleteGlBuffer(GLuint id) { glDeleteBuffers(1, &id); }
void deleteGlVertexArray(GLuint id) { glDeleteVertexArrays(1, &id); }
void deleteGlTexture(GLuint id) { glDeleteTextures(1, &id); }
void deleteGlFramebuffer(GLuint id) { glDeleteFramebuffers(1, &id); }

void setTextureSampling(GLint filter, GLint wrap) {
    // The same value serves shrinking and enlarging, so only GL_NEAREST or GL_LINEAR fit; neither
    // needs mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

GlBuffer makeGlBuffer() {
    GLuint id = 0;
    glGenBuffers(1, &id);
    return GlBuffer(id);
}
GlVertexArray makeGlVertexArray() {
    GLuint id = 0;
    glGenVertexArrays(1, &id);
    return GlVertexArray(id);
}
GlTexture makeGlTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    return GlTexture(id);
}
GlFramebuffer makeGlFramebuffer() {
    GLuint id = 0;
    glGenFramebuffers(1, &id);
    return GlFramebuffer(id);
}

}  // namespace th

#pragma once
// The world's textures, made by the build (tools/make_textures.cpp) and loaded at start-up: the ground
// layers (dirt road, mud, snow, rock, grass) as one texture array, the clouds and the fine grain on the
// solids. A missing or unreadable file is logged once and that texture is left out: the ground then
// wears flat colours, the sky has no clouds, the solids no grain.
#include <string>

#include "app/window/gl_program.h"

namespace th {

// The folder with the made textures: the content folder's own, else the build's.
std::string findTexturesDir(const std::string& contentDir);

class WorldTextures {
public:
    void load(const std::string& dir);
    GLuint ground() const { return ground_.get(); }  // GL_TEXTURE_2D_ARRAY, 0 when missing
    GLuint clouds() const { return clouds_.get(); }
    GLuint detail() const { return detail_.get(); }

private:
    GlTexture ground_, clouds_, detail_;
};

}  // namespace th

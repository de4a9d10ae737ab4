#pragma once
// The world's textures, made by the build (tools/make_textures.cpp) and loaded at start-up: the ground's
// grain (a channel each for the dirt road, grass, rock, and mud and snow), the clouds and the fine grain
// on the solids. A missing or unreadable file is logged once and that texture is left out: the ground then
// wears flat colours, the sky has no clouds, the solids no grain.
#include <string>

#include "app/window/gl_program.h"

namespace th {

// The folder with the made textures: the content folder's own, else the build's.
std::string findTexturesDir(const std::string& contentDir);

class WorldTextures {
public:
    // On a software renderer the mipmaps are not blended, which halves the cost of each read.
    void load(const std::string& dir, bool software);
    GLuint ground() const { return ground_.get(); }  // 0 when missing, as the others
    GLuint clouds() const { return clouds_.get(); }
    GLuint detail() const { return detail_.get(); }

private:
    GlTexture ground_, clouds_, detail_;
    bool software_ = false;
};

}  // namespace th

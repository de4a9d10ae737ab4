/*
 * Finds the folder of built textures, decodes the PNG files with stb_image and uploads each as a
 * repeating, mipmapped GL texture. findTexturesDir picks the folder and its result goes to
 * WorldTextures::load, which needs a current GL context. Each texture loads on its own, so one
 * that fails leaves its handle empty and the others unaffected.
 */
#include "app/window/world_textures.h"

#include <filesystem>
#include <vector>

#include "platform/core/log.h"

// Kept to this file (static): other parts of the program may build stb_image as well.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace th {

namespace fs = std::filesystem;

namespace {

const char* const kGround = "ground_grain.png";

struct Pixels {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

bool readImage(const fs::path& path, Pixels& out) {
    int w = 0, h = 0, n = 0;
    // The final 4 makes stb_image expand any file to RGBA, so the buffer is w * h * 4 bytes
    // whatever n reports: a 2 by 2 RGB image still gives 16.
    unsigned char* data = stbi_load(path.string().c_str(), &w, &h, &n, 4);
    if (!data) {
        logError("texture " + path.string() + " cannot be read (" + (stbi_failure_reason() ? stbi_failure_reason() : "unknown") +
                 ")");
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return true;
}

void setRepeatMipmapped(GLenum target, bool software) {
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, software ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Builds the smaller levels from level 0, so the image has to be uploaded before this runs.
    glGenerateMipmap(target);
}

GlTexture loadFlat(const fs::path& path, bool software) {
    Pixels p;
    if (!readImage(path, p)) return {};
    GlTexture t = makeGlTexture();
    glBindTexture(GL_TEXTURE_2D, t.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p.width, p.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
    setRepeatMipmapped(GL_TEXTURE_2D, software);
    glBindTexture(GL_TEXTURE_2D, 0);
    return t;
}

}  // namespace

// The first folder that holds ground_grain.png wins; the other two files aren't checked here.
// Passing ec keeps an unreadable path from throwing, and an empty string means neither folder had
// it.
std::string findTexturesDir(const std::string& contentDir) {
    std::error_code ec;
    for (fs::path dir : {fs::path(contentDir) / "textures", fs::path(TRAILHAUL_GENERATED_TEXTURES)})
        if (fs::is_regular_file(dir / kGround, ec)) return dir.string();
    return {};
}

void WorldTextures::load(const std::string& dir, bool software) {
    software_ = software;
    if (dir.empty()) {
        logError("no world textures found (made by the build into content/textures); the ground is drawn in flat colours");
        return;
    }
    ground_ = loadFlat(fs::path(dir) / kGround, software);
    clouds_ = loadFlat(fs::path(dir) / "clouds.png", software);
    detail_ = loadFlat(fs::path(dir) / "grain.png", software);
}

}  // namespace th

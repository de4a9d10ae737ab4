/*
 * Writes RGBA frames to PNG files and reads PNG files back as RGBA. The two IMPLEMENTATION macros
 * compile stb's code into this source, so no other source of the program may define them.
 */
#include "app/window/png_file.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace th {

bool writePngBottomUp(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba,
                      std::string& error) {
    // Widened to size_t before multiplying, so a large frame cannot overflow an int.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = path + ": no frame to save";
        return false;
    }
    const int stride = width * 4;
    // stb flips the rows as it writes: OpenGL's bottom-up frame comes out the right way up.
    stbi_flip_vertically_on_write(1);
    const int ok = stbi_write_png(path.c_str(), width, height, 4, rgba.data(), stride);
    // The flip is a global setting of stb, so it is put back for other writers.
    stbi_flip_vertically_on_write(0);
    if (!ok) {
        error = path + ": the screenshot cannot be written";
        return false;
    }
    return true;
}

bool readPng(const std::string& path, int& width, int& height, std::vector<unsigned char>& rgba, std::string& error) {
    int channels = 0;
    // The 4 asks for RGBA whatever the file holds; channels gets the file's own count.
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!data) {
        error = path + ": not a readable PNG file (" + stbi_failure_reason() + ")";
        return false;
    }
    rgba.assign(data, data + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    stbi_image_free(data);
    return true;
}

}  // namespace th

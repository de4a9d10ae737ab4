#pragma once
// PNG files of frames, through stb_image_write.
#include <string>
#include <vector>

namespace th {

// RGBA rows read from OpenGL (bottom row first) written top row first; false with the reason.
bool writePngBottomUp(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba,
                      std::string& error);

}  // namespace th

#pragma once
// PNG files: frames saved through stb_image_write, pictures read through stb_image.
#include <string>
#include <vector>

namespace th {

// RGBA rows read from OpenGL (bottom row first) written top row first; false with the reason.
bool writePngBottomUp(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba,
                      std::string& error);

// A PNG file as RGBA rows, top row first; false with the reason.
bool readPng(const std::string& path, int& width, int& height, std::vector<unsigned char>& rgba, std::string& error);

}  // namespace th

// Makes the world's textures: tileable PNG images built from seeded value noise, the same bytes on
// every run. The ground's grain (one kind of ground per channel), the clouds of the sky and
// the fine grain the solids wear.
//
//   make_textures OUTPUT_DIR [NAME...]
//
// writes OUTPUT_DIR/NAME.png for each name (every texture when none is given); an unknown name is an
// error, so the build's list and this file cannot drift apart.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

constexpr int kSize = 256;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float smooth(float a, float b, float v) {
    float t = clamp01((v - a) / (b - a));
    return t * t * (3 - 2 * t);
}

uint32_t hash(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
float unit(int32_t x, int32_t y, uint32_t seed) { return static_cast<float>(hash(x, y, seed) & 0xffffff) / 16777215.0f; }

// Value noise on a lattice of `cells` across the image, wrapping at its edges so the image tiles.
float valueNoise(float u, float v, int cells, uint32_t seed) {
    const float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto at = [&](int i, int j) { return unit(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed); };
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// Octaves from `cells` upwards, each twice as fine and half as strong: 0..1.
float fbm(float u, float v, int cells, int octaves, uint32_t seed) {
    float sum = 0, weight = 0, amp = 1;
    for (int o = 0; o < octaves; ++o) {
        sum += valueNoise(u, v, cells << o, seed + static_cast<uint32_t>(o) * 97u) * amp;
        weight += amp;
        amp *= 0.5f;
    }
    return sum / weight;
}

// A texture's pixel: red, green, blue and alpha, 0..1.
struct Rgba {
    float r, g, b, a;
};
using Shader = std::function<Rgba(float u, float v, int x, int y)>;

// The ground's grain, one kind of ground per channel, each about 0.5 on average so the ground's own
// colour (which the game sets per surface) keeps its brightness: gravel on the dirt road, blades and
// tufts of grass, cracked rock, and the ripples and drifts of mud and snow.
float gravel(float u, float v, int x, int y) {
    const float grit = unit(x, y, 12);
    float g = 0.5f + (fbm(u, v, 4, 5, 11) - 0.5f) * 0.6f;
    if (grit > 0.95f) g += 0.18f;
    if (grit < 0.04f) g -= 0.15f;
    return g;
}

float blades(float u, float v, int x, int y) {
    const float fine = unit(x, y, 52) * 0.5f + valueNoise(u, v, 64, 53) * 0.5f;
    return 0.5f + (fine - 0.5f) * 0.55f + (fbm(u, v, 3, 4, 51) - 0.5f) * 0.35f;
}

float cracks(float u, float v, int x, int y) {
    const float ridge = 1.0f - std::fabs(fbm(u, v, 5, 4, 42) * 2 - 1);
    return 0.42f + (fbm(u, v, 6, 5, 41) - 0.5f) * 0.5f + 0.2f * smooth(0.75f, 0.95f, ridge) + 0.06f * unit(x, y, 43);
}

float ripples(float u, float v, int x, int y) {
    const float wet = smooth(0.55f, 0.7f, fbm(u, v, 3, 3, 22));
    return 0.52f + (fbm(u, v, 4, 5, 21) - 0.5f) * 0.45f - wet * 0.12f + 0.04f * unit(x, y, 23);
}

Rgba groundGrain(float u, float v, int x, int y) {
    return {gravel(u, v, x, y), blades(u, v, x, y), cracks(u, v, x, y), ripples(u, v, x, y)};
}

Rgba clouds(float u, float v, int, int) {
    const float c = fbm(u, v, 4, 6, 61);
    const float k = clamp01((c - 0.3f) * 1.8f);
    return {k, k, k, 1};
}

Rgba grain(float u, float v, int x, int y) {
    const float g = fbm(u, v, 16, 3, 71) * 0.6f + unit(x, y, 72) * 0.4f;
    return {g, g, g, 1};
}

struct Texture {
    const char* name;
    Shader shade;
};

const Texture kTextures[] = {{"ground_grain", groundGrain}, {"clouds", clouds}, {"grain", grain}};

bool write(const std::filesystem::path& dir, const Texture& t) {
    std::vector<unsigned char> rgba(static_cast<size_t>(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float u = static_cast<float>(x) / kSize, v = static_cast<float>(y) / kSize;
            const Rgba c = t.shade(u, v, x, y);
            unsigned char* p = &rgba[(static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4];
            for (float channel : {c.r, c.g, c.b, c.a}) *p++ = static_cast<unsigned char>(std::lround(clamp01(channel) * 255));
        }
    const std::string path = (dir / (std::string(t.name) + ".png")).string();
    if (!stbi_write_png(path.c_str(), kSize, kSize, 4, rgba.data(), kSize * 4)) {
        std::fprintf(stderr, "make_textures: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_textures OUTPUT_DIR [NAME...]\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::vector<const Texture*> chosen;
    for (int i = 2; i < argc; ++i) {
        auto it = std::find_if(std::begin(kTextures), std::end(kTextures), [&](const Texture& t) { return t.name == std::string(argv[i]); });
        if (it == std::end(kTextures)) {
            std::fprintf(stderr, "make_textures: no texture called %s\n", argv[i]);
            return 2;
        }
        chosen.push_back(&*it);
    }
    if (chosen.empty())
        for (const Texture& t : kTextures) chosen.push_back(&t);
    for (const Texture* t : chosen)
        if (!write(dir, *t)) return 1;
    return 0;
}

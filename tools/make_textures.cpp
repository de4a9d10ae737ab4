// Makes the world's textures: tileable PNG images built from seeded value noise, the same bytes on
// every run. The ground's layers (dirt road, mud, snow, rock, grass), the clouds of the sky and the
// fine grain the solids wear.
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

struct Rgb {
    float r, g, b;
};

Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb scale(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }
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

using Shader = std::function<Rgb(float u, float v, int x, int y)>;

Rgb dirt(float u, float v, int x, int y) {
    const float base = fbm(u, v, 4, 5, 11);
    const float grit = unit(x, y, 12);
    Rgb c = mix(Rgb{0.43f, 0.35f, 0.26f}, Rgb{0.62f, 0.53f, 0.4f}, base);
    if (grit > 0.93f) c = mix(c, Rgb{0.72f, 0.68f, 0.6f}, 0.6f);  // pebbles
    if (grit < 0.05f) c = scale(c, 0.75f);
    return c;
}

Rgb mud(float u, float v, int x, int y) {
    const float base = fbm(u, v, 4, 5, 21);
    const float wet = smooth(0.55f, 0.7f, fbm(u, v, 3, 3, 22));
    Rgb c = mix(Rgb{0.25f, 0.18f, 0.11f}, Rgb{0.38f, 0.28f, 0.17f}, base);
    c = mix(c, Rgb{0.16f, 0.12f, 0.08f}, wet * 0.8f);  // standing water darkens it
    return scale(c, 0.92f + 0.16f * unit(x, y, 23));
}

Rgb snow(float u, float v, int x, int y) {
    const float drift = fbm(u, v, 4, 4, 31);
    Rgb c = mix(Rgb{0.78f, 0.83f, 0.92f}, Rgb{0.97f, 0.98f, 1.0f}, drift);
    if (unit(x, y, 32) > 0.985f) c = Rgb{1, 1, 1};  // glints
    return c;
}

Rgb rock(float u, float v, int x, int y) {
    const float base = fbm(u, v, 6, 5, 41);
    // Ridged noise for cracks and ledges.
    const float ridge = 1.0f - std::fabs(fbm(u, v, 5, 4, 42) * 2 - 1);
    Rgb c = mix(Rgb{0.34f, 0.33f, 0.32f}, Rgb{0.56f, 0.54f, 0.5f}, base);
    c = scale(c, 0.7f + 0.3f * smooth(0.75f, 0.95f, ridge) + 0.1f * unit(x, y, 43));
    return c;
}

Rgb grass(float u, float v, int x, int y) {
    const float patches = fbm(u, v, 3, 4, 51);
    const float blades = unit(x, y, 52) * 0.5f + valueNoise(u, v, 64, 53) * 0.5f;
    Rgb c = mix(Rgb{0.22f, 0.36f, 0.14f}, Rgb{0.4f, 0.5f, 0.2f}, patches);
    c = mix(c, Rgb{0.5f, 0.48f, 0.26f}, smooth(0.6f, 0.85f, fbm(u, v, 2, 3, 54)) * 0.5f);  // dry tufts
    return scale(c, 0.8f + 0.35f * blades);
}

Rgb clouds(float u, float v, int, int) {
    const float c = fbm(u, v, 4, 6, 61);
    const float k = clamp01((c - 0.3f) * 1.8f);
    return {k, k, k};
}

Rgb grain(float u, float v, int x, int y) {
    const float g = fbm(u, v, 16, 3, 71) * 0.6f + unit(x, y, 72) * 0.4f;
    return {g, g, g};
}

struct Texture {
    const char* name;
    Shader shade;
};

const Texture kTextures[] = {{"ground_dirt", dirt},   {"ground_mud", mud}, {"ground_snow", snow}, {"ground_rock", rock},
                             {"ground_grass", grass}, {"clouds", clouds},  {"grain", grain}};

bool write(const std::filesystem::path& dir, const Texture& t) {
    std::vector<unsigned char> rgb(static_cast<size_t>(kSize) * kSize * 3);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float u = static_cast<float>(x) / kSize, v = static_cast<float>(y) / kSize;
            const Rgb c = t.shade(u, v, x, y);
            unsigned char* p = &rgb[(static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 3];
            p[0] = static_cast<unsigned char>(std::lround(clamp01(c.r) * 255));
            p[1] = static_cast<unsigned char>(std::lround(clamp01(c.g) * 255));
            p[2] = static_cast<unsigned char>(std::lround(clamp01(c.b) * 255));
        }
    const std::string path = (dir / (std::string(t.name) + ".png")).string();
    if (!stbi_write_png(path.c_str(), kSize, kSize, 3, rgb.data(), kSize * 3)) {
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

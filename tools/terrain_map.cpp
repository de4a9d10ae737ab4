// Draws a level as seen from above, for whoever lays out levels: the ground shaded by its slopes and
// coloured by its surfaces, contour lines every 5 m, the road's centreline, and what stands on it
// (fail volumes red, the goal green, the start blue, mud and snow volumes, water, logs, rocks, trees).
//
//     trailhaul_terrain_map LEVEL OUT.png [--scale N] [--content DIR] [--station S]...
//
// Each --station prints where that point of the road is, its heading and its grade.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "app/game_types.h"
#include "levelplay/saved_keys.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/scene_files/scene_file.h"
#include "platform/services/preference_store.h"
#include "platform/terrain/terrain.h"

using namespace th;

namespace {

// Channels run from 0 to 1 as floats, so shading can multiply them freely; Image::set turns them
// into bytes.
struct Rgb {
    float r, g, b;
};

Rgb surfaceColour(SurfaceKind k) {
    switch (k) {
        case SurfaceKind::Dry: return {0.78f, 0.66f, 0.47f};
        case SurfaceKind::Mud: return {0.40f, 0.28f, 0.16f};
        case SurfaceKind::Snow: return {0.95f, 0.96f, 0.98f};
        case SurfaceKind::Rock: return {0.55f, 0.54f, 0.52f};
        case SurfaceKind::Grass: return {0.33f, 0.52f, 0.25f};
    }
    // Reached only by a value that no case covers; magenta stands out against the ground colours.
    // With no default label, a compiler can warn when a new kind lacks a case.
    return {1, 0, 1};
}

// Three bytes a pixel, rows stored from the top down without padding, as the PNG writer takes
// them. Whoever fills in w and h must also size px to w * h * 3, since set checks only the
// coordinates.
struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    void set(int x, int y, Rgb c) {
        // Points outside the image are dropped, so dots and outlines can run over the edge without
        // clipping by the caller.
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        // Flips y so that larger z lies further up the picture: with h = 100, y = 0 lands in
        // stored row 99.
        const size_t i = (static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3;
        // Clamped before the cast, because converting an out-of-range float to unsigned char is
        // undefined.
        px[i] = static_cast<unsigned char>(std::clamp(c.r, 0.0f, 1.0f) * 255);
        px[i + 1] = static_cast<unsigned char>(std::clamp(c.g, 0.0f, 1.0f) * 255);
        px[i + 2] = static_cast<unsigned char>(std::clamp(c.b, 0.0f, 1.0f) * 255);
    }
};

// Visits a parent before its children and includes inactive objects; callbacks that care test
// activeInHierarchy themselves.
void forEachObject(SceneObject& o, const std::function<void(SceneObject&)>& fn) {
    fn(o);
    for (const auto& c : o.children()) forEachObject(*c, fn);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: trailhaul_terrain_map LEVEL OUT.png [--scale N] [--content DIR] [--station S]...\n");
        return 2;
    }
    const int level = std::atoi(argv[1]);
    const std::string out = argv[2];
    std::string content = TRAILHAUL_SOURCE_CONTENT;
    int scale = 3;
    std::vector<float> stations;
    // Options are read in pairs: an unknown one is skipped along with its value, and a last option
    // without a value is ignored. Repeated stations add up, while for the others the last one
    // wins.
    for (int a = 3; a + 1 < argc; a += 2) {
        if (std::string(argv[a]) == "--content") content = argv[a + 1];
        // Text that is no number gives 0, which the clamp lifts to 1, so the enlarging loop below
        // can divide by scale.
        if (std::string(argv[a]) == "--scale") scale = std::clamp(std::atoi(argv[a + 1]), 1, 8);
        if (std::string(argv[a]) == "--station") stations.push_back(static_cast<float>(std::atof(argv[a + 1])));
    }
    Log::get().setEcho(false);
    registerAllTypes();
    const auto dir = std::filesystem::temp_directory_path() / ("trailhaul-map-" + std::to_string(level));
    std::filesystem::create_directories(dir);
    // The level is passed to the scene through preferences, kept in a temporary store and set
    // before GamePlay is loaded.
    PreferenceStore prefs((dir / "prefs.sqlite").string());
    prefs.setInt(keys::Level_Number, level);
    prefs.setInt(keys::EquipedItem, 0);
    SceneFileLoader loader(content);
    // Declared after the preferences and the loader it is given, so it is destroyed before them.
    Runtime runtime;
    runtime.setPrefs(&prefs);
    runtime.setSceneSource(loader.source());
    std::string error;
    if (!runtime.loadSceneNow("GamePlay", error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    runtime.frame();
    runtime.frame();
    Terrain* terrain = nullptr;
    for (auto& root : runtime.scene().roots)
        forEachObject(*root, [&](SceneObject& o) {
            // The first active Terrain met in the walk is kept; later ones are ignored.
            if (!terrain && o.activeInHierarchy())
                if (auto* t = o.getComponent<Terrain>()) terrain = t;
        });
    if (!terrain || !terrain->built()) {
        std::fprintf(stderr, "level %d has no built terrain\n", level);
        return 1;
    }
    const Terrain& t = *terrain;
    Image img;
    // One pixel for each grid point; all drawing happens at this size and is enlarged at the end.
    img.w = t.columns();
    img.h = t.rows();
    img.px.assign(static_cast<size_t>(img.w) * static_cast<size_t>(img.h) * 3, 0);
    // Points towards the light, which comes from the upper left of the map (negative x, positive
    // z).
    const Vec3 sun = normalized(Vec3{-0.5f, 0.8f, 0.4f});
    // The inverse of the grid-to-world sum in the loop below, rounded to the nearest grid point.
    // Height is ignored, and the result may lie outside the image.
    auto toPixel = [&](Vec3 p, int& x, int& y) {
        x = static_cast<int>(std::lround((p.x - t.gridOrigin().x) / t.cellSize));
        y = static_cast<int>(std::lround((p.z - t.gridOrigin().z) / t.cellSize));
    };
    for (int j = 0; j < t.rows(); ++j) {
        for (int i = 0; i < t.columns(); ++i) {
            const size_t k = static_cast<size_t>(j) * static_cast<size_t>(t.columns()) + static_cast<size_t>(i);
            const float x = t.gridOrigin().x + i * t.cellSize, z = t.gridOrigin().z + j * t.cellSize;
            // Slopes turned away from the light keep 0.45 of their colour. Flat ground, with its
            // normal straight up, gets about 0.45 + 0.55 * 0.78 = 0.88.
            const float shade = 0.45f + 0.55f * std::max(0.0f, dot(t.normalAt(x, z), sun));
            Rgb c = surfaceColour(t.surfaces()[k]);
            c = {c.r * shade, c.g * shade, c.b * shade};
            const float h = t.heights()[k];
            // A pixel is darkened when its 5 m band differs from that of the next column or row:
            // 9.8 m is in band 1 and 10.1 m in band 2. The last column and row have no such
            // neighbour and are left out, which keeps the reads inside the grid. Using floor keeps
            // -1 m and 1 m in different bands.
            const bool contour = i + 1 < t.columns() && j + 1 < t.rows() &&
                                 (std::floor(h / 5) != std::floor(t.heights()[k + 1] / 5) ||
                                  std::floor(h / 5) != std::floor(t.heights()[k + static_cast<size_t>(t.columns())] / 5));
            if (contour) c = {c.r * 0.7f, c.g * 0.7f, c.b * 0.7f};
            img.set(i, j, c);
        }
    }
    // The road's centreline, every 50 m a tick.
    for (const RoadSample& s : t.roadPath().samples()) {
        int x, y;
        toPixel(s.position, x, y);
        // Samples need not fall exactly on a multiple of 50, so any from 100 up to just under 101
        // counts as the tick.
        const bool tick = std::fmod(s.station, 50.0f) < 1.0f;
        img.set(x, y, tick ? Rgb{0, 0, 0} : Rgb{1, 1, 0.6f});
    }
    // What stands in the level: the box footprints of volumes, dots for the rest.
    auto box = [&](SceneObject& o, Vec3 size, Vec3 centre, Rgb c) {
        // Walks each side in steps of 2% of its length, so the outline of a large box is dotted: a
        // 200 m side gets a point every 4 m.
        for (float a = -0.5f; a <= 0.5f; a += 0.02f) {
            for (float side : {-0.5f, 0.5f}) {
                // The first point traces the two sides along x, the second the two along z. Both
                // go through the object's transform, so a turned box shows a turned footprint.
                Vec3 corners[2] = {Vec3{a * size.x, 0, side * size.z}, Vec3{side * size.x, 0, a * size.z}};
                for (Vec3 local : corners) {
                    int x, y;
                    toPixel(o.transformPoint(centre + local), x, y);
                    img.set(x, y, c);
                }
            }
        }
    };
    for (auto& root : runtime.scene().roots)
        forEachObject(*root, [&](SceneObject& o) {
            // Skips this object alone; the walk still goes on to its children.
            if (!o.activeInHierarchy()) return;
            int x, y;
            toPixel(o.position(), x, y);
            if (auto* b = o.getComponent<BoxShape>()) {
                Rgb c{0.1f, 0.1f, 0.1f};
                // The tag is tested before the name, and the trigger flag last, so a trigger
                // tagged Mud is drawn as mud. Solid boxes that match nothing stay near black.
                if (o.tag() == "Fail") c = {0.9f, 0.1f, 0.1f};
                else if (o.tag() == "Mud") c = {0.25f, 0.12f, 0.02f};
                else if (o.tag() == "Snow") c = {0.6f, 0.8f, 1.0f};
                else if (o.name() == "Goal") c = {0.1f, 0.9f, 0.2f};
                else if (b->isTrigger) c = {1.0f, 0.6f, 0.1f};
                if (o.name() != "FallCatcher") box(o, b->size, b->center, c);
            } else if (o.getComponent<SphereShape>() || o.getComponent<CapsuleShape>()) {
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) img.set(x + dx, y + dy, {0.05f, 0.05f, 0.05f});
            } else if (o.name().rfind("Tree", 0) == 0) {
                img.set(x, y, {0.05f, 0.2f, 0.05f});
                img.set(x + 1, y, {0.05f, 0.2f, 0.05f});
            } else if (o.name().rfind("River", 0) == 0) {
                box(o, o.lossyScale(), {}, {0.2f, 0.4f, 0.9f});
            } else if (o.parent() && o.parent()->name() == "LevelPositionParent" &&
                       o.name() == "Start" + std::string(level < 10 ? "0" : "") + std::to_string(level)) {
                // Only the start of the level being drawn gets here: level 7 matches Start07,
                // level 12 Start12.
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx) img.set(x + dx, y + dy, {0.1f, 0.3f, 1.0f});
            }
        });
    Image big;
    big.w = img.w * scale;
    big.h = img.h * scale;
    big.px.resize(static_cast<size_t>(big.w) * static_cast<size_t>(big.h) * 3);
    // Repeats each pixel as a scale by scale block: at scale 3, columns 0 to 2 all read source
    // column 0.
    for (int y = 0; y < big.h; ++y)
        for (int x = 0; x < big.w; ++x)
            for (int c = 0; c < 3; ++c)
                big.px[(static_cast<size_t>(y) * static_cast<size_t>(big.w) + static_cast<size_t>(x)) * 3 + static_cast<size_t>(c)] =
                    img.px[(static_cast<size_t>(y / scale) * static_cast<size_t>(img.w) + static_cast<size_t>(x / scale)) * 3 + static_cast<size_t>(c)];
    if (!stbi_write_png(out.c_str(), big.w, big.h, 3, big.px.data(), big.w * 3)) {
        std::fprintf(stderr, "could not write %s\n", out.c_str());
        return 1;
    }
    // The road's steepest stretch, over 10 m so that a single sample's kink does not count.
    float climb = 0, steepest = 0, steepestAt = 0;
    const RoadPath& road = t.roadPath();
    for (float s = 0; s + 10 <= road.length(); s += 1) {
        // The absolute value makes descents count as much as climbs. A mean grade of 0.2 comes out
        // as about 11.3 degrees.
        const float g = std::atan(std::fabs(road.meanGrade(s, s + 10))) * kRadToDeg;
        if (g > steepest) {
            steepest = g;
            // The middle of the window: a stretch from 40 to 50 m is reported at 45. A road
            // shorter than 10 m never enters the loop and reports 0.
            steepestAt = s + 5;
        }
    }
    // Adds up the rises only: heights of 10, 12, 11 and 14 m give 2 + 0 + 3 = 5 m of climbing.
    for (size_t i = 1; i < road.samples().size(); ++i)
        climb += std::max(0.0f, road.samples()[i].position.y - road.samples()[i - 1].position.y);
    std::printf("level %d: %d x %d grid points of %.1f m, heights %.1f to %.1f m, road %.0f m climbing %.0f m, steepest "
                "%.1f deg at station %.0f -> %s\n",
                level, t.columns(), t.rows(), static_cast<double>(t.cellSize), static_cast<double>(t.minHeight()),
                static_cast<double>(t.maxHeight()), static_cast<double>(road.length()), static_cast<double>(climb),
                static_cast<double>(steepest), static_cast<double>(steepestAt), out.c_str());
    // Heading is 0 along positive z, up the map, and 90 along positive x. The grade keeps its sign
    // here, unlike the steepest figure above.
    for (float s : stations) {
        const RoadSample r = road.at(s);
        std::printf("station %.1f: [%.3f, %.3f, %.3f], heading %.1f deg, grade %.1f deg\n", static_cast<double>(s),
                    static_cast<double>(r.position.x), static_cast<double>(r.position.y), static_cast<double>(r.position.z),
                    static_cast<double>(std::atan2(r.tangent.x, r.tangent.z) * kRadToDeg),
                    static_cast<double>(std::atan(r.grade) * kRadToDeg));
    }
    std::filesystem::remove_all(dir);
    return 0;
}

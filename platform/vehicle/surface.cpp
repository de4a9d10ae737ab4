#include "platform/vehicle/surface.h"

#include "platform/core/reflection.h"

namespace th {

namespace {
// Rolling drag on dry ground is the tyres' own; mud sucks at them, snow piles up in front of them.
// Spinning tyres polish mud and snow, so the throttle has to be fed in, not stamped on.
constexpr SurfaceGrip kDry{1.00f, 0.015f, 0.85f};
constexpr SurfaceGrip kMud{0.42f, 0.11f, 0.55f};
constexpr SurfaceGrip kSnow{0.38f, 0.05f, 0.60f};
constexpr SurfaceGrip kRock{0.92f, 0.010f, 0.80f};
constexpr SurfaceGrip kGrass{0.80f, 0.030f, 0.75f};
constexpr SurfaceGrip kMudOnMudTyres{0.82f, 0.05f, 0.85f};
constexpr SurfaceGrip kSnowOnChains{0.85f, 0.04f, 0.90f};
}  // namespace

SurfaceGrip surfaceGrip(SurfaceKind kind, Tyres tyres) {
    switch (kind) {
        case SurfaceKind::Dry: return kDry;
        case SurfaceKind::Mud: return tyres.mudTyres ? kMudOnMudTyres : kMud;
        case SurfaceKind::Snow: return tyres.snowChains ? kSnowOnChains : kSnow;
        case SurfaceKind::Rock: return kRock;
        case SurfaceKind::Grass: return kGrass;
    }
    return kDry;
}

bool surfaceOfTag(std::string_view tag, SurfaceKind& kind) {
    if (tag == "Mud") kind = SurfaceKind::Mud;
    else if (tag == "Snow") kind = SurfaceKind::Snow;
    else return false;
    return true;
}

}  // namespace th

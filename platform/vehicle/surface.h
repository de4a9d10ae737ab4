#pragma once
// What a tyre stands on, and what that does to it: grip scales the wheel's friction, rolling drag
// holds the truck back in proportion to the load on the wheel. Mud tyres and snow chains win back
// most of the grip on their own surface and ease the drag there.
#include <cstdint>
#include <string_view>

namespace th {

enum class SurfaceKind : int32_t { Dry, Mud, Snow, Rock, Grass };

struct SurfaceGrip {
    float grip = 1;         // times the wheel's friction
    float rollingDrag = 0;  // drag force per unit of load on the wheel
    float spinLoss = 1;     // share of the grip kept while the wheel spins
};

struct Tyres {
    bool mudTyres = false;
    bool snowChains = false;
};

SurfaceGrip surfaceGrip(SurfaceKind kind, Tyres tyres);

// The surface a trigger volume's tag stands for: "Mud" and "Snow", else none (false).
bool surfaceOfTag(std::string_view tag, SurfaceKind& kind);

}  // namespace th

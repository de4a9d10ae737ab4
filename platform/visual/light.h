#pragma once
// A light: a point light (head lamps, flashers, the goal beacon) or the scene's sun, a directional light
// shining along its object's forward axis. It is on while the component is enabled.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace th {

enum class LightKind : int32_t { Point, Directional };

class Light : public Component {
public:
    static void registerType();

    LightKind kind = LightKind::Point;
    Color color{1, 1, 1, 1};
    float intensity = 1.0f;
    float range = 10.0f;  // metres; a directional light reaches everywhere
};

}  // namespace th

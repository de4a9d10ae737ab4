#pragma once
// A point light (head lamps, flashers, the goal beacon). It is on while the component is enabled.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace th {

class Light : public Component {
public:
    static void registerType();

    Color color{1, 1, 1, 1};
    float intensity = 1.0f;
    float range = 10.0f;  // metres
};

}  // namespace th

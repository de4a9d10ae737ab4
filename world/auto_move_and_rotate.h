#pragma once
// Moves and turns its object at fixed rates (a windmill's sails, a drifting cloud), about the world's
// axes or its own. With `ignoreTimescale` it runs on real time, so it keeps going while paused.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace th {

enum class Space : int32_t { World = 0, Self = 1 };

struct Vector3andSpace {
    Vec3 value{};
    Space space = Space::Self;
};

class AutoMoveAndRotate : public Component {
public:
    static void registerType();

    Vector3andSpace moveUnitsPerSecond;
    Vector3andSpace rotateDegreesPerSecond;
    bool ignoreTimescale = false;

    void onStart() override;
    void onFrame() override;

private:
    float m_LastRealTime = 0;
};

}  // namespace th

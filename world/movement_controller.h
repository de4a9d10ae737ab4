#pragma once
// Sways its object on a sine curve about where it was created (a floating log, a buoy), on the axes
// switched on, by `amplitude`, `speed` radians a second.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace th {

class MovementController : public Component {
public:
    static void registerType();

    bool moveX = false;
    bool moveY = false;
    bool moveZ = false;
    float speed = 1.2f;
    Vec3 amplitude{1, 1, 1};

    void onCreate() override;
    void onFrame() override;

private:
    float counter = 0;
    Vec3 initialOffsets{};
};

}  // namespace th

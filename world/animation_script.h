#pragma once
// Spins, bobs and pulses the scale of its object each physics step (a pick-up, a buoy, a sign). The
// bob moves a fixed `floatSpeed` a step and turns at the end of the first phase and then of every
// second one, so it swings between one phase's travel above and below its start.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace th {

class AnimationScript : public Component {
public:
    static void registerType();

    bool isAnimated = false;
    bool isRotating = false;
    bool isFloating = false;
    bool isScaling = false;
    Vec3 rotationAngle{};
    float rotationSpeed = 0;
    float floatSpeed = 0;
    float floatRate = 0;
    Vec3 startScale{};
    Vec3 endScale{};
    float scaleSpeed = 0;
    float scaleRate = 0;

    void onPhysicsStep() override;

private:
    bool goingUp = true;
    float floatTimer = 0;
    bool scalingUp = true;
    float scaleTimer = 0;
};

}  // namespace th

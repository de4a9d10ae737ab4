#pragma once
// Turns the sky: each physics step advances the scene's sky material's "_Rotation" by
// `offsetSpeed` degrees a second.
#include "platform/core/component.h"

namespace th {

class SkyRotation : public Component {
public:
    static void registerType();

    void onPhysicsStep() override;

private:
    float x = 0;
    float offsetSpeed = 0;
};

}  // namespace th

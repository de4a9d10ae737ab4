#pragma once
// Drives its object round a loop of points, the children of `wayPointsRoot`: it faces the current
// point at once each frame and moves forward at `speed`; within `Stop` of the point it heads for the
// next, and after the last for the first again.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace th {

class SceneObject;

class WayPoints : public Component {
public:
    static void registerType();

    std::vector<Ref<SceneObject>> wayPoints;  // rebuilt from the root's children when it starts
    Ref<SceneObject> wayPointsRoot;
    float Stop = 0;
    int32_t speed = 10;

    void onStart() override;
    void onFrame() override;

private:
    int32_t wayPointIndex = 0;
};

}  // namespace th

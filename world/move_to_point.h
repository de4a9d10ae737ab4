#pragma once
// Carries its object once along a list of points (a ferry, a lift): each physics step it moves
// forward at `speed` and turns toward the current point; within `Stop` of it, it heads for the next.
// At the last point it logs, stops and disables itself; disabling clears `isReached`.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace th {

class SceneObject;

class moveToPoint : public Component {
public:
    static void registerType();

    std::vector<Ref<SceneObject>> WayPoint;
    int32_t Index = 0;
    float Stop = 0;
    float speed = 0;
    bool isReached = false;

    void onStart() override;
    void onPhysicsStep() override;
    void onDisable() override;
};

}  // namespace th

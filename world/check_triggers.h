#pragma once
// The level's goal: a trigger volume that wins the level the first time the truck drives into it.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace th {

class SceneObject;

class CheckTriggers : public Component {
public:
    static void registerType();

    Ref<SceneObject> WinFx;  // the win effect, inactive until the win
    bool IsOnce = false;     // set by the first contact of the truck; later contacts are ignored

    void onTriggerEnter(Collider& other) override;
};

}  // namespace th

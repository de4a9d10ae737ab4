#pragma once
// The truck's fail sensor: loses the level when the truck enters a volume tagged "Fail", and fits the
// truck for the level's ground at the start (mud tyres or snow chains).
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace th {

class SceneObject;

class FailCheck : public Component {
public:
    static void registerType();

    Ref<SceneObject> mud;   // shown on mud levels
    Ref<SceneObject> snow;  // shown on snow levels

    void onStart() override;
    void onTriggerEnter(Collider& other) override;
};

}  // namespace th

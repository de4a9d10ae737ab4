#pragma once
// Keeps turning its object toward a target: the nearest object of the first tag in `TargetTag` that
// has any, or rather of the last such tag, since each later tag with objects replaces the choice. It
// keeps its target until the target is destroyed, then looks again.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace th {

class SceneObject;

class AILook : public Component {
public:
    static void registerType();

    std::vector<std::string> TargetTag{"Enemy"};

    SceneObject* currentTarget() const { return target.get(); }

    void onPhysicsStep() override;

private:
    void search();
    Ref<SceneObject> target;
};

}  // namespace th

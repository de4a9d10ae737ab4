#pragma once
// Keeps its object on an anchor (a driver's model on the truck's seat). With `IsYRotate`, each
// showing and each hiding of its model turns it about its own vertical axis by the anchor's heading.
// The model is the first mesh renderer on the object or below it.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace th {

class SceneObject;

class UpdatePosition : public Component {
public:
    static void registerType();

    Ref<SceneObject> Anchor;
    Ref<SceneObject> AnchorRotation;
    bool IsYRotate = false;
    bool IsOnce = false;

    void onStart() override;
    void onFrame() override;
};

}  // namespace th

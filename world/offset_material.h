#pragma once
// Scrolls its mesh's texture along v by 0.01 each physics step (a river's flowing surface).
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace th {

class MeshRenderer;

class OffsetMaterial : public Component {
public:
    static void registerType();

    void onStart() override;
    void onPhysicsStep() override;

private:
    Ref<MeshRenderer> material;
    float ofset = 0;
};

}  // namespace th

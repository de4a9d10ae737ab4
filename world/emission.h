#pragma once
// Makes its mesh glow between green and black: once a second it sets the material's emissive colour
// to a mix by the game's time, so successive calls alternate between two mirror-image mixes.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace th {

class MeshRenderer;

class Emission : public Component {
public:
    static void registerType();

    void OnEmission();

    void onStart() override;

private:
    Ref<MeshRenderer> ThisMesh;
};

}  // namespace th

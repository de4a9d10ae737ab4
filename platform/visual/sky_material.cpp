/*
 * Registers SkyMaterial by itself, under the same names as its chain in registerSceneVisualTypes,
 * so both must change together.
 */
#include "platform/visual/sky_material.h"

#include "platform/core/reflection.h"

namespace th {

void SkyMaterial::registerType() {
    registerComponent<SkyMaterial>("SkyMaterial")
        .field("tint", &SkyMaterial::tint)
        .field("exposure", &SkyMaterial::exposure)
        .op("SetFloat", &SkyMaterial::SetFloat)
        .namedValues(&SkyMaterial::getNamed, &SkyMaterial::setNamed);
}

}  // namespace th

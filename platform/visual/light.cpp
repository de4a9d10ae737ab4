/*
 * Registers the light's fields by name for reflection; the numbers given to the kind names must
 * match LightKind's order.
 */
#include "platform/visual/light.h"

#include "platform/core/reflection.h"

namespace th {

void Light::registerType() {
    registerEnum<LightKind>("LightKind", {{"Point", 0}, {"Directional", 1}});
    registerComponent<Light>("Light")
        .field("kind", &Light::kind)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range);
}

}  // namespace th

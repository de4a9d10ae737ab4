#include "platform/visual/light.h"

#include "platform/core/reflection.h"

namespace th {

void Light::registerType() {
    registerComponent<Light>("Light")
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range);
}

}  // namespace th

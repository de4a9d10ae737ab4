/*
 * Limits the fill amount and registers the image's fields by name.
 */
#include "platform/ui/ui_image.h"

#include "platform/core/reflection.h"

namespace th {

// NaN is tested apart from the clamp: 1.4 becomes 1, NaN becomes 0.
void Image::setFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.0f : clamp01(amount); }

void Image::registerType() {
    registerComponent<Image>("Image")
        .field("color", &Image::color)
        .property<float>("fillAmount", &Image::fillAmount, &Image::setFillAmount)
        .field("sprite", &Image::sprite);
}

}  // namespace th

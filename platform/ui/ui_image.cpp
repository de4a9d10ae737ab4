#include "platform/ui/ui_image.h"

namespace th {

void Image::setFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.0f : clamp01(amount); }

}  // namespace th

#pragma once
// Fades a whole UI panel (the object and its children) and decides whether it takes presses.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace th {

class FadeGroup : public Component {
public:
    static void registerType();

    bool interactable = true;
    bool blocksRaycasts = true;

    float alpha() const { return alpha_; }
    // Kept within 0..1.
    void setAlpha(float a) { alpha_ = std::isnan(a) ? 0.0f : clamp01(a); }

private:
    float alpha_ = 1.0f;
};

}  // namespace th

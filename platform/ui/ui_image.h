#pragma once
// A UI image: a sprite tinted by a colour, drawn up to its fill amount (health bars, timers, fades).
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace th {

class Image : public Component {
public:
    static void registerType();

    Color color{1, 1, 1, 1};
    std::string sprite;  // sprite name; empty draws a plain rectangle

    float fillAmount() const { return fillAmount_; }
    // Kept within 0..1 whatever is asked.
    void setFillAmount(float amount);

private:
    float fillAmount_ = 1.0f;
};

}  // namespace th

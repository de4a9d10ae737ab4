/*
 * Keeps a slider's value within its range. The setters all end in setValue, which remembers the
 * raw request, constrains it and reports a change only in a live scene.
 */
#include "platform/ui/ui_slider.h"

#include <cmath>

#include "platform/core/reflection.h"

namespace th {

// With whole numbers on a range of 0 to 2.5, a request for 2.6 rounds to 3 and is then clamped to
// 2.5. NaN becomes the minimum, as it would pass both comparisons.
float Slider::constrain(float v) const {
    if (std::isnan(v)) v = minValue_;
    if (wholeNumbers_) v = std::round(v);
    // Rounding can step outside a fractional range, so clamp last. A reversed range holds at its minimum.
    if (v < minValue_) v = minValue_;
    else if (v > maxValue_) v = maxValue_;
    return v;
}

void Slider::setValue(float value) {
    asked_ = value;
    float v = constrain(value);
    if (v == value_) return;
    value_ = v;
    if (inLiveScene()) onValueChanged.invoke(value_);
}

void Slider::setMinValue(float v) {
    minValue_ = v;
    reclamp();
}

void Slider::setMaxValue(float v) {
    maxValue_ = v;
    reclamp();
}

void Slider::setWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    reclamp();
}

// During building, a value of 5 set under the default range is held at 1; raising the maximum to
// 10 then brings back 5.
void Slider::reclamp() { setValue(inLiveScene() ? value_ : asked_); }

float Slider::normalizedValue() const {
    if (maxValue_ <= minValue_) return 0.0f;
    return (value_ - minValue_) / (maxValue_ - minValue_);
}

void Slider::registerType() {
    registerComponent<Slider>("Slider")
        .property<float>("minValue", &Slider::minValue, &Slider::setMinValue)
        .property<float>("maxValue", &Slider::maxValue, &Slider::setMaxValue)
        .property<bool>("wholeNumbers", &Slider::wholeNumbers, &Slider::setWholeNumbers)
        .property<float>("value", &Slider::value, &Slider::setValue)
        .field("onValueChanged", &Slider::onValueChanged);
}

}  // namespace th

#pragma once
// A UI slider: a value within a range, optionally whole numbers. Its value-changed bindings receive the
// new value, and run only when the value really changed (and never while its scene is being built).
#include "platform/core/component.h"
#include "platform/core/event.h"

namespace th {

class Slider : public Component {
public:
    static void registerType();

    Event onValueChanged;

    float value() const { return value_; }
    // Clamps to the range (rounds for whole numbers) and raises onValueChanged when the result differs.
    void setValue(float value);

    // A new range or rounding mode re-clamps the value, raising onValueChanged if that moves it. While
    // the scene is being built the value last asked for is re-clamped instead, so a scene file may set
    // the value before the range.
    float minValue() const { return minValue_; }
    void setMinValue(float v);
    float maxValue() const { return maxValue_; }
    void setMaxValue(float v);
    bool wholeNumbers() const { return wholeNumbers_; }
    void setWholeNumbers(bool whole);

    // Position of the value within the range, 0..1 (0 for an empty range); for drawing the handle.
    float normalizedValue() const;

private:
    float constrain(float v) const;
    void reclamp();

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
    float asked_ = 0.0f;
};

}  // namespace th

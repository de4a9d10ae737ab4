#pragma once
// One of the on-screen driving controls: a pedal, a steering button or the steering wheel. The driving
// input reads every one that is shown (platform/input/driving_input.h).
//
// A button is held while the pointer that pressed it stays down, or while a finger rests on it (so gas
// and steering work together on a touch screen). The wheel follows the pointer that grabbed it: its
// angle is the turn of the pointer around the wheel's centre, and it springs back once let go. Scripts
// hold a control by setting `held` (and turn the wheel by setting `wheelAngle`).
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace th {

enum class TouchControlRole : int32_t { Accelerate, Brake, SteerLeft, SteerRight, SteeringWheel };

class TouchControl : public Component {
public:
    static void registerType();

    TouchControlRole role = TouchControlRole::Accelerate;
    bool held = false;
    float wheelAngle = 0;  // degrees, positive clockwise (to the right)

    // Held by the pointer, a finger or a script.
    bool pressed() const { return held || fingerOn_; }

    void onEnable() override;
    void onDisable() override;
    void onFrame() override;
    void onPointerEvent(const PointerEvent& event) override;

private:
    bool contains(Vec2 screenPoint) const;
    Vec2 centre() const;

    bool fingerOn_ = false;
    bool grabbed_ = false;  // held by the pointer stream, which lets go on its release
    float grabAngle_ = 0;   // pointer's angle around the centre at the last press or drag, degrees
};

}  // namespace th

#pragma once
// One of the on-screen controls: a pedal, a steering button or the steering wheel, which the driving
// input reads whenever one is shown (platform/input/driving_input.h); or, for a character on foot, the
// walking stick and the jump button, which feed the axes "Horizontal" and "Vertical" and the button
// "Jump" as a pad's stick and A would.
//
// A button is held while the pointer that pressed it stays down, or while a finger rests on it (so gas
// and steering work together on a touch screen). The wheel follows the pointer or finger that grabbed
// it: its angle is the turn of that pointer around the wheel's centre, and it springs back once let go.
// The walking stick leans toward the pointer that holds it (`stick`, -1 .. 1 each way, within the unit
// circle, from the centre to the control's edge), moves its child "Knob" with it and springs back to the
// middle once let go.
// The UI's pointer handling (platform/ui/ui_pointer.h) decides which control a pointer is on. Scripts
// hold a control by setting `held` (and turn the wheel by setting `wheelAngle`).
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace th {

enum class TouchControlRole : int32_t { Accelerate, Brake, SteerLeft, SteerRight, SteeringWheel, WalkStick, Jump };

class TouchControl : public Component {
public:
    static void registerType();

    TouchControlRole role = TouchControlRole::Accelerate;
    bool held = false;
    float wheelAngle = 0;  // degrees, positive clockwise (to the right)
    Vec2 stick{};          // the walking stick's lean: x to the right, y forward

    // Held by the pointer, a finger or a script.
    bool pressed() const { return held || !pointers_.empty(); }

    // ----- from the UI's pointer handling (layout points, y up) -----
    // The pointer or finger `pointerId` holds the control from now on.
    void pointerOn(int32_t pointerId, Vec2 layoutPoint);
    // A pointer holding the control moved: the wheel turns with the one that grabbed it.
    void pointerMoved(int32_t pointerId, Vec2 layoutPoint);
    // It no longer holds the control.
    void pointerOff(int32_t pointerId);

    void onEnable() override;
    void onDisable() override;
    void onFrame() override;

private:
    Vec2 centre() const;
    float radius() const;
    bool walking() const { return role == TouchControlRole::WalkStick || role == TouchControlRole::Jump; }
    void leanToward(Vec2 layoutPoint);
    // Hands the walking stick's lean or the jump button's state to the game's axes.
    void publish();

    std::vector<int32_t> pointers_;  // holding it now, the wheel's grabber first
    float grabAngle_ = 0;            // the grabber's angle around the centre at its last move, degrees
    bool regrab_ = false;            // the wheel changed hands: the next move only sets grabAngle_
};

}  // namespace th

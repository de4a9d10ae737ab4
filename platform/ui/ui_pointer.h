#pragma once
// The UI's side of the pointer and the touch screen: which control each press lands on and what it does
// there, as on a phone. A button or toggle clicks when the press is released over the control it went
// down on, so a press that slides off does not click. A slider follows the pointer that pressed it. An
// on-screen driving control is held by the pointer that pressed it until release; a finger holds the
// pedal or steering button it rests on, so a finger sliding from the brake to the gas changes pedal.
// Each finger is its own pointer: one steers while another holds the gas.
#include <cstdint>
#include <vector>

#include "platform/core/ref.h"
#include "platform/input/input.h"

namespace th {

class Component;
class Runtime;

class UiPointer {
public:
    // One event of the mouse or a finger (window pixels), in the order they happened.
    void handle(Runtime& runtime, const PointerEvent& event);

    // A pointer went down on this control and is over it now (drawn pressed).
    bool pressing(const Component& control) const;
    // Any pointer is down on a control.
    bool anyPressed() const { return !presses_.empty(); }
    // Every press is let go without a click (the window lost its focus, the game was covered).
    void cancelAll();

private:
    struct Press {
        int32_t pointerId = PointerEvent::kMouse;
        bool finger = false;
        Ref<Component> control;
        bool over = true;  // the pointer is over the control it pressed
    };

    Press* find(int32_t pointerId);
    void press(Runtime& runtime, const PointerEvent& event, Vec2 at);
    void drag(Runtime& runtime, Press& p, Vec2 at);
    void release(Runtime& runtime, Press& p, Vec2 at);

    std::vector<Press> presses_;
};

}  // namespace th

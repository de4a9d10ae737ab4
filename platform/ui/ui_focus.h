#pragma once
// The keyboard's and the game pad's way through the UI: one control has the focus, drawn with a ring
// while it is shown, and the arrow keys or the d-pad move it to the nearest reachable control in that
// direction; Tab walks them in reading order. Confirming presses the focused button or flips the
// focused toggle; left and right move a focused slider. Pointing with the mouse or a finger hides it.
#include "platform/core/ref.h"
#include "platform/ui/ui_layout.h"

namespace th {

class Component;
class Runtime;

enum class FocusMove { Up, Down, Left, Right, Next, Previous };

class UiFocus {
public:
    // Moves the focus (showing it). With nothing focused, or the focused control gone, the first
    // reachable control in reading order takes it. False when no control is reachable.
    bool move(Runtime& runtime, FocusMove move);
    // Presses the focused control. With no focus shown it only shows it (the player sees where a press
    // would land before it does anything). False when nothing was pressed.
    bool confirm(Runtime& runtime);
    // A focused slider moves a twentieth of its range per step (-1 left, 1 right); false otherwise.
    bool adjust(Runtime& runtime, int direction);

    // The focused control while it is shown and can still be reached; else nullptr.
    Component* shown(Runtime& runtime) const;
    bool visible() const { return visible_; }
    void hide() { visible_ = false; }

private:
    Component* reachableFocus(Runtime& runtime, ScreenRect* rect = nullptr) const;

    Ref<Component> focused_;
    Vec2 lastCentre_{0, 0};  // where the focus was, to continue from when its control goes
    bool hasLast_ = false;
    bool visible_ = false;
};

}  // namespace th

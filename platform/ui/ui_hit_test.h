#pragma once
// What the player's finger or pointer lands on: the UI is walked in the order it is drawn (the scene's
// canvases, then the survivors', each in hierarchy order, a parent before its children), and the last
// thing drawn under the point is the one on top. A visible image blocks what lies under it, so a panel
// over the HUD takes the presses aimed at it; text does not, so a label never hides its button. A fade
// group that does not block raycasts lets presses through its whole panel; one that is not interactable
// still blocks them but its controls take none.
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/ui_layout.h"

namespace th {

class Component;
class Runtime;
class SceneObject;

struct UiHit {
    const SceneObject* object = nullptr;  // the top-most element under the point; nullptr: only the world
    Component* control = nullptr;         // the Button, Toggle, Slider or TouchControl it belongs to
    bool interactable = false;            // that control takes presses now
    ScreenRect rect;                      // the control's rectangle (layout pixels, y up)
};

// `layoutPoint` is in layout pixels with y up (see layoutPoint() for window pixels).
UiHit uiHitAt(Runtime& runtime, Vec2 layoutPoint);

// Every control shown now that takes presses, in the order drawn, with its rectangle. A control covered
// at its centre by something drawn over it is left out: the player cannot reach it.
struct UiControlPlace {
    Component* control = nullptr;
    ScreenRect rect;
};
std::vector<UiControlPlace> reachableControls(Runtime& runtime);

// The control kinds the UI's pointer handling knows; nullptr when the object has none enabled.
Component* controlOf(const SceneObject& object);

}  // namespace th

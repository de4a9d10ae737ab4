/*
 * Reads and runs the overlay lines. parseOverlay leaves "click" or "back" in the command's name,
 * and runOverlay branches on it, offering each click to the ad overlay before the game's input.
 */
#include "app/script_overlay.h"

#include <cmath>

#include "app/ad_overlay.h"
#include "app/script_driver.h"
#include "platform/core/runtime.h"

namespace th {

bool parseOverlay(const Tokens& t, ScriptCommand& c, std::string& error) {
    const char* form = "overlay click X Y or overlay back";
    if (t.size() == 2 && t[1] == "back") {
        c.name = "back";
        return true;
    }
    if (t.size() != 4 || t[1] != "click") return usage(form, error);
    c.name = "click";
    Literal x, y;
    if (!numberLiteral(t[2], x, error) || !numberLiteral(t[3], y, error)) return false;
    c.point = {static_cast<float>(numberOf(x.value)), static_cast<float>(numberOf(y.value))};
    // The limit is inclusive: 1000000 passes, 1000001 is refused.
    if (std::fabs(c.point.x) <= 1e6f && std::fabs(c.point.y) <= 1e6f) return true;
    error = "a screen position is within a million pixels";
    return false;
}

bool runOverlay(ScriptDriver& d, const ScriptCommand& c) {
    AdOverlay* overlay = d.adOverlay();
    if (!overlay) return d.error(c, "overlay needs the window edition: run without --headless, with a display");
    if (c.name == "back") {
        // A note, not an error: the script goes on.
        if (!overlay->takesBack()) d.note(c, "no full-screen ad is showing: the back key closes nothing");
        return true;
    }
    Input& input = d.runtime().input();
    // The overlay is asked in layout coordinates, while the game's input below gets the window
    // pixels unchanged.
    const Vec2 at = layoutPoint(c.point, d.runtime().screenSize());
    const bool pressTaken = overlay->takesPointer(PointerEventType::Press, at);
    if (!pressTaken) {
        // An earlier line may have left the pointer down; this matters only for a press the
        // overlay leaves to the game.
        if (input.pointerHeld()) return d.error(c, "the pointer is already down");
        input.pointerDown(c.point);
    }
    if (!overlay->takesPointer(PointerEventType::Release, at)) input.pointerUp(c.point);
    return true;
}

}  // namespace th

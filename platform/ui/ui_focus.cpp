#include "platform/ui/ui_focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/runtime.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_hit_test.h"
#include "platform/ui/ui_slider.h"
#include "platform/ui/ui_toggle.h"

namespace th {

namespace {

// Reading order: top to bottom (layout y is up), then left to right; rows are 10 pixels tall so
// buttons of one row with slightly different heights still read left to right.
bool readsBefore(const UiControlPlace& a, const UiControlPlace& b) {
    const Vec2 ca = a.rect.centre(), cb = b.rect.centre();
    if (std::fabs(ca.y - cb.y) > 10) return ca.y > cb.y;
    return ca.x < cb.x;
}

// How far `to` lies in `move`'s direction from `from`, weighing sideways distance four times, so the
// next button of the same row wins over a nearer one a row below; negative when it does not lie that
// way at all.
float directedDistance(Vec2 from, Vec2 to, FocusMove move) {
    const Vec2 d = to - from;
    float along = 0, across = 0;
    switch (move) {
        case FocusMove::Up: along = d.y, across = d.x; break;
        case FocusMove::Down: along = -d.y, across = d.x; break;
        case FocusMove::Right: along = d.x, across = d.y; break;
        case FocusMove::Left: along = -d.x, across = d.y; break;
        default: return -1;
    }
    if (along <= 1) return -1;
    return along + 4 * std::fabs(across);
}

// Only what a focus can act on: the on-screen driving controls are held, not pressed.
std::vector<UiControlPlace> focusable(Runtime& runtime) {
    std::vector<UiControlPlace> all = reachableControls(runtime);
    std::erase_if(all, [](const UiControlPlace& p) {
        return !dynamic_cast<Button*>(p.control) && !dynamic_cast<Toggle*>(p.control) && !dynamic_cast<Slider*>(p.control);
    });
    return all;
}

}  // namespace

// One hit test at the focused control's centre: drawn every frame, the focus must not walk every control.
Component* UiFocus::reachableFocus(Runtime& runtime, ScreenRect* rect) const {
    Component* focused = focused_.get();
    if (!focused || !focused->object().activeInHierarchy()) return nullptr;
    const ScreenRect at = screenRectOf(focused->object(), runtime.screenSize());
    const UiHit hit = uiHitAt(runtime, at.centre());
    if (hit.control != focused || !hit.interactable) return nullptr;
    if (rect) *rect = at;
    return focused;
}

Component* UiFocus::shown(Runtime& runtime) const { return visible_ ? reachableFocus(runtime) : nullptr; }

bool UiFocus::move(Runtime& runtime, FocusMove move) {
    std::vector<UiControlPlace> places = focusable(runtime);
    if (places.empty()) return false;
    std::sort(places.begin(), places.end(), readsBefore);
    ScreenRect current;
    Component* focused = reachableFocus(runtime, &current);
    const UiControlPlace* chosen = nullptr;
    if (!focused && !hasLast_) {
        chosen = &places.front();
    } else if (!focused || !visible_) {
        // Shown again, or its control went: the one nearest to where the focus was.
        const Vec2 from = focused ? current.centre() : lastCentre_;
        float best = std::numeric_limits<float>::max();
        for (const UiControlPlace& p : places) {
            const Vec2 d = p.rect.centre() - from;
            if (const float dist = d.x * d.x + d.y * d.y; dist < best) best = dist, chosen = &p;
        }
    } else if (move == FocusMove::Next || move == FocusMove::Previous) {
        auto it = std::find_if(places.begin(), places.end(), [&](const UiControlPlace& p) { return p.control == focused; });
        const size_t i = static_cast<size_t>(it - places.begin());
        const size_t n = places.size();
        chosen = &places[move == FocusMove::Next ? (i + 1) % n : (i + n - 1) % n];
    } else {
        float best = std::numeric_limits<float>::max();
        for (const UiControlPlace& p : places) {
            if (p.control == focused) continue;
            const float dist = directedDistance(current.centre(), p.rect.centre(), move);
            if (dist >= 0 && dist < best) best = dist, chosen = &p;
        }
        if (!chosen) chosen = &*std::find_if(places.begin(), places.end(), [&](const UiControlPlace& p) { return p.control == focused; });
    }
    focused_ = Ref<Component>(chosen->control);
    lastCentre_ = chosen->rect.centre();
    hasLast_ = true;
    visible_ = true;
    return true;
}

bool UiFocus::confirm(Runtime& runtime) {
    Component* focused = visible_ ? reachableFocus(runtime) : nullptr;
    if (!focused) {
        move(runtime, FocusMove::Next);
        return false;
    }
    if (auto* button = dynamic_cast<Button*>(focused)) return button->press();
    if (auto* toggle = dynamic_cast<Toggle*>(focused)) return toggle->press();
    return false;
}

bool UiFocus::adjust(Runtime& runtime, int direction) {
    auto* slider = dynamic_cast<Slider*>(visible_ ? reachableFocus(runtime) : nullptr);
    if (!slider || direction == 0) return false;
    const float step = (slider->maxValue() - slider->minValue()) / 20.0f;
    slider->setValue(slider->value() + (direction > 0 ? step : -step));
    return true;
}

}  // namespace th

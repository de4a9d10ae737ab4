/*
 * Turns mouse and finger events into presses on UI controls. Each position is converted to layout
 * coordinates and handled against presses_, which has one entry per pointer that is down and being
 * followed. A press hit-tests and adds the entry, drags update the slider, touch control or hold
 * it refers to, and a release removes it and may click. An entry with an empty control is a finger
 * that holds nothing at the moment. Control callbacks can re-enter this class, so references into
 * presses_ must not be used after them.
 */
#include "platform/ui/ui_pointer.h"

#include <algorithm>

#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/ui/touch_control.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_focus.h"
#include "platform/ui/ui_hit_test.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_slider.h"
#include "platform/ui/ui_toggle.h"

namespace th {

namespace {

// The slider's value at a point: along its track (the child named "Track", else the whole slider).
void slideTo(Runtime& runtime, Slider& slider, Vec2 at) {
    const Vec2 screen = runtime.screenSize();
    ScreenRect track = screenRectOf(slider.object(), screen);
    // Only direct children are looked at, and with several active ones of that name the last wins.
    for (const auto& child : slider.object().children())
        if (child->name() == "Track" && child->activeInHierarchy()) track = screenRectOf(*child, screen);
    const float width = track.max.x - track.min.x;
    // A track without width has no position to read and would divide by zero below, so the value
    // stays.
    if (width <= 0) return;
    // A track from x 100 to 300 touched at 150 gives t = 0.25, which on a range of 0 to 10 asks
    // for 2.5. Points past either end give that end's value.
    const float t = clamp01((at.x - track.min.x) / width);
    slider.setValue(slider.minValue() + t * (slider.maxValue() - slider.minValue()));
}

// False for null too, since the cast of a null pointer is null; drag relies on this when the hit
// test finds no control. The steering wheel is left out, so it keeps its pointer when that slides
// off.
bool isHeldByFinger(const Component* control) {
    auto* touch = dynamic_cast<const TouchControl*>(control);
    return touch && touch->role != TouchControlRole::SteeringWheel;
}

}  // namespace

// The result points into presses_, so adding or erasing an entry invalidates it.
UiPointer::Press* UiPointer::find(int32_t pointerId) {
    for (Press& p : presses_)
        if (p.pointerId == pointerId) return &p;
    return nullptr;
}

void UiPointer::handle(Runtime& runtime, const PointerEvent& event) {
    const Vec2 at = layoutPoint(event.position, runtime.screenSize());
    Press* p = find(event.pointerId);
    switch (event.type) {
        case PointerEventType::Press:
            if (p) release(runtime, *p, at);  // a press never seen released: let go of it first
            press(runtime, event, at);
            break;
        case PointerEventType::Drag:
            // A mouse press that hit nothing usable left no entry, so its drags and release are
            // ignored.
            if (p) drag(runtime, *p, at);
            break;
        case PointerEventType::Release:
            if (p) release(runtime, *p, at);
            break;
    }
}

void UiPointer::press(Runtime& runtime, const PointerEvent& event, Vec2 at) {
    // Pointing again puts the keyboard's focus away.
    runtime.uiFocus().hide();
    const UiHit hit = uiHitAt(runtime, at);
    if (!hit.control || !hit.interactable) {
        // A finger beside the pedals is followed still: sliding onto one holds it.
        if (event.fromFinger()) presses_.push_back({event.pointerId, true, Ref<Component>(), false});
        return;
    }
    // Added before the control reacts, so a slider's value-changed binding already sees this
    // press.
    presses_.push_back({event.pointerId, event.fromFinger(), Ref<Component>(hit.control), true});
    if (auto* slider = dynamic_cast<Slider*>(hit.control)) slideTo(runtime, *slider, at);
    if (auto* touch = dynamic_cast<TouchControl*>(hit.control)) touch->pointerOn(event.pointerId, at);
}

void UiPointer::drag(Runtime& runtime, Press& p, Vec2 at) {
    Component* control = p.control.get();
    // A finger holds the pedal it rests on: sliding onto another one, or back onto one, moves the hold there.
    if (p.finger && (!control || isHeldByFinger(control))) {
        const UiHit hit = uiHitAt(runtime, at);
        // Also covers a finger that was on no control and still is.
        if (hit.control == control) return;
        if (control) static_cast<TouchControl*>(control)->pointerOff(p.pointerId);
        if (isHeldByFinger(hit.control) && hit.interactable) {
            p.control = Ref<Component>(hit.control);
            static_cast<TouchControl*>(hit.control)->pointerOn(p.pointerId, at);
        } else {
            // The entry stays with an empty control, so the finger can take hold again later in
            // the same drag.
            p.control = Ref<Component>();
        }
        return;
    }
    if (!control) return;
    if (auto* slider = dynamic_cast<Slider*>(control)) {
        // Setting the value may run bindings that change presses_, so p is not used after this.
        slideTo(runtime, *slider, at);
        return;
    }
    if (auto* touch = dynamic_cast<TouchControl*>(control)) {
        touch->pointerMoved(p.pointerId, at);
        return;
    }
    // Sliders and touch controls have returned by now: their flag stays true, and they count as
    // pressed wherever the pointer goes until release.
    p.over = uiHitAt(runtime, at).control == control;
}

void UiPointer::release(Runtime& runtime, Press& p, Vec2 at) {
    // Taken out first: a click may load a scene, press again or clear everything.
    const Press done = p;
    std::erase_if(presses_, [&](const Press& q) { return q.pointerId == done.pointerId; });
    Component* control = done.control.get();
    if (!control) return;
    if (auto* touch = dynamic_cast<TouchControl*>(control)) {
        touch->pointerOff(done.pointerId);
        return;
    }
    if (dynamic_cast<Slider*>(control)) return;
    // Tested afresh rather than read from the over flag, since the release point may differ from
    // the last drag.
    const UiHit hit = uiHitAt(runtime, at);
    if (hit.control != control || !hit.interactable) return;
    if (auto* button = dynamic_cast<Button*>(control)) button->press();
    else if (auto* toggle = dynamic_cast<Toggle*>(control)) toggle->press();
}

bool UiPointer::pressing(const Component& control) const {
    return std::any_of(presses_.begin(), presses_.end(),
                       [&](const Press& p) { return p.over && p.control.get() == &control; });
}

// Touch controls are told their pointer has gone; sliders keep the value they reached.
void UiPointer::cancelAll() {
    for (Press& p : presses_)
        if (auto* touch = dynamic_cast<TouchControl*>(p.control.get())) touch->pointerOff(p.pointerId);
    presses_.clear();
}

}  // namespace th

#include "platform/input/input.h"

#include <algorithm>

namespace th {

float Input::axis(std::string_view name) const {
    if (name == "Mouse X") return pointerMoved_.x * kPointerSensitivity;
    if (name == "Mouse Y") return pointerMoved_.y * kPointerSensitivity;
    return 0.0f;
}

uint64_t Input::pressCount(std::string_view key) const {
    auto it = presses_.find(key);
    return it == presses_.end() ? 0 : it->second;
}

void Input::pointerDown(Vec2 position) {
    pointer_ = position;
    if (pointerHeld_) return;
    pointerHeld_ = true;
    events_.push_back({PointerEventType::Press, position});
}

void Input::pointerUp(Vec2 position) {
    pointer_ = position;
    if (!pointerHeld_) return;
    pointerHeld_ = false;
    events_.push_back({PointerEventType::Release, position});
}

void Input::pointerMove(Vec2 position) {
    pointerMoved_ = pointerMoved_ + (position - pointer_);
    pointer_ = position;
    if (pointerHeld_) events_.push_back({PointerEventType::Drag, position});
}

Touch* Input::findTouch(int32_t fingerId) {
    for (Touch& t : touches_)
        if (t.fingerId == fingerId && !t.ended) return &t;
    return nullptr;
}

void Input::touchDown(int32_t fingerId, Vec2 position) {
    touchDevice_ = true;
    if (findTouch(fingerId)) {
        touchMove(fingerId, position);
        return;
    }
    // A finger lifted earlier in this frame and put down again is a new touch.
    std::erase_if(touches_, [&](const Touch& t) { return t.fingerId == fingerId; });
    touches_.push_back({fingerId, position, {}, false});
    const bool primary = !pressingFinger_;
    if (primary) {
        pressingFinger_ = true;
        pressingFingerId_ = fingerId;
    }
    events_.push_back({PointerEventType::Press, position, fingerId, primary});
}

void Input::touchMove(int32_t fingerId, Vec2 position) {
    Touch* t = findTouch(fingerId);
    if (!t) return;
    t->deltaPosition = t->deltaPosition + (position - t->position);
    t->position = position;
    events_.push_back({PointerEventType::Drag, position, fingerId, pressingFinger_ && pressingFingerId_ == fingerId});
}

void Input::touchUp(int32_t fingerId) {
    Touch* t = findTouch(fingerId);
    if (!t) return;
    t->ended = true;
    const bool primary = pressingFinger_ && pressingFingerId_ == fingerId;
    if (primary) pressingFinger_ = false;
    events_.push_back({PointerEventType::Release, t->position, fingerId, primary});
}

std::vector<PointerEvent> Input::takePointerEvents() {
    std::vector<PointerEvent> out;
    out.swap(events_);
    return out;
}

void Input::endFrame() {
    pressed_.clear();
    released_.clear();
    pointerMoved_ = {};
    std::erase_if(touches_, [](const Touch& t) { return t.ended; });
    for (Touch& t : touches_) t.deltaPosition = {};
}

}  // namespace th

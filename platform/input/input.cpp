#include "platform/input/input.h"

#include <algorithm>
#include <cmath>

namespace th {

float Input::axis(std::string_view name) const {
    if (name == "Mouse X") return pointerMoved_.x * kPointerSensitivity;
    if (name == "Mouse Y") return pointerMoved_.y * kPointerSensitivity;
    return 0.0f;
}

float Input::analog(const std::map<std::string, float, std::less<>>& axes, std::string_view name) {
    auto it = axes.find(name);
    return it != axes.end() && std::isfinite(it->second) ? std::clamp(it->second, -1.0f, 1.0f) : 0.0f;
}

bool Input::anyHeld(const std::vector<std::string>& keys) const {
    return std::any_of(keys.begin(), keys.end(), [this](const std::string& k) { return held(k); });
}

float Input::axisRaw(std::string_view name) const {
    axesRead_ = true;
    float value = 0;
    if (auto it = axisKeys_.find(name); it != axisKeys_.end())
        value = (anyHeld(it->second.positive) ? 1.0f : 0.0f) - (anyHeld(it->second.negative) ? 1.0f : 0.0f);
    // Whichever leans further wins.
    for (float v : {analog(padAxes_, name), analog(touchAxes_, name)})
        if (std::fabs(v) > std::fabs(value)) value = v;
    return value;
}

bool Input::button(std::string_view name) const {
    axesRead_ = true;
    if (padButtons_.count(name) || touchButtons_.count(name)) return true;
    auto it = buttonKeys_.find(name);
    return it != buttonKeys_.end() && anyHeld(it->second);
}

void Input::setHeld(std::set<std::string, std::less<>>& set, const std::string& name, bool isHeld) {
    if (isHeld)
        set.insert(name);
    else
        set.erase(name);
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
    axesReadLastFrame_ = axesRead_;
    axesRead_ = false;
}

}  // namespace th

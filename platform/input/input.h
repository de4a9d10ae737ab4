#pragma once
// What the player is doing with the keyboard, the pointer and the touch screen.
//
// Keys are held and pressed by name ("Escape", "C", "Space"). The pointer (the mouse) has a position in
// screen pixels, a button and two movement axes, "Mouse X" and "Mouse Y": the pixels moved since the
// last frame ended, times the desktop pointer sensitivity. A touch screen reports its touches in the
// order the fingers went down. Either one feeds the pointer event stream that the runtime hands to
// onPointerEvent once per frame: Press, Drag (moving while pressed) and Release. On a touch screen
// the stream follows one finger: the one that went down while no finger was pressing. The UI sees
// every finger (steering with one while another holds the gas), so each finger's events are queued
// too, marked as not primary; onPointerEvent gets only the primary ones.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace th {

enum class PointerEventType { Press, Drag, Release };

struct PointerEvent {
    PointerEventType type = PointerEventType::Press;
    Vec2 position;  // screen pixels
    // The mouse (kMouse) or the finger that made the event.
    int32_t pointerId = -1;
    // Of the one stream onPointerEvent follows: the mouse, and the first finger down.
    bool primary = true;

    static constexpr int32_t kMouse = -1;
    bool fromFinger() const { return pointerId != kMouse; }
};

struct Touch {
    int32_t fingerId = 0;
    Vec2 position;       // screen pixels
    Vec2 deltaPosition;  // moved since the last frame ended
    bool ended = false;  // lifted during this frame; gone from the list once the frame ends
};

class Input {
public:
    // Pixels to axis units for the pointer's movement axes.
    static constexpr float kPointerSensitivity = 0.1f;

    // ----- keys -----
    bool held(std::string_view key) const { return held_.count(std::string(key)) > 0; }
    // Went down during this frame.
    bool pressed(std::string_view key) const { return pressed_.count(std::string(key)) > 0; }
    bool released(std::string_view key) const { return released_.count(std::string(key)) > 0; }
    // Any of the keys held.
    bool anyHeld(const std::vector<std::string>& keys) const;
    // Times the key went down since the game started: an edge no frame or step boundary can lose.
    uint64_t pressCount(std::string_view key) const;
    void keyDown(const std::string& key) {
        if (held_.insert(key).second) {
            pressed_.insert(key);
            ++presses_[key];
        }
    }
    void keyUp(const std::string& key) {
        if (held_.erase(key)) released_.insert(key);
    }
    std::vector<std::string> heldKeys() const { return {held_.begin(), held_.end()}; }

    // ----- axes and buttons by name, as a character on foot reads them -----
    // "Horizontal" (A/D, Left/Right) and "Vertical" (S/W, Down/Up) read -1, 0 or 1 from the keys held,
    // both directions held cancel out, and a pad's stick gives its own value: whichever leans further
    // wins. "Jump" is Space or the pad's A. Another name reads 0 / not held.
    float axisRaw(std::string_view name) const;
    bool button(std::string_view name) const;
    struct AxisKeys {
        std::vector<std::string> negative, positive;
    };
    void bindAxis(const std::string& name, AxisKeys keys) { axisKeys_[name] = std::move(keys); }
    void bindButton(const std::string& name, std::vector<std::string> keys) { buttonKeys_[name] = std::move(keys); }
    // A pad's part behind a named axis (-1 .. 1) or button, set by whoever reads the pad; an on-screen
    // stick or button sets its own, beside it.
    void setPadAxis(const std::string& name, float value) { padAxes_[name] = value; }
    void setPadButton(const std::string& name, bool held) { setHeld(padButtons_, name, held); }
    void setTouchAxis(const std::string& name, float value) { touchAxes_[name] = value; }
    void setTouchButton(const std::string& name, bool held) { setHeld(touchButtons_, name, held); }
    // Something in the game read a named axis or button during the last frame: the arrows and the stick
    // then walk a character rather than the UI's focus.
    bool axesInUse() const { return axesReadLastFrame_ || axesRead_; }

    // ----- the pointer -----
    Vec2 pointerPosition() const { return pointer_; }
    bool pointerHeld() const { return pointerHeld_; }
    // "Mouse X" and "Mouse Y"; any other name reads 0.
    float axis(std::string_view name) const;
    // The button goes down or up at `position`; neither counts as movement.
    void pointerDown(Vec2 position);
    void pointerUp(Vec2 position);
    // The pointer moves to `position`: the axes gain the difference, and moving while held drags.
    void pointerMove(Vec2 position);

    // ----- the touch screen -----
    bool touchDevice() const { return touchDevice_; }
    void setTouchDevice(bool touch) { touchDevice_ = touch; }
    // Every touch down now, and those lifted during this frame, earliest first.
    const std::vector<Touch>& touches() const { return touches_; }
    size_t touchCount() const { return touches_.size(); }
    // The earliest touch, or nullptr when no finger is on the screen.
    const Touch* firstTouch() const { return touches_.empty() ? nullptr : &touches_.front(); }
    // A finger goes down, moves or lifts. A touch makes this a touch device. A finger already down
    // that goes down again just moves there; moving or lifting a finger that is not down does nothing.
    void touchDown(int32_t fingerId, Vec2 position);
    void touchMove(int32_t fingerId, Vec2 position);
    void touchUp(int32_t fingerId);

    // ----- the pointer event stream -----
    const std::vector<PointerEvent>& pendingPointerEvents() const { return events_; }
    // Hands over the events queued so far, oldest first, and empties the queue.
    std::vector<PointerEvent> takePointerEvents();

    // Called by the runtime at the end of each frame: what counted for this frame only is cleared.
    // Queued pointer events stay until they are taken.
    void endFrame();

private:
    Touch* findTouch(int32_t fingerId);

    std::set<std::string, std::less<>> held_, pressed_, released_;
    std::map<std::string, uint64_t, std::less<>> presses_;

    Vec2 pointer_;
    Vec2 pointerMoved_;  // pixels since the last frame ended
    bool pointerHeld_ = false;

    bool touchDevice_ = false;
    std::vector<Touch> touches_;
    bool pressingFinger_ = false;  // a finger is feeding the event stream
    int32_t pressingFingerId_ = 0;

    std::vector<PointerEvent> events_;

    std::map<std::string, AxisKeys, std::less<>> axisKeys_{
        {"Horizontal", {{"A", "Left"}, {"D", "Right"}}}, {"Vertical", {{"S", "Down"}, {"W", "Up"}}}};
    std::map<std::string, std::vector<std::string>, std::less<>> buttonKeys_{{"Jump", {"Space"}}};
    static void setHeld(std::set<std::string, std::less<>>& set, const std::string& name, bool held);
    static float analog(const std::map<std::string, float, std::less<>>& axes, std::string_view name);
    std::map<std::string, float, std::less<>> padAxes_, touchAxes_;
    std::set<std::string, std::less<>> padButtons_, touchButtons_;
    mutable bool axesRead_ = false;
    bool axesReadLastFrame_ = false;
};

}  // namespace th

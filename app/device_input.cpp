#include "app/device_input.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/ui/ui_hit_test.h"

namespace th {

namespace {

// The key names the game itself reads.
const std::string kBackKey = "Escape";
const std::string kCameraKey = "C";

// How far the stick must lean to move the focus, and to come back before it moves it again.
constexpr float kStickStep = 0.6f;
constexpr float kStickRest = 0.3f;

bool listed(const KeyList& list, const std::string& name) { return std::find(list.begin(), list.end(), name) != list.end(); }

bool isDrivingKey(const KeyBindings& k, const std::string& key) {
    return listed(k.accelerate, key) || listed(k.reverse, key) || listed(k.steerLeft, key) || listed(k.steerRight, key) ||
           listed(k.handbrake, key);
}

}  // namespace

float withDeadZone(float value, float deadZone) {
    if (!std::isfinite(value)) return 0;
    const float magnitude = std::fabs(value);
    if (magnitude <= deadZone) return 0;
    return std::copysign(std::min(1.0f, (magnitude - deadZone) / (1.0f - deadZone)), value);
}

void DeviceInput::setBindings(const ControlBindings& bindings) {
    bindings_ = bindings;
    DrivingSettings s = runtime_.driving().settings();
    s.keys = bindings.driving;
    runtime_.driving().setSettings(s);
    Input& input = runtime_.input();
    input.bindAxis("Horizontal", {bindings.walkLeft, bindings.walkRight});
    input.bindAxis("Vertical", {bindings.walkBack, bindings.walkForward});
    input.bindButton("Jump", bindings.jump);
}

// Not driving: the focus is up, the game is paused, or neither an on-screen driving control is shown nor
// a character on foot is reading the walking axes.
bool DeviceInput::navigating() const {
    return runtime_.uiFocus().visible() || runtime_.clock().timeScale() == 0 ||
           (!runtime_.driving().touchControlsShown() && !runtime_.input().axesInUse());
}

void DeviceInput::drivingUsed() {
    if (runtime_.clock().timeScale() > 0) cursorWanted_ = false;
}

void DeviceInput::back() {
    if (!pressShortcut(ButtonShortcut::Back)) pressShortcut(ButtonShortcut::Pause);
}

void DeviceInput::keyDown(const std::string& key, bool shift) {
    Input& input = runtime_.input();
    if (input.held(key)) return;  // the keyboard's own repeat
    input.keyDown(key);
    if (isDrivingKey(bindings_.driving, key)) drivingUsed();
    if (listed(bindings_.back, key)) {
        if (key != kBackKey) input.keyDown(kBackKey);
        back();
    }
    if (listed(bindings_.camera, key) && key != kCameraKey) input.keyDown(kCameraKey);
    if (listed(bindings_.pause, key)) pressShortcut(ButtonShortcut::Pause);
    if (listed(bindings_.confirm, key)) runtime_.uiFocus().confirm(runtime_);
    if (listed(bindings_.focusNext, key)) runtime_.uiFocus().move(runtime_, shift ? FocusMove::Previous : FocusMove::Next);
    if (!navigating()) return;
    const KeyBindings& k = bindings_.driving;
    UiFocus& focus = runtime_.uiFocus();
    if (listed(k.accelerate, key)) focus.move(runtime_, FocusMove::Up);
    else if (listed(k.reverse, key)) focus.move(runtime_, FocusMove::Down);
    else if (listed(k.steerLeft, key)) focus.adjust(runtime_, -1) || focus.move(runtime_, FocusMove::Left);
    else if (listed(k.steerRight, key)) focus.adjust(runtime_, 1) || focus.move(runtime_, FocusMove::Right);
}

void DeviceInput::keyUp(const std::string& key) {
    Input& input = runtime_.input();
    input.keyUp(key);
    if (listed(bindings_.back, key) && key != kBackKey) input.keyUp(kBackKey);
    if (listed(bindings_.camera, key) && key != kCameraKey) input.keyUp(kCameraKey);
}

void DeviceInput::padConnected(const std::string& name) {
    padPresent_ = true;
    padName_ = name;
    logInfo("game pad connected: " + name);
}

void DeviceInput::padDisconnected() {
    if (!padPresent_) return;
    logInfo("game pad disconnected: " + padName_);
    padPresent_ = false;
    padName_.clear();
    releasePadAxes();
    // Nothing stays held by a pad that is gone.
    for (const KeyList* keys : {&bindings_.pad.back, &bindings_.pad.camera, &bindings_.pad.handbrake})
        for (const std::string& b : *keys) padAction(b, false);
}

// The truck's pedals and steering, the walking axes and the jump from the pad, all let go.
void DeviceInput::releasePadAxes() {
    gas_ = brake_ = steer_ = stickX_ = stickY_ = 0;
    applyPadAxes();
    runtime_.input().setPadAxis("Horizontal", 0);
    runtime_.input().setPadAxis("Vertical", 0);
    runtime_.input().setPadButton("Jump", false);
}

void DeviceInput::holdKey(const std::string& key, bool down) {
    if (down)
        runtime_.input().keyDown(key);
    else
        runtime_.input().keyUp(key);
}

void DeviceInput::padAction(const std::string& button, bool down) {
    const PadBindings& p = bindings_.pad;
    const KeyBindings& k = bindings_.driving;
    if (listed(p.back, button)) {
        holdKey(kBackKey, down);
        if (down) back();
    }
    if (listed(p.camera, button)) holdKey(kCameraKey, down);
    if (listed(p.handbrake, button) && !k.handbrake.empty()) {
        holdKey(k.handbrake.front(), down);
        if (down) drivingUsed();
    }
    if (listed(p.jump, button)) runtime_.input().setPadButton("Jump", down);
    if (!down) return;
    UiFocus& focus = runtime_.uiFocus();
    // A's first press on foot jumps rather than showing the focus.
    if (listed(p.confirm, button) && (focus.visible() || !runtime_.input().axesInUse())) focus.confirm(runtime_);
    if (listed(p.pause, button) && !pressShortcut(ButtonShortcut::Pause)) pressShortcut(ButtonShortcut::Back);
    // A reset is one press of the reset key: the truck counts presses.
    if (listed(p.reset, button) && !k.reset.empty()) {
        runtime_.input().keyDown(k.reset.front());
        runtime_.input().keyUp(k.reset.front());
    }
    if (listed(p.focusUp, button)) focus.move(runtime_, FocusMove::Up);
    if (listed(p.focusDown, button)) focus.move(runtime_, FocusMove::Down);
    if (listed(p.focusLeft, button)) focus.adjust(runtime_, -1) || focus.move(runtime_, FocusMove::Left);
    if (listed(p.focusRight, button)) focus.adjust(runtime_, 1) || focus.move(runtime_, FocusMove::Right);
}

void DeviceInput::padButton(const std::string& button, bool down) { padAction(button, down); }

bool DeviceInput::isBackKey(const std::string& key) const { return listed(bindings_.back, key); }
bool DeviceInput::isPadBack(const std::string& button) const { return listed(bindings_.pad.back, button); }

void DeviceInput::padAxis(const std::string& axis, float value) {
    if (!std::isfinite(value)) value = 0;
    const PadBindings& p = bindings_.pad;
    if (axis == p.gas) gas_ = withDeadZone(std::clamp(value, 0.0f, 1.0f), kTriggerDeadZone);
    if (axis == p.brake) brake_ = withDeadZone(std::clamp(value, 0.0f, 1.0f), kTriggerDeadZone);
    if (axis == p.steer) steer_ = withDeadZone(std::clamp(value, -1.0f, 1.0f), kStickDeadZone);
    if (axis == "leftx") stickX_ = value;
    if (axis == "lefty") stickY_ = value;
    // The pad's y axis points down; walking forward is up.
    if (axis == p.walkX) runtime_.input().setPadAxis("Horizontal", withDeadZone(std::clamp(value, -1.0f, 1.0f), kStickDeadZone));
    if (axis == p.walkY) runtime_.input().setPadAxis("Vertical", -withDeadZone(std::clamp(value, -1.0f, 1.0f), kStickDeadZone));
    if (gas_ > 0 || brake_ > 0 || steer_ != 0) drivingUsed();
    applyPadAxes();
    stickNavigation(stickX_, stickY_);
}

void DeviceInput::applyPadAxes() { runtime_.driving().setGamePad({gas_, brake_, steer_}); }

// Leaning the stick moves the focus one step, as the d-pad does, while the player is not driving.
void DeviceInput::stickNavigation(float x, float y) {
    if (runtime_.suspended()) return;  // under a full-screen ad the UI is not the player's
    if (std::max(std::fabs(x), std::fabs(y)) < kStickRest) {
        stickHeld_ = 0;
        return;
    }
    if (stickHeld_ || !navigating()) return;
    UiFocus& focus = runtime_.uiFocus();
    // The pad's y axis points down.
    if (std::fabs(x) >= kStickStep && std::fabs(x) >= std::fabs(y)) {
        stickHeld_ = 1;
        if (!focus.adjust(runtime_, x > 0 ? 1 : -1)) focus.move(runtime_, x > 0 ? FocusMove::Right : FocusMove::Left);
    } else if (std::fabs(y) >= kStickStep) {
        stickHeld_ = 1;
        focus.move(runtime_, y > 0 ? FocusMove::Down : FocusMove::Up);
    }
}

void DeviceInput::tiltSensorPresent(bool present) {
    if (present != runtime_.driving().tiltSensor())
        logInfo(present ? "tilt sensor found: tilt steering follows it" : "no tilt sensor: tilt steering needs one");
    runtime_.driving().setTiltSensor(present);
    if (!present) runtime_.driving().setTilt(0);
}

void DeviceInput::tilt(float degrees) {
    if (!std::isfinite(degrees)) return;
    runtime_.driving().setTilt(std::clamp(degrees, -90.0f, 90.0f));
}

void DeviceInput::focusLost() {
    pressShortcut(ButtonShortcut::Pause);
    runtime_.uiPointer().cancelAll();
    // Keys let go while the window was in the background never report it.
    for (const std::string& key : runtime_.input().heldKeys()) runtime_.input().keyUp(key);
    releasePadAxes();
}

bool DeviceInput::pressShortcut(ButtonShortcut shortcut) {
    Button* target = nullptr;
    for (const UiControlPlace& place : reachableControls(runtime_))
        if (auto* b = dynamic_cast<Button*>(place.control); b && b->shortcut == shortcut) target = b;
    return target && target->press();
}

}  // namespace th

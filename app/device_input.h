#pragma once
// The player's devices as the game understands them: the keyboard, a game pad and a tilt sensor, turned
// into the game's keys, its driving controls, the UI's focus and the buttons' shortcuts, through the
// player's bindings (control_bindings.h). The window edition feeds it from SDL; scripts feed it the
// same events, so both take one path.
//
// Every key reaches the game under its own name. On top of that: the back key is also the game's
// "Escape" and presses a reachable Back button (else a Pause one: in a level it pauses); the pause key,
// a pad's Start and the window losing its focus press a reachable Pause button (Start also a Back one,
// so it resumes too); Enter or a pad's A presses the focused button; Tab, the d-pad and, while the
// player is not driving, the arrow keys and the left stick move the focus.
#include <string>

#include "app/control_bindings.h"
#include "platform/input/game_pad.h"
#include "platform/ui/ui_button.h"

namespace th {

class Runtime;

class DeviceInput {
public:
    explicit DeviceInput(Runtime& runtime) : runtime_(runtime) {}

    const ControlBindings& bindings() const { return bindings_; }
    // The driving keys join the truck's controls.
    void setBindings(const ControlBindings& bindings);

    // ----- the keyboard (keys by the names the keyboard reports) -----
    void keyDown(const std::string& key, bool shift = false);
    void keyUp(const std::string& key);

    // ----- a game pad (SDL's game-controller names) -----
    void padConnected(const std::string& name);
    void padDisconnected();
    bool padPresent() const { return padPresent_; }
    const std::string& padName() const { return padName_; }
    void padButton(const std::string& button, bool down);
    // Sticks -1 .. 1, triggers 0 .. 1.
    void padAxis(const std::string& axis, float value);

    // ----- a tilt sensor: degrees the device is tilted to the right -----
    void tiltSensorPresent(bool present);
    void tilt(float degrees);

    // ----- the pointer and the window -----
    // The mouse moved or pressed: the cursor shows again.
    void pointerUsed() { cursorWanted_ = true; }
    // Hidden while the player drives with keys or a pad; shown again by the mouse.
    bool cursorWanted() const { return cursorWanted_; }
    // The window went to the background: a level pauses, nothing is left held.
    void focusLost();

    // The player's back key or the pad's back button (which also close a full-screen ad).
    bool isBackKey(const std::string& key) const;
    bool isPadBack(const std::string& button) const;

    // Presses the top-most reachable button with that shortcut; false when none is shown.
    bool pressShortcut(ButtonShortcut shortcut);

private:
    bool navigating() const;
    void drivingUsed();
    void applyPadAxes();
    void releasePadAxes();
    void padAction(const std::string& button, bool down);
    void holdKey(const std::string& key, bool down);
    void back();
    void stickNavigation(float x, float y);

    Runtime& runtime_;
    ControlBindings bindings_;
    bool cursorWanted_ = true;

    bool padPresent_ = false;
    std::string padName_;
    float gas_ = 0, brake_ = 0, steer_ = 0;
    float stickX_ = 0, stickY_ = 0;
    int stickHeld_ = 0;  // the stick's last focus step, until it returns to the middle
};

// A value with the stick's rest wobble cut away and the rest rescaled to full range.
float withDeadZone(float value, float deadZone);
// The pad's dead zones: the sticks' and the triggers'.
constexpr float kStickDeadZone = 0.15f;
constexpr float kTriggerDeadZone = 0.05f;

}  // namespace th

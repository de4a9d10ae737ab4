#pragma once
// The driving controls of the player's truck, one set per physics step.
//
// Every way of driving (the on-screen controls, the keyboard, a game pad, a script's `drive` lines, a
// replayed recording) ends here as throttle, steering, brake and handbrake. The runtime refreshes the
// controls before each physics step's onPhysicsStep; a truck that takes the player's input reads them
// there. A reset asked for by the player goes through here too, so a recording keeps it.
//
// How the sources combine: while the autopilot drives, its controls are the controls; else a script's
// `drive` values, while held. Otherwise the keys, the on-screen controls and the game pad add up (each
// control clamped to its range, brake the strongest asked for). Of the on-screen steering only the mode
// chosen in VehicleSettings counts: the wheel, the phone's tilt or the left and right buttons; the
// pedals count in every mode. Keys and buttons steer through one ramp, so steering from them never jumps.
#include <functional>
#include <string>
#include <vector>

#include "platform/input/driving_settings.h"
#include "platform/input/game_pad.h"

namespace th {

class Input;
class TouchControl;

struct DrivingControls {
    float throttle = 0;  // -1 (reverse) .. 1
    float steer = 0;     // -1 (left) .. 1 (right)
    float brake = 0;     // 0 .. 1
    bool handbrake = false;
    bool reset = false;  // put the truck back on its wheels at this step
};

// Throttle and steer clamped to -1..1, brake to 0..1, NaN read as 0.
DrivingControls sanitized(const DrivingControls& c);

class DrivingInput {
public:
    // Sees each step's controls before the truck does. `resetByGame` tells of a reset the game did
    // itself since the last step (the reset button); a recorder keeps it, a replay may rewrite `controls`.
    using StepHook = std::function<void(DrivingControls& controls, bool resetByGame)>;
    // Works out a step's controls from the game as it stands (the autopilot): called in beginStep with
    // the step's length, before the step hook sees the controls. It must not replace itself.
    using ControlSource = std::function<DrivingControls(float dt)>;

    // The controls for the physics step about to run.
    const DrivingControls& controls() const { return controls_; }

    // Called by the runtime before each physics step of `dt` seconds, with the keyboard as it is now.
    void beginStep(const Input& keys, float dt);

    // A truck was reset by the game (the reset button), outside these controls.
    void noteReset() { resetByGame_ = true; }

    const DrivingSettings& settings() const { return settings_; }
    void setSettings(const DrivingSettings& s) { settings_ = s; }

    // ----- sources the window edition and scripts feed -----
    // The phone's tilt to the right in degrees (the accelerometer).
    void setTilt(float degrees) { tiltDegrees_ = degrees; }
    float tilt() const { return tiltDegrees_; }
    // A tilt sensor reports (a phone's accelerometer, a pad's motion sensor); without one tilt
    // steering cannot steer, and the on-screen controls say so.
    void setTiltSensor(bool present) { tiltSensor_ = present; }
    bool tiltSensor() const { return tiltSensor_; }
    void setGamePad(const GamePadAxes& axes) { pad_ = axes; }
    const GamePadAxes& gamePad() const { return pad_; }
    // A script's `drive` values: the controls until released.
    void holdScript(const DrivingControls& c);
    void releaseScript() { scriptHeld_ = false; }
    bool scriptHeld() const { return scriptHeld_; }
    const DrivingControls& scriptControls() const { return script_; }
    // The autopilot: while set, its controls are the controls (keys and the on-screen controls are
    // ignored, a reset it asks for included). An empty function takes the truck back from it.
    void setAutopilot(ControlSource source) { autopilot_ = std::move(source); }
    bool autopilotOn() const { return static_cast<bool>(autopilot_); }

    // The on-screen controls shown now; each joins while it is enabled and active.
    void addTouchControl(TouchControl& control);
    void removeTouchControl(const TouchControl& control);
    // Any on-screen driving control is shown: the player is at the wheel.
    bool touchControlsShown() const { return !touch_.empty(); }

    // One hook at a time (a recorder or a replay); an empty function removes it.
    void setStepHook(StepHook hook) { hook_ = std::move(hook); }

private:
    DrivingControls liveControls(const Input& keys, float dt);
    uint64_t pressesOf(const Input& keys, const std::vector<std::string>& names) const;

    DrivingSettings settings_;
    DrivingControls controls_;
    DrivingControls script_;
    bool scriptHeld_ = false;
    bool resetByGame_ = false;
    float rampedSteer_ = 0;          // keys and buttons, through the ramp
    uint64_t resetPressesSeen_ = 0;  // presses of the reset keys already turned into resets
    float tiltDegrees_ = 0;
    bool tiltSensor_ = false;
    GamePadAxes pad_;
    std::vector<TouchControl*> touch_;
    StepHook hook_;
    ControlSource autopilot_;
};

}  // namespace th

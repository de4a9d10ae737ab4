#pragma once
// The autopilot playing through the player's devices, for scripts that prove the keyboard and the pad
// drive the truck: before each frame it decides what it wants, as the autopilot does, and then presses
// and lets go of the arrow keys, or moves the pad's triggers and stick, the way a player's hands would.
// Everything after that is the devices' own path: the bindings, the keys' steering ramp, the pad's dead
// zones, and in the window SDL's own events.
#include <functional>
#include <memory>
#include <string>

namespace th {

class AutopilotDriver;
class Runtime;

struct DeviceHands {
    std::function<void(const std::string& key, bool down)> key;
    std::function<void(const std::string& axis, float value)> padAxis;
    std::function<void(const std::string& button, bool down)> padButton;
};

class DeviceAutopilot {
public:
    enum class Through { Keys, Pad };
    DeviceAutopilot(Runtime& runtime, Through through, DeviceHands hands);
    ~DeviceAutopilot();
    DeviceAutopilot(const DeviceAutopilot&) = delete;
    DeviceAutopilot& operator=(const DeviceAutopilot&) = delete;

    // Called before each frame.
    void beforeFrame();
    // Lets go of everything it holds.
    void release();

private:
    void holdKey(const std::string& key, bool down);
    void keys(float throttle, float steer, float brake, bool reset);
    void pad(float throttle, float steer, float brake, bool reset);
    void axis(const std::string& name, float value, float& sent);

    Runtime& runtime_;
    Through through_;
    DeviceHands hands_;
    std::unique_ptr<AutopilotDriver> pilot_;
    bool up_ = false, down_ = false, left_ = false, right_ = false;
    float throttleDebt_ = 0;  // keys are on or off: the throttle it wants, pressed in proportion
    float gasSent_ = -1, brakeSent_ = -1, steerSent_ = -2;
};

}  // namespace th

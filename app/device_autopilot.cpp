/*
 * Turns the autopilot's wishes into key or pad events sent through the DeviceHands callbacks.
 * beforeFrame asks the pilot for controls and hands them to keys or pad; both remember what they
 * last sent, so held inputs go out only on a change, and release lets go by that memory. The key
 * and pad names are fixed here, so the bindings in force have to give them to the truck.
 */
#include "app/device_autopilot.h"

#include <cmath>

#include "app/autopilot_driver.h"
#include "app/device_input.h"
#include "platform/core/runtime.h"

namespace th {

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The pad's dead zone undone, so the truck gets what the autopilot wants.
float throughDeadZone(float wanted, float deadZone) {
    // The inverse of withDeadZone: with a zone of 0.2, 0.5 becomes 0.6, which that function turns
    // back into 0.5. Near zero the result is 0, or the stick would jump to the edge of the zone.
    if (std::fabs(wanted) < 1e-3f) return 0;
    return std::copysign(deadZone + std::fabs(wanted) * (1.0f - deadZone), wanted);
}

}  // namespace

DeviceAutopilot::DeviceAutopilot(Runtime& runtime, Through through, DeviceHands hands)
    : runtime_(runtime), through_(through), hands_(std::move(hands)), pilot_(std::make_unique<AutopilotDriver>(runtime)) {}

// Defined here, where AutopilotDriver is a complete type, as unique_ptr needs in order to delete
// it.
DeviceAutopilot::~DeviceAutopilot() = default;

void DeviceAutopilot::beforeFrame() {
    const DrivingControls want = pilot_->step(kFrame);
    if (through_ == Through::Keys)
        keys(want.throttle, want.steer, want.brake, want.reset);
    else
        pad(want.throttle, want.steer, want.brake, want.reset);
}

void DeviceAutopilot::holdKey(const std::string& key, bool down) { hands_.key(key, down); }

void DeviceAutopilot::keys(float throttle, float steer, float brake, bool reset) {
    // The throttle in proportion over the frames; the brake by the reverse key, as a player brakes.
    const bool braking = brake > 0.3f || throttle < -0.3f;
    // A throttle of 0.25 presses on frame 2, when the debt reaches 0.5 and drops to -0.5, and
    // again on frame 6: one frame in four.
    throttleDebt_ = braking ? 0 : throttleDebt_ + std::max(0.0f, throttle);
    const bool up = !braking && throttleDebt_ >= 0.5f;
    if (up) throttleDebt_ -= 1;
    // The keys steer through a ramp: held while the truck's steering is short of what is wanted.
    const float steering = runtime_.driving().controls().steer;
    const bool right = steer > steering + 0.04f;
    const bool left = steer < steering - 0.04f;
    auto set = [&](bool& held, bool want, const char* key) {
        if (held != want) holdKey(key, want);
        held = want;
    };
    set(up_, up, "Up");
    set(down_, braking, "Down");
    set(left_, left, "Left");
    set(right_, right, "Right");
    if (reset) {
        holdKey("R", true);
        holdKey("R", false);
    }
}

void DeviceAutopilot::axis(const std::string& name, float value, float& sent) {
    // The starting values lie outside the axes' ranges, so the first call gets through even with
    // 0.
    if (std::fabs(value - sent) < 0.01f) return;
    sent = value;
    hands_.padAxis(name, value);
}

void DeviceAutopilot::pad(float throttle, float steer, float brake, bool reset) {
    axis("righttrigger", throughDeadZone(std::max(0.0f, throttle), kTriggerDeadZone), gasSent_);
    // A brake or a negative throttle presses this trigger, the larger winning: brake 0.2 with
    // throttle -0.5 asks for 0.5.
    axis("lefttrigger", throughDeadZone(std::max(brake, std::max(0.0f, -throttle)), kTriggerDeadZone), brakeSent_);
    axis("leftx", throughDeadZone(steer, kStickDeadZone), steerSent_);
    if (reset) {
        hands_.padButton("y", true);
        hands_.padButton("y", false);
    }
}

void DeviceAutopilot::release() {
    if (through_ == Through::Keys) {
        for (auto [held, key] : {std::pair{&up_, "Up"}, {&down_, "Down"}, {&left_, "Left"}, {&right_, "Right"}})
            if (*held) holdKey(key, false), *held = false;
        return;
    }
    for (auto [sent, name] : {std::pair{&gasSent_, "righttrigger"}, {&brakeSent_, "lefttrigger"}, {&steerSent_, "leftx"}})
        if (*sent != 0) hands_.padAxis(name, 0), *sent = 0;
}

}  // namespace th

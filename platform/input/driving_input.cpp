#include "platform/input/driving_input.h"

#include <algorithm>
#include <utility>

#include "platform/input/input.h"
#include "platform/input/steering.h"
#include "platform/ui/touch_control.h"
#include "platform/vehicle/vehicle_settings.h"

namespace th {

DrivingControls sanitized(const DrivingControls& c) {
    DrivingControls out = c;
    out.throttle = sanitized(c.throttle, -1, 1);
    out.steer = sanitized(c.steer, -1, 1);
    out.brake = sanitized(c.brake, 0, 1);
    return out;
}

void DrivingInput::holdScript(const DrivingControls& c) {
    script_ = sanitized(c);
    script_.reset = false;
    scriptHeld_ = true;
}

void DrivingInput::addTouchControl(TouchControl& control) {
    if (std::find(touch_.begin(), touch_.end(), &control) == touch_.end()) touch_.push_back(&control);
}

void DrivingInput::removeTouchControl(const TouchControl& control) { std::erase(touch_, &control); }

uint64_t DrivingInput::pressesOf(const Input& keys, const std::vector<std::string>& names) const {
    uint64_t n = 0;
    for (const std::string& k : names) n += keys.pressCount(k);
    return n;
}

DrivingControls DrivingInput::liveControls(const Input& keys, float dt) {
    const KeyBindings& k = settings_.keys;
    const MobileInputMode mode = VehicleSettings::mobileController;
    DrivingControls c;
    float throttle = 0, analogSteer = 0;
    int steerDirection = 0;
    throttle += (keys.anyHeld(k.accelerate) ? 1.0f : 0.0f) - (keys.anyHeld(k.reverse) ? 1.0f : 0.0f);
    steerDirection += (keys.anyHeld(k.steerRight) ? 1 : 0) - (keys.anyHeld(k.steerLeft) ? 1 : 0);
    c.handbrake = keys.anyHeld(k.handbrake);

    for (TouchControl* t : touch_) {
        switch (t->role) {
            case TouchControlRole::Accelerate: throttle += t->pressed() ? 1.0f : 0.0f; break;
            case TouchControlRole::Brake: c.brake = std::max(c.brake, t->pressed() ? 1.0f : 0.0f); break;
            case TouchControlRole::SteerLeft:
                if (mode == MobileInputMode::TouchButtons && t->pressed()) steerDirection -= 1;
                break;
            case TouchControlRole::SteerRight:
                if (mode == MobileInputMode::TouchButtons && t->pressed()) steerDirection += 1;
                break;
            case TouchControlRole::SteeringWheel:
                if (mode != MobileInputMode::SteeringWheel) break;
                // The drawn wheel turns back too, so the angle springs back where it is kept.
                if (!t->pressed()) t->wheelAngle = wheelReturn(t->wheelAngle, dt, settings_);
                analogSteer += wheelSteer(t->wheelAngle, settings_);
                break;
            case TouchControlRole::WalkStick:
            case TouchControlRole::Jump: break;  // on foot: they never join the truck's controls
        }
    }
    if (mode == MobileInputMode::Tilt) analogSteer += tiltSteer(tiltDegrees_, settings_);

    throttle += sanitized(pad_.rightTrigger, 0, 1);
    c.brake = std::max(c.brake, sanitized(pad_.leftTrigger, 0, 1));
    analogSteer += sanitized(pad_.leftStickX, -1, 1);

    rampedSteer_ = rampSteer(rampedSteer_, std::clamp(steerDirection, -1, 1), dt, settings_);
    c.throttle = throttle;
    c.steer = analogSteer + rampedSteer_;

    // One reset per press, however many steps the key is held for and even when it went down and up
    // between two steps.
    const uint64_t presses = pressesOf(keys, k.reset);
    c.reset = presses != resetPressesSeen_;
    resetPressesSeen_ = presses;
    return sanitized(c);
}

void DrivingInput::beginStep(const Input& keys, float dt) {
    DrivingControls live = liveControls(keys, dt);
    controls_ = autopilot_ ? sanitized(autopilot_(dt)) : scriptHeld_ ? script_ : live;
    const bool resetByGame = std::exchange(resetByGame_, false);
    if (hook_) {
        hook_(controls_, resetByGame);
        controls_ = sanitized(controls_);
    }
}

}  // namespace th

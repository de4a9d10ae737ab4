#pragma once
// The truck's controller: driver input, the engine switch, speed and reset. The raycast vehicle that
// turns input into motion lives with the rigid body on the same object; this component holds the state
// it reads and reports the speed the body moves at. Without a body (menus, tests) the speed is the one
// last given through overrideSpeed.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace th {

class AudioSource;

class VehicleController : public Component {
public:
    static void registerType();

    bool engineRunning = true;
    float maxSpeed = 120.0f;  // km/h
    Ref<AudioSource> engineSound;  // the engine's loop: silent while the engine is off

    // Driver input, kept within its range: throttle -1 (reverse) .. 1, brake 0 .. 1, steering -1 .. 1.
    float throttleInput() const { return throttle_; }
    void setThrottleInput(float v);
    float brakeInput() const { return brake_; }
    void setBrakeInput(float v);
    float steerInput() const { return steer_; }
    void setSteerInput(float v);

    // km/h, never negative: the body's speed when the object has a rigid body, else the given one.
    float speed() const;
    void overrideSpeed(float kmh);
    void SetSpeed(float kmh) { overrideSpeed(kmh); }

    void KillEngine();
    void StartEngine();
    // Puts the truck upright where it stands, keeping its heading, and stops it.
    void ResetCar();

private:
    float throttle_ = 0, brake_ = 0, steer_ = 0;
    float overridden_ = 0;
};

}  // namespace th

#pragma once
// The truck's controller: a Bullet raycast vehicle on the truck's RigidBody, with an engine, an automatic
// gearbox, brakes, a handbrake and steering. Its wheels are the VehicleWheel objects it lists.
//
// Driving: throttle forward pulls in a forward gear; braking slows the truck, and held at a standstill
// puts it in reverse and backs it up (as phone driving games do); throttle forward again brakes a
// reversing truck and then pulls away. With no input at a crawl, or on the handbrake, the tyres hold the
// truck as far as they grip, so it neither creeps on flat ground nor rolls off a slope. The steering lock narrows with speed, and the wheels turn
// toward it and back at a limited rate.
//
// A truck that takes the player's input reads the driving controls (runtime().driving()) each physics
// step. Without a body (menus, tests) the speed is the one last given through overrideSpeed.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/vehicle/surface.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/drivetrain.h"

class btRaycastVehicle;
class btVector3;

namespace th {

class AudioSource;
class PhysicsWorld;
class VehicleWheel;
struct TruckVehicle;

class VehicleController : public Component, public StepAction {
public:
    static void registerType();

    VehicleController();
    ~VehicleController() override;

    bool engineRunning = true;
    float maxSpeed = 120.0f;  // km/h
    Ref<AudioSource> engineSound;  // the engine's loop: silent while the engine is off
    std::vector<Ref<VehicleWheel>> wheels;
    bool playerInput = true;  // driven by the player's controls

    // Engine and gearbox.
    float engineTorque = 900;  // N·m at the curve's peak
    float idleRpm = 800;
    float maxRpm = 3000;
    std::vector<float> torqueCurve{0.6f, 0.85f, 1.0f, 0.95f, 0.8f};  // shares of engineTorque, idle .. max
    std::vector<float> gearRatios{5.5f, 3.3f, 2.1f, 1.4f, 1.0f};
    float reverseRatio = 5.0f;
    float finalDrive = 4.5f;
    float drivetrainEfficiency = 0.85f;
    float engineBraking = 0.35f;  // share of the engine's torque that holds the truck back off the throttle
    float shiftUpRpm = 2500;
    float shiftDownRpm = 1200;
    float shiftTime = 0.3f;      // s
    float reverseMaxSpeed = 20;  // km/h
    // Brakes and steering.
    float brakeForce = 30000;      // N, every wheel at full brake together
    float handbrakeForce = 20000;  // N, on the wheels that do not steer
    float maxSteerAngle = 35;        // degrees, at a standstill
    float highSpeedSteerAngle = 8;   // degrees, at maxSpeed
    // At speed the lock narrows further, so that a turn at full lock asks no more of the truck than
    // this much cornering (in g): a player who holds full lock at speed runs wide, not over.
    float corneringLimit = 0.5f;
    float steerSpeed = 80;           // degrees per second toward the driver's lock
    float steerReturnSpeed = 120;    // degrees per second back toward straight
    float aeroDrag = 2.0f;           // N per (m/s)²
    // Fitted for the level's ground: shown means fitted.
    Ref<SceneObject> mudTyres;
    Ref<SceneObject> snowChains;

    // Driver input, kept within its range: throttle -1 (reverse) .. 1, brake 0 .. 1, steering -1 .. 1.
    float throttleInput() const { return throttle_; }
    void setThrottleInput(float v);
    float brakeInput() const { return brake_; }
    void setBrakeInput(float v);
    float steerInput() const { return steer_; }
    void setSteerInput(float v);
    bool handbrakeInput() const { return handbrake_; }
    void setHandbrakeInput(bool on) { handbrake_ = on; }

    // km/h, never negative: the body's speed when the object has a rigid body, else the given one.
    float speed() const;
    void overrideSpeed(float kmh);
    void SetSpeed(float kmh) { overrideSpeed(kmh); }
    // km/h along the truck's heading: negative while backing up.
    float forwardSpeed() const;
    float rpm() const { return drivetrain_.rpm; }
    int32_t gear() const { return drivetrain_.gear; }
    // Wheels touching the ground in the last physics step.
    int32_t wheelsOnGround() const;
    // Degrees the steered wheels turn to at full lock at `kmh`: the lock narrows with speed, and never
    // asks for more than corneringLimit of cornering.
    float steerLock(float kmh) const;
    // Degrees the steered wheels point to now, positive to the right (the cab's steering wheel follows it).
    float steerAngle() const { return steerAngle_; }
    // The mud tyres and snow chains fitted now.
    Tyres tyres() const;

    void KillEngine();
    void StartEngine();
    // Puts the truck upright where it stands, keeping its heading, a little above the ground, and stops it.
    void ResetCar();

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void onPhysicsStep() override;
    void onLateFrame() override;

    // Inside the simulation step: the wheels, the engine and the brakes act on the chassis.
    void actOn(btRigidBody& chassis, btDynamicsWorld& world, float dt) override;

private:
    struct Demand {
        float drive = 0;    // 0..1 of the engine, in the gear's direction
        float braking = 0;  // 0..1 of the brakes
        bool hold = false;  // parked: the brakes hold the truck still
    };

    struct StepState;  // what one physics step works from

    RigidBody* body() const;
    RigidBody* anyBody() const;
    void attachToBody();
    void detachFromBody();
    void resetNow();
    Demand demandFor(float forwardMs, float dt);
    void steer(float kmh, float dt);
    void placeWheelObjects();
    // The parts of a physics step.
    void build(btRigidBody& chassis, btDynamicsWorld& world);
    void readSurfaces(btRaycastVehicle& vehicle, PhysicsWorld* physics);
    void driveWheels(btRaycastVehicle& vehicle, const Demand& demand, const StepState& step, float dt);
    btVector3 resistance(const btRaycastVehicle& vehicle, const Demand& demand, const StepState& step, float dt) const;
    void reportWheels(const btRaycastVehicle& vehicle);
    float drivenRadius() const;
    EngineSpec engineSpec() const;
    GearboxSpec gearboxSpec() const;

    float throttle_ = 0, brake_ = 0, steer_ = 0;
    bool handbrake_ = false;
    float overridden_ = 0;
    float steerAngle_ = 0;     // degrees, where the steered wheels point
    float wheelbase_ = 0;      // m between the front and the rear wheels, taken when the truck is built
    float standstill_ = 0;     // s the brake has been held at a standstill
    DrivetrainState drivetrain_;
    Ref<RigidBody> body_;
    std::unique_ptr<TruckVehicle> vehicle_;
};

}  // namespace th

#include "platform/vehicle/vehicle_controller.h"

#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/core/reflection.h"
#include "platform/core/scene_object.h"

namespace th {

namespace {

constexpr float kMetresPerSecondToKmh = 3.6f;

// The rigid body is reached by its registered name, so this package does not depend on the physics
// headers: a vector field or property of the body's type, by name.
struct BodyVector {
    Component* body = nullptr;
    const FieldDesc* field = nullptr;

    explicit operator bool() const { return body && field; }
    Vec3 read() const {
        Vec3 v;
        if (field->isProperty())
            field->get(static_cast<void*>(body), &v);
        else
            v = *static_cast<const Vec3*>(field->address(static_cast<void*>(body)));
        return v;
    }
    void write(Vec3 v) const {
        if (!field->isProperty())
            *static_cast<Vec3*>(field->address(static_cast<void*>(body))) = v;
        else if (field->set)
            field->set(static_cast<void*>(body), &v);
    }
};

BodyVector bodyVector(const SceneObject& object, std::string_view name) {
    const ComponentType* type = TypeRegistry::get().find("RigidBody");
    if (!type) return {};
    Component* body = object.getComponent(*type);
    const FieldDesc* field = body ? type->findField(name) : nullptr;
    if (!field || field->isStatic || field->type->kind != ValueKind::Vec3) return {};
    return {body, field};
}

float finiteOr0(float v) { return std::isfinite(v) ? v : 0.0f; }

}  // namespace

void VehicleController::setThrottleInput(float v) { throttle_ = std::clamp(finiteOr0(v), -1.0f, 1.0f); }
void VehicleController::setBrakeInput(float v) { brake_ = std::clamp(finiteOr0(v), 0.0f, 1.0f); }
void VehicleController::setSteerInput(float v) { steer_ = std::clamp(finiteOr0(v), -1.0f, 1.0f); }

float VehicleController::speed() const {
    if (BodyVector velocity = bodyVector(object(), "velocity")) return length(velocity.read()) * kMetresPerSecondToKmh;
    return overridden_;
}

// Reversing is still a speed: the magnitude is kept.
void VehicleController::overrideSpeed(float kmh) { overridden_ = std::fabs(finiteOr0(kmh)); }

void VehicleController::KillEngine() {
    engineRunning = false;
    if (engineSound) engineSound->Stop();
}

// Starting a running engine does not restart its sound.
void VehicleController::StartEngine() {
    engineRunning = true;
    if (engineSound && !engineSound->isPlaying()) engineSound->Play();
}

void VehicleController::ResetCar() {
    SceneObject& o = object();
    Vec3 f = o.forward();
    Vec3 heading{f.x, 0, f.z};
    if (length(heading) < 1e-3f) {
        // Standing on its nose or its tail: the roof points the way it was heading, or away from it.
        Vec3 u = o.up();
        heading = f.y > 0 ? Vec3{-u.x, 0, -u.z} : Vec3{u.x, 0, u.z};
    }
    if (length(heading) < 1e-3f) heading = {0, 0, 1};
    o.setRotation(lookRotation(heading));
    overridden_ = 0;
    if (BodyVector velocity = bodyVector(o, "velocity")) velocity.write({});
    if (BodyVector spin = bodyVector(o, "angularVelocity")) spin.write({});
}

void VehicleController::registerType() {
    registerComponent<VehicleController>("VehicleController")
        .property<float>("speed", &VehicleController::speed)
        .field("engineRunning", &VehicleController::engineRunning)
        .property<float>("throttleInput", &VehicleController::throttleInput, &VehicleController::setThrottleInput)
        .property<float>("brakeInput", &VehicleController::brakeInput, &VehicleController::setBrakeInput)
        .property<float>("steerInput", &VehicleController::steerInput, &VehicleController::setSteerInput)
        .field("maxSpeed", &VehicleController::maxSpeed)
        .field("engineSound", &VehicleController::engineSound)
        .op("SetSpeed", &VehicleController::SetSpeed)
        .op("KillEngine", &VehicleController::KillEngine)
        .op("StartEngine", &VehicleController::StartEngine)
        .op("ResetCar", &VehicleController::ResetCar);
}

}  // namespace th

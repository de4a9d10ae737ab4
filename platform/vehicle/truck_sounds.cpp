/*
 * Shapes the truck's engine and tyre loops from its state once a frame, in the late pass. The
 * engine's pitch follows the revs and its volume follows revs and throttle, dipping at a gear
 * change; the tyre loop runs only while a wheel touches mud or snow at speed. Both volumes scale
 * from levels read in onStart.
 */
#include "platform/vehicle/truck_sounds.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_wheel.h"

namespace th {

namespace {
// Below this speed a wheel in mud makes no sound of its own.
constexpr float kChurnKmh = 3.0f;
}  // namespace

void TruckSounds::onStart() {
    // The level is read once, before followTyres overwrites it; scaling the live volume instead
    // would compound frame after frame.
    if (tyres) tyresBase_ = tyres->volume;
    auto* truck = getComponent<VehicleController>();
    if (!truck) return;
    if (AudioSource* engine = truck->engineSound.get()) engineBase_ = engine->volume;
    // Starting from the current gear keeps the first frame from counting as a shift.
    lastGear_ = truck->gear();
}

void TruckSounds::onLateFrame() {
    auto* truck = getComponent<VehicleController>();
    if (!truck) return;
    followEngine(*truck, runtime().clock().deltaTime());
    followTyres(*truck);
}

void TruckSounds::followEngine(VehicleController& truck, float dt) {
    if (truck.gear() != lastGear_) {
        lastGear_ = truck.gear();
        dip_ = 1;
    }
    // The dip fades in a straight line over shiftSeconds; at zero or less it is gone in the same
    // frame.
    dip_ = std::max(0.0f, dip_ - (shiftSeconds > 0 ? dt / shiftSeconds : 1.0f));
    const float span = truck.maxRpm - truck.idleRpm;
    const float rev = span > 0 ? std::clamp((truck.rpm() - truck.idleRpm) / span, 0.0f, 1.0f) : 0.0f;
    const float load = std::clamp(std::fabs(truck.throttleInput()), 0.0f, 1.0f);
    pitch_ = idlePitch + (topPitch - idlePitch) * rev;
    // Throttle weighs more than revs: at half revs and full throttle the sum is 0.175 + 0.65 =
    // 0.825, so an idleVolume of 0.4 gives 0.895 of the base.
    volume_ = engineBase_ * (idleVolume + (1 - idleVolume) * (0.35f * rev + 0.65f * load)) * (1 - shiftDip * dip_);
    // The loop the truck itself starts and stops.
    AudioSource* engine = truck.engineSound.get();
    // pitch_ and volume_ are already worked out here, so they stay current even with the engine
    // off.
    if (!engine || !truck.engineRunning) return;
    engine->pitch = pitch_;
    engine->volume = volume_;
}

void TruckSounds::followTyres(VehicleController& truck) {
    bool soft = false;
    for (const Ref<VehicleWheel>& w : truck.wheels)
        if (VehicleWheel* wheel = w.get(); wheel && wheel->contact &&
                                           (wheel->surface == SurfaceKind::Mud || wheel->surface == SurfaceKind::Snow))
            soft = true;
    const float kmh = truck.speed();
    churning_ = soft && kmh > kChurnKmh;
    if (!tyres) return;
    if (!churning_) {
        if (tyres->isPlaying()) tyres->Stop();
        return;
    }
    // Full volume comes at 30 km/h, and the floor of a quarter holds up to 7.5 km/h.
    tyres->volume = tyresBase_ * std::clamp(kmh / 30.0f, 0.25f, 1.0f);
    tyres->pitch = 0.8f + std::min(kmh, 60.0f) / 100.0f;
    if (!tyres->isPlaying()) tyres->Play();
}

void TruckSounds::registerType() {
    registerComponent<TruckSounds>("TruckSounds")
        .field("tyres", &TruckSounds::tyres)
        .field("idlePitch", &TruckSounds::idlePitch)
        .field("topPitch", &TruckSounds::topPitch)
        .field("idleVolume", &TruckSounds::idleVolume)
        .field("shiftDip", &TruckSounds::shiftDip)
        .field("shiftSeconds", &TruckSounds::shiftSeconds)
        .property<float>("enginePitch", &TruckSounds::enginePitch)
        .property<float>("engineVolume", &TruckSounds::engineVolume)
        .property<bool>("tyresChurning", &TruckSounds::tyresChurning);
}

}  // namespace th

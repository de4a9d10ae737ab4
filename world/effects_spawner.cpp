#include "world/effects_spawner.h"

#include "levelplay/game_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/reflection.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/vehicle/screen_drop_effect.h"
#include "platform/vehicle/surface.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/visual/particle_emitter.h"

namespace th {

namespace {

// Slower than this the wheels only sink in; faster, they throw dirt.
constexpr float kDirtSpeed = 5.0f;  // km/h

// Snow throws the same dirt and the same drops as mud: a volume the truck's tyres know as either
// (tags compared exactly, case included).
bool isSoftGround(const Collider& volume) {
    SurfaceKind kind;
    return surfaceOfTag(volume.tag(), kind);
}

}  // namespace

// An empty first child leaves Particle empty and ends the start there, with the log line naming it.
void EffectsSpawner::onStart() {
    SceneObject* first = object().child(0);
    Particle = first ? first->getComponent<ParticleEmitter>() : nullptr;
    Particle->loop = true;
    MudCameraEffect = gameManager::instance->MudScreenFx;
    ThisController = object().getComponentInParent<VehicleController>();
}

// The physics steps of a frame run before it, so they see the speed of the frame before.
void EffectsSpawner::onFrame() { Speed = ThisController->speed(); }

void EffectsSpawner::OnMudCameraEffect() { MudCameraEffect->Play(); }

// The splash sounds whatever the speed: rolling in slowly still lands in the mud.
void EffectsSpawner::onTriggerEnter(Collider& other) {
    if (isSoftGround(other)) gameManager::instance->MudHit->Play();
}

// Once a step for every soft volume the sensor is in; overlapping volumes repeat the same calls.
void EffectsSpawner::onTriggerStay(Collider& other) {
    if (!isSoftGround(other)) return;
    if (Speed > kDirtSpeed) {
        Particle->Play();
        OnMudCameraEffect();
    } else {
        Particle->Stop();
    }
}

// Leaving one volume stops the dirt even inside another; that one's next step starts it again.
void EffectsSpawner::onTriggerExit(Collider& other) {
    if (isSoftGround(other)) Particle->Stop();
}

void EffectsSpawner::registerType() {
    registerComponent<EffectsSpawner>("EffectsSpawner")
        .field("Particle", &EffectsSpawner::Particle)
        .field("Speed", &EffectsSpawner::Speed)
        .field("ThisController", &EffectsSpawner::ThisController)
        .field("MudCameraEffect", &EffectsSpawner::MudCameraEffect)
        .op("OnMudCameraEffect", &EffectsSpawner::OnMudCameraEffect);
}

}  // namespace th

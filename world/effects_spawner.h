#pragma once
// The dirt the truck throws up in mud and snow: while its sensor is inside a volume tagged "Mud" or
// "Snow" and the truck goes faster than 5 km/h, the emitter on its first child runs and the mud drops
// keep running down the screen. Every entry into such a volume plays the level's mud-hit sound.
// Purely for show: nothing here touches the level's outcome.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace th {

class ParticleEmitter;
class ScreenDropEffect;
class VehicleController;

class EffectsSpawner : public Component {
public:
    static void registerType();

    // All four are filled in by the component itself.
    Ref<ParticleEmitter> Particle;              // on the first child, found at start
    float Speed = 0;                            // km/h, copied from the truck every frame
    Ref<VehicleController> ThisController;      // on this object or its nearest ancestor
    Ref<ScreenDropEffect> MudCameraEffect;      // the level controller's mud drops

    void OnMudCameraEffect();

    void onStart() override;
    void onFrame() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;
};

}  // namespace th

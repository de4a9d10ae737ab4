#pragma once
// The truck as it sounds: the engine's loop bends its pitch with the rpm and grows louder with the
// throttle, dips for a moment at each gear change; the tyres churn while a wheel on the ground runs
// through mud or snow, louder and higher the faster it goes. Once the engine is killed its loop stays
// stopped (VehicleController stops it).
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace th {

class AudioSource;

class TruckSounds : public Component {
public:
    static void registerType();

    Ref<AudioSource> tyres;
    float idlePitch = 0.8f;   // of the engine's loop, at idle rpm
    float topPitch = 2.0f;    // at the governor's rpm
    float idleVolume = 0.45f; // share of the loop's volume at idle, off the throttle
    float shiftDip = 0.45f;   // share of the volume lost as a gear goes in
    float shiftSeconds = 0.25f;

    // Computed each frame, for scripts and the checks.
    float enginePitch() const { return pitch_; }
    float engineVolume() const { return volume_; }
    bool tyresChurning() const { return churning_; }

    void onStart() override;
    void onLateFrame() override;

private:
    void followEngine(class VehicleController& truck, float dt);
    void followTyres(VehicleController& truck);

    float engineBase_ = 1, tyresBase_ = 1;  // the sources' own volumes, as the scene set them
    int32_t lastGear_ = 1;
    float dip_ = 0;
    float pitch_ = 1, volume_ = 0;
    bool churning_ = false;
};

}  // namespace th

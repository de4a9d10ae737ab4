#pragma once
// A particle effect (fireworks, mud, exhaust). This build keeps how many particles are alive and no
// drawing: while playing it emits `emissionRate` particles a second on scaled time, each living
// `lifetime` seconds; a non-looping emitter stops emitting after `duration` seconds. After Stop the
// particles already out live on to their end.
#include <cstdint>
#include <deque>

#include "platform/core/component.h"

namespace th {

class ParticleEmitter : public Component {
public:
    static void registerType();

    bool loop = true;
    bool playOnAwake = true;  // starts when enabled for the first time
    float emissionRate = 10.0f;  // particles per second
    float lifetime = 1.0f;       // seconds each particle lives
    float duration = 1.0f;       // seconds of emission for a non-looping emitter
    int32_t maxParticles = 1000;

    // Starts emitting from the beginning of its duration; particles already out go on. Played again
    // while emitting, it keeps its rate.
    void Play();
    // Stops emitting; live particles fade out over their lifetime.
    void Stop();
    // Stops emitting and removes every particle at once.
    void Clear();

    bool isPlaying() const { return emitting_; }
    int32_t particleCount() const { return count_; }

    void onEnable() override;
    void onDisable() override;
    void onFrame() override;

private:
    // Particles born in the same frame share one entry.
    struct Batch {
        double bornAt;
        int32_t count;
    };
    std::deque<Batch> batches_;
    int32_t count_ = 0;
    bool emitting_ = false;
    bool awoken_ = false;
    double emittedFor_ = 0;  // seconds since Play
    double carry_ = 0;       // fraction of a particle owed to the next frame
    double age_ = 0;         // scaled seconds this emitter has run, the particles' clock
};

}  // namespace th

#pragma once
// A particle effect (fireworks, mud, rain, snow). While playing it emits `emissionRate` particles a
// second on scaled time, each living `lifetime` seconds; a non-looping emitter stops emitting after
// `duration` seconds. After Stop the particles already out live on to their end. Particles born in one
// frame share a batch that remembers the emitter's pose then; how they look and move is the look
// fields' (style, colour, size…), and where each one is at any age is sampleParticle's.
#include <cstdint>
#include <deque>

#include "platform/core/component.h"
#include "platform/visual/particle_motion.h"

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

    // The look, as ParticleLook describes it.
    ParticleStyle style = ParticleLook{}.style;
    Color color = ParticleLook{}.color;
    float size = ParticleLook{}.size;
    float growth = ParticleLook{}.growth;
    float speed = ParticleLook{}.speed;
    Vec3 direction = ParticleLook{}.direction;
    float spread = ParticleLook{}.spread;
    float gravity = ParticleLook{}.gravity;
    float drag = ParticleLook{}.drag;
    Vec3 boxSize = ParticleLook{}.boxSize;
    Vec3 center = ParticleLook{}.center;
    bool wrap = ParticleLook{}.wrap;
    ParticleLook look() const;

    // Starts emitting from the beginning of its duration; particles already out go on. Played again
    // while emitting, it keeps its rate.
    void Play();
    // Stops emitting; live particles fade out over their lifetime.
    void Stop();
    // Stops emitting and removes every particle at once.
    void Clear();

    bool isPlaying() const { return emitting_; }
    int32_t particleCount() const { return count_; }
    // The live batches, oldest first, and the clock their birth times are on.
    const std::deque<ParticleBatch>& batches() const { return batches_; }
    double clockNow() const { return age_; }

    void onEnable() override;
    void onDisable() override;
    void onFrame() override;

private:
    std::deque<ParticleBatch> batches_;
    uint32_t nextSerial_ = 0;
    int32_t count_ = 0;
    bool emitting_ = false;
    bool awoken_ = false;
    double emittedFor_ = 0;  // seconds since Play
    double carry_ = 0;       // fraction of a particle owed to the next frame
    double age_ = 0;         // scaled seconds this emitter has run, the particles' clock
};

}  // namespace th

#include "platform/visual/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"

namespace th {

namespace {
// Frame times arrive as 32-bit floats; sums of them are trusted to this margin.
constexpr double kEpsilon = 1e-6;
}  // namespace

// Played again while emitting (every physics step, as a spray is), the fraction of a particle owed is
// kept: dropping it each time would thin the spray out to nothing at low rates.
void ParticleEmitter::Play() {
    if (!emitting_) carry_ = 0;
    emitting_ = true;
    emittedFor_ = 0;
}

void ParticleEmitter::Stop() { emitting_ = false; }

void ParticleEmitter::Clear() {
    emitting_ = false;
    batches_.clear();
    count_ = 0;
}

void ParticleEmitter::onEnable() {
    if (awoken_) return;
    awoken_ = true;
    if (playOnAwake) Play();
}

// An effect on a hidden object is gone, not paused.
void ParticleEmitter::onDisable() { Clear(); }

void ParticleEmitter::onFrame() {
    double dt = runtime().clock().deltaTime();
    age_ += dt;
    // Particles that have lived their time.
    while (!batches_.empty() && age_ - batches_.front().bornAt + kEpsilon >= lifetime) {
        count_ -= batches_.front().count;
        batches_.pop_front();
    }
    if (!emitting_) return;
    // Emission within this frame, up to the end of a non-looping duration.
    double emitTime = dt;
    if (!loop) emitTime = std::clamp(static_cast<double>(duration) - emittedFor_, 0.0, dt);
    emittedFor_ += dt;
    carry_ += std::max(0.0, static_cast<double>(emissionRate)) * emitTime;
    auto born = static_cast<int32_t>(std::floor(carry_ + kEpsilon));
    carry_ -= born;
    born = std::min(born, std::max(0, maxParticles - count_));
    if (born > 0 && lifetime > 0) {
        batches_.push_back({age_, born, nextSerial_++, object().position(), object().rotation()});
        count_ += born;
    }
    if (!loop && emittedFor_ + kEpsilon >= duration) emitting_ = false;
}

ParticleLook ParticleEmitter::look() const {
    return {style, color, size, growth, speed, direction, spread, gravity, drag, boxSize, center, wrap};
}

void ParticleEmitter::registerType() {
    registerEnum<ParticleStyle>("ParticleStyle", {{"Dust", 0}, {"Spray", 1}, {"Rain", 2}, {"Snow", 3},
                                                  {"Fireflies", 4}, {"Fireworks", 5}, {"Smoke", 6}, {"Fog", 7},
                                                  {"LensRain", 8}, {"LensFrost", 9}});
    registerComponent<ParticleEmitter>("ParticleEmitter")
        .field("loop", &ParticleEmitter::loop)
        .field("playOnAwake", &ParticleEmitter::playOnAwake)
        .field("emissionRate", &ParticleEmitter::emissionRate)
        .field("lifetime", &ParticleEmitter::lifetime)
        .field("duration", &ParticleEmitter::duration)
        .field("maxParticles", &ParticleEmitter::maxParticles)
        .field("style", &ParticleEmitter::style)
        .field("color", &ParticleEmitter::color)
        .field("size", &ParticleEmitter::size).atLeast(0)
        .field("growth", &ParticleEmitter::growth).atLeast(0)
        .field("speed", &ParticleEmitter::speed).atLeast(0)
        .field("direction", &ParticleEmitter::direction)
        .field("spread", &ParticleEmitter::spread).within(0, 180)
        .field("gravity", &ParticleEmitter::gravity).within(-1000, 1000)
        .field("drag", &ParticleEmitter::drag).atLeast(0)
        .field("boxSize", &ParticleEmitter::boxSize)
        .field("center", &ParticleEmitter::center)
        .field("wrap", &ParticleEmitter::wrap)
        .property<bool>("isPlaying", &ParticleEmitter::isPlaying)
        .property<int32_t>("particleCount", &ParticleEmitter::particleCount)
        .op("Play", &ParticleEmitter::Play)
        .op("Stop", &ParticleEmitter::Stop)
        .op("Clear", &ParticleEmitter::Clear);
}

}  // namespace th

#pragma once
// Where a particle is at a given age. Particles keep no state of their own: a batch remembers where its
// emitter stood when it was born, and every particle of it draws its chances from a seed made of the
// batch's serial and its index, so the same particle is in the same place at the same age on every
// frame, in every run, and the drawing needs nothing stepped per particle.
#include <cstdint>

#include "platform/core/math.h"

namespace th {

// How an emitter's particles look and move. Lens styles are drawn on the camera's lens, not in the world.
enum class ParticleStyle : int32_t {
    Dust,       // soft puffs, alpha blended
    Spray,      // clods of mud thrown from both ends of the box across (the two wheels)
    Rain,       // thin streaks along their fall
    Snow,       // soft flakes swaying as they fall
    Fireflies,  // glowing points wandering and blinking, added to the light
    Fireworks,  // shells of sparks bursting in the box, one every kShellSeconds, in bright colours
    Smoke,      // soft puffs that grow and rise
    Fog,        // large faint patches drifting slowly
    LensRain,   // drops on the lens, some running down
    LensFrost,  // ice creeping in from the lens's edges, crystals on it
};

struct ParticleLook {
    ParticleStyle style = ParticleStyle::Dust;
    Color color{0.55f, 0.47f, 0.38f, 0.6f};  // alpha: opacity at full life
    float size = 0.3f;                       // metres across
    float growth = 1.0f;                     // size at the end of life, times `size`
    float speed = 1.0f;                      // metres a second at birth
    Vec3 direction{0, 1, 0};                 // emitter-local, the centre of the spread
    float spread = 30.0f;                    // degrees off `direction`, 0 to 180
    float gravity = 0.0f;                    // metres a second² downward (negative rises)
    float drag = 0.0f;                       // share of the speed lost a second (exponential)
    Vec3 boxSize{0, 0, 0};                   // emitter-local box particles are born in
    Vec3 center{0, 0, 0};                    // the box's centre, emitter-local
    bool wrap = false;  // particles stay inside the box around the emitter as it moves, over its sides
};

// A batch of particles born in one frame, with its emitter's pose then.
struct ParticleBatch {
    double bornAt = 0;   // on the emitter's clock
    int32_t count = 0;
    uint32_t serial = 0;  // the emitter's batches numbered from 0
    Vec3 origin;
    Quat rotation;
};

struct ParticleSample {
    Vec3 position;  // world
    Vec3 velocity;  // world, metres a second
    float size = 0;
    Color color;    // alpha includes the fading in and out of its life
};

// Fireworks fire one shell of sparks every this many seconds of the emitter's clock.
constexpr double kShellSeconds = 0.4;

// A well-mixed 32-bit seed for particle `index` of batch `serial`.
uint32_t particleSeed(uint32_t serial, uint32_t index);
// A number in [0, 1) from a seed; each `channel` gives an independent one.
float seedUnit(uint32_t seed, uint32_t channel);

// Particle `index` of `batch` at `age` seconds of its `lifetime`.
ParticleSample sampleParticle(const ParticleLook& look, const ParticleBatch& batch, uint32_t index, float age,
                              float lifetime);

// `p` moved by whole box sizes into the box of `size` around `centre` (a zero size leaves that axis).
Vec3 wrapIntoBox(Vec3 p, Vec3 centre, Vec3 size);
// 1 inside, falling to 0 within `margin` of the box's sides: wrapped particles fade before they jump.
float boxEdgeFade(Vec3 p, Vec3 centre, Vec3 size, float margin);

}  // namespace th

/*
 * Works out a particle's position, velocity, size and colour directly from its age, with no stored
 * state, so samples can be taken in any order. sampleParticle hashes the batch serial and index
 * into a seed, draws its chances from it by channel, then places the birth point, picks a
 * direction, applies drag and gravity, and adds the style's sway and fading. Fireworks branch off
 * early to sampleSpark, where a second seed, shared by the whole shell, sets what its sparks have
 * in common. Wrapping and edge fading are separate steps that sampleParticle does not apply.
 */
#include "platform/visual/particle_motion.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace th {

namespace {

// The independent chances each particle draws.
enum Channel : uint32_t {
    // The channel's number goes into the hash, so inserting or reordering names changes the draws
    // of those that move; a new one at the end leaves the rest alone.
    BoxX, BoxY, BoxZ, ConeCos, ConePhi, SpeedJitter, SizeJitter, Shade, PhaseA, PhaseB, PhaseC, Rate, Side,
};

constexpr float kTwoPi = 2.0f * kPi;

// Each step can be undone, so different inputs give different outputs. Zero maps to zero, hence
// the constants callers add.
uint32_t mixBits(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Seconds of travel at the birth speed after t seconds under drag k: (1 − e^(−kt)) / k.
float dragTravel(float k, float t) { return k > 1e-4f ? (1.0f - std::exp(-k * t)) / k : t; }
// Metres fallen per unit of gravity after t seconds under drag k.
float dragFall(float k, float t) { return k > 1e-4f ? (t - dragTravel(k, t)) / k : 0.5f * t * t; }

// A unit vector within `spreadDegrees` of `axis`, uniform over that cap of the sphere.
Vec3 coneDirection(Vec3 axis, float spreadDegrees, float u, float v) {
    // Area on a sphere grows evenly with the cosine, so the cosine is drawn evenly, not the angle.
    // At 180 degrees cosMax is -1, and u = 0.5 gives a direction square to the axis. The axis must
    // be a unit vector.
    const float cosMax = std::cos(std::clamp(spreadDegrees, 0.0f, 180.0f) * kDegToRad);
    const float cosTheta = 1.0f - u * (1.0f - cosMax);
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = kTwoPi * v;
    // The helper must not lie along the axis, or the cross product vanishes; a steep axis takes x
    // instead of y.
    const Vec3 helper = std::fabs(axis.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    const Vec3 side = normalized(cross(helper, axis));
    const Vec3 up = cross(axis, side);
    return axis * cosTheta + side * (sinTheta * std::cos(phi)) + up * (sinTheta * std::sin(phi));
}

Vec3 boxPoint(Vec3 size, float u, float v, float w) {
    return {(u - 0.5f) * size.x, (v - 0.5f) * size.y, (w - 0.5f) * size.z};
}

// Shares of the life spent fading in and fading out.
struct LifeFade {
    float in, out;
};
LifeFade lifeFadeOf(ParticleStyle style) {
    switch (style) {
        case ParticleStyle::Rain: return {0.08f, 0.08f};
        case ParticleStyle::Snow: return {0.1f, 0.1f};
        case ParticleStyle::Spray: return {0.02f, 0.35f};
        case ParticleStyle::Fireflies: return {0.25f, 0.25f};
        case ParticleStyle::Fireworks: return {0.0f, 0.0f};  // fades along the shell's whole life
        case ParticleStyle::LensRain: return {0.06f, 0.3f};
        default: return {0.2f, 0.45f};
    }
}

float lifeAlpha(ParticleStyle style, float life) {
    const LifeFade f = lifeFadeOf(style);
    float a = 1.0f;
    // A zero share means no fade at that end and skips the division. Spray at life 0.825 has 0.175
    // / 0.35, half its opacity.
    if (f.in > 0) a *= clamp01(life / f.in);
    if (f.out > 0) a *= clamp01((1.0f - life) / f.out);
    return a;
}

// The fireworks' colours: gold, red, green, blue, violet, white.
constexpr std::array<Color, 6> kShellColors{{
    {1.0f, 0.78f, 0.3f, 1}, {1.0f, 0.3f, 0.25f, 1}, {0.4f, 1.0f, 0.45f, 1},
    {0.35f, 0.6f, 1.0f, 1}, {0.85f, 0.45f, 1.0f, 1}, {1.0f, 1.0f, 0.95f, 1},
}};

// Every spark of a shell bursts from one point at one moment: the shell's, not its own batch's.
ParticleSample sampleSpark(const ParticleLook& look, const ParticleBatch& batch, uint32_t seed, float age,
                           float lifetime) {
    // A batch born at 1.0 s belongs to shell 2, which burst at 0.8 s, so its sparks are already
    // 0.2 s into their flight at age 0. The small margin keeps a birth on a boundary from rounding
    // down into the shell before.
    const auto shell = static_cast<uint32_t>(std::floor(batch.bornAt / kShellSeconds + 1e-6));
    const uint32_t shellSeed = mixBits(shell * 0x9e3779b9U + 0x51ed27U);
    const float t = age + static_cast<float>(batch.bornAt - shell * kShellSeconds);
    const Vec3 centre = batch.origin + batch.rotation * (look.center + boxPoint(look.boxSize, seedUnit(shellSeed, BoxX),
                                                                                   seedUnit(shellSeed, BoxY),
                                                                                   seedUnit(shellSeed, BoxZ)));
    const Vec3 dir = coneDirection({0, 1, 0}, 180.0f, seedUnit(seed, ConeCos), seedUnit(seed, ConePhi));
    const float speed = look.speed * (0.75f + 0.5f * seedUnit(shellSeed, SpeedJitter)) *
                        (0.85f + 0.3f * seedUnit(seed, SpeedJitter));
    const Vec3 down{0, -1, 0};
    ParticleSample s;
    s.position = centre + dir * (speed * dragTravel(look.drag, t)) + down * (look.gravity * dragFall(look.drag, t));
    s.velocity = dir * (speed * std::exp(-look.drag * t)) + down * (look.gravity * dragTravel(look.drag, t));
    // Measured from the burst over the longest flight possible: a spark can be born almost
    // kShellSeconds late and still live its full lifetime.
    const float life = clamp01(t / (lifetime + static_cast<float>(kShellSeconds)));
    s.size = look.size * (0.7f + 0.6f * seedUnit(seed, SizeJitter)) * lerp(1.0f, look.growth, life);
    const Color hue = kShellColors[shellSeed % kShellColors.size()];
    s.color = lerp(Color{1, 1, 0.9f, 1}, hue, life * 4.0f);  // white hot at the burst
    const float flicker = life > 0.6f ? 0.55f + 0.45f * std::sin(t * 40.0f + kTwoPi * seedUnit(seed, PhaseA)) : 1.0f;
    s.color.a = look.color.a * std::pow(1.0f - life, 1.5f) * flicker * clamp01(t * 30.0f);
    return s;
}

}  // namespace

// The serial is mixed before the index joins it, so batch 0's particle 1 and batch 1's particle 0
// don't share a seed.
uint32_t particleSeed(uint32_t serial, uint32_t index) { return mixBits(mixBits(serial * 0x9e3779b9U + 1) ^ index); }

float seedUnit(uint32_t seed, uint32_t channel) {
    // Keeping 24 bits lets the float hold the number exactly; with all 32 the largest could round
    // up to 1.
    return static_cast<float>(mixBits(seed + channel * 0x68e31da4U) >> 8) * (1.0f / 16777216.0f);
}

ParticleSample sampleParticle(const ParticleLook& look, const ParticleBatch& batch, uint32_t index, float age,
                              float lifetime) {
    const uint32_t seed = particleSeed(batch.serial, index);
    if (look.style == ParticleStyle::Fireworks) return sampleSpark(look, batch, seed, age, lifetime);

    Vec3 local = boxPoint(look.boxSize, seedUnit(seed, BoxX), seedUnit(seed, BoxY), seedUnit(seed, BoxZ));
    if (look.style == ParticleStyle::Spray) {
        // Both wheels throw: the two ends of the box across, a hand's width either way.
        const float side = seedUnit(seed, Side) < 0.5f ? -0.5f : 0.5f;
        local.x = side * look.boxSize.x + (seedUnit(seed, BoxX) - 0.5f) * 0.3f;
    }
    const Vec3 start = batch.origin + batch.rotation * (look.center + local);
    Vec3 axis = normalized(batch.rotation * look.direction);
    // coneDirection needs a unit axis, so a direction of no length falls back to straight up.
    if (length(axis) < 0.5f) axis = {0, 1, 0};
    const Vec3 dir = coneDirection(axis, look.spread, seedUnit(seed, ConeCos), seedUnit(seed, ConePhi));
    const float speed = look.speed * (0.7f + 0.6f * seedUnit(seed, SpeedJitter));
    const float t = std::max(0.0f, age);
    const Vec3 down{0, -1, 0};

    ParticleSample s;
    s.position = start + dir * (speed * dragTravel(look.drag, t)) + down * (look.gravity * dragFall(look.drag, t));
    // This is the derivative of the position above, so the two must change together. Without drag,
    // speed 3 and gravity 1 give 6 m along and 2 m down after 2 s, moving at 3 and 2 m/s.
    s.velocity = dir * (speed * std::exp(-look.drag * t)) + down * (look.gravity * dragTravel(look.drag, t));

    const float phaseA = kTwoPi * seedUnit(seed, PhaseA), phaseB = kTwoPi * seedUnit(seed, PhaseB);
    if (look.style == ParticleStyle::Snow) {
        // Flakes sway on the air: a slow circle-ish wobble of half a metre.
        const float w = 1.2f + 1.2f * seedUnit(seed, Rate);
        const float r = 0.25f + 0.35f * seedUnit(seed, PhaseC);
        s.position += Vec3{r * std::sin(w * t + phaseA), 0, r * std::cos(0.8f * w * t + phaseB)};
        // The sway's own derivative, added so that the velocity follows the wobble.
        s.velocity += Vec3{r * w * std::cos(w * t + phaseA), 0, -r * 0.8f * w * std::sin(0.8f * w * t + phaseB)};
    } else if (look.style == ParticleStyle::Fireflies) {
        // Wandering: two slow waves on each axis, a metre or two either way.
        const float w = 0.5f + 0.6f * seedUnit(seed, Rate);
        const float phaseC = kTwoPi * seedUnit(seed, PhaseC);
        s.position += Vec3{1.6f * std::sin(w * t + phaseA) + 0.6f * std::sin(2.3f * w * t + phaseC),
                           0.5f * std::sin(1.7f * w * t + phaseB),
                           1.6f * std::cos(0.9f * w * t + phaseB) + 0.6f * std::cos(2.1f * w * t + phaseA)};
    }

    // A lifetime of zero or less counts as fully lived, which makes the particle transparent and
    // avoids dividing by zero.
    const float life = lifetime > 0 ? clamp01(t / lifetime) : 1.0f;
    s.size = look.size * (0.65f + 0.7f * seedUnit(seed, SizeJitter)) * lerp(1.0f, look.growth, life);
    s.color = look.color;
    if (look.style != ParticleStyle::Rain && look.style != ParticleStyle::Fireflies) {
        const float shade = 0.85f + 0.3f * seedUnit(seed, Shade);
        s.color.r *= shade;
        s.color.g *= shade;
        s.color.b *= shade;
    }
    s.color.a *= lifeAlpha(look.style, life);
    if (look.style == ParticleStyle::Fireflies) {
        // Each glows and dims on a rhythm of its own, dark for a good part of it.
        const float blink = 0.5f + 0.5f * std::sin((1.5f + 2.0f * seedUnit(seed, Rate)) * t + phaseB);
        s.color.a *= 0.15f + 0.85f * blink * blink;
    }
    return s;
}

Vec3 wrapIntoBox(Vec3 p, Vec3 centre, Vec3 size) {
    auto wrap = [](float v, float c, float s) {
        if (!(s > 0)) return v;
        // Measured from the box's low side, where floor also handles points below it: with centre
        // 0 and size 10, 12 becomes 2 and -6 becomes 4.
        float d = v - c + 0.5f * s;
        d -= s * std::floor(d / s);
        return c - 0.5f * s + d;
    };
    return {wrap(p.x, centre.x, size.x), wrap(p.y, centre.y, size.y), wrap(p.z, centre.z, size.z)};
}

float boxEdgeFade(Vec3 p, Vec3 centre, Vec3 size, float margin) {
    if (!(margin > 0)) return 1.0f;
    auto axis = [margin](float v, float c, float s) {
        // With size 10 and margin 2, a point 4 from the centre gets 0.5. The axes multiply, so
        // corners fade faster.
        return s > 0 ? clamp01((0.5f * s - std::fabs(v - c)) / margin) : 1.0f;
    };
    return axis(p.x, centre.x, size.x) * axis(p.y, centre.y, size.y) * axis(p.z, centre.z, size.z);
}

}  // namespace th

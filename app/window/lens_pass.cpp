/*
 * Draws what lies on the camera's glass: water drops, mud, ice crystals and frost at the edges.
 * Each frame, draw empties the per-kind lists, lets the lens-style emitters and the playing drop
 * effects refill them with sprites, joins them into one upload and draws each kind with its own
 * program. No drop is stored between frames: its place, size and motion are worked out again from
 * a seed and its age, so equal seeds must keep giving equal numbers. The frost shape is baked into
 * a texture by init, which has to succeed before the first draw.
 */
#include "app/window/lens_pass.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "app/window/frame_scene.h"
#include "platform/core/scene_object.h"
#include "platform/vehicle/screen_drop_effect.h"
#include "platform/visual/particle_emitter.h"
#include "platform/visual/particle_motion.h"

namespace th {

namespace {

// The values index the programs and the sprite lists and are compiled into the fragment shader as
// KIND, so a change here has to be matched in the shader's #if chain and in kLensKinds.
enum Kind : int { Drop = 0, Trail = 1, Splat = 2, Crystal = 3, FrostBand = 4 };
// Back to front: frost on the glass, then what lands on it; a drop's trail under the drop.
constexpr Kind kDrawOrder[kLensKinds] = {FrostBand, Crystal, Trail, Drop, Splat};

// Frost reaches at most this share of the screen's height in from an edge (see bakeFrostField).
constexpr float kFrostBand = 0.155f;
// The frost field's texels: soft as frost is, a fraction of the screen's pixels serves.
constexpr int kFrostWidth = 480, kFrostHeight = 270;

// Hashes the grid point, so the noise needs no table; negative coordinates wrap to large unsigned
// ones, which is well defined.
float latticeValue(int x, int y) { return seedUnit(particleSeed(static_cast<uint32_t>(x), static_cast<uint32_t>(y)), 0); }

float valueNoise(float x, float y) {
    // Floor rather than a plain cast, which would round negative coordinates towards zero and
    // break the cell's fraction.
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = x - fx, ty = y - fy;
    // Eases the fraction so that the slope is zero at grid points; linear blending would show the
    // grid as creases.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const float a = latticeValue(ix, iy) + (latticeValue(ix + 1, iy) - latticeValue(ix, iy)) * tx;
    const float b = latticeValue(ix, iy + 1) + (latticeValue(ix + 1, iy + 1) - latticeValue(ix, iy + 1)) * tx;
    return a + (b - a) * ty;
}

// How much frost it takes to cover each point of the screen (red, halved: frost lies where the amount
// is above it) and the ice's brightness there (green). Ragged, feathery, reaching furthest in the
// corners. Made once: working it out per pixel per frame costs a software renderer whole milliseconds.
std::vector<uint8_t> bakeFrostField() {
    std::vector<uint8_t> texels(static_cast<size_t>(kFrostWidth * kFrostHeight * 2));
    const float aspect = static_cast<float>(kFrostWidth) / static_cast<float>(kFrostHeight);
    for (int y = 0; y < kFrostHeight; ++y)
        for (int x = 0; x < kFrostWidth; ++x) {
            // Both axes are divided by the height, so x runs to about 1.78 and y to 1 and the
            // noise is not stretched sideways.
            const float qx = (static_cast<float>(x) + 0.5f) / kFrostHeight, qy = (static_cast<float>(y) + 0.5f) / kFrostHeight;
            const float dx = std::min(qx, aspect - qx), dy = std::min(qy, 1 - qy);
            // A smooth minimum of the two edge distances. Where both are 0.1 it gives about 0.06,
            // which is what pushes frost further into the corners; right in a corner it drops
            // below zero, hence the clamp further down.
            const float edge = -std::log(std::exp(-dx * 18) + std::exp(-dy * 18)) / 18;
            // Folds the noise about its middle: 0.5 becomes 1 while 0 and 1 become 0, which draws
            // thin veins.
            const float ridge = 1 - std::fabs(2 * valueNoise(qx * 26, qy * 26) - 1);
            const float n = 0.5f * valueNoise(qx * 8, qy * 8) + 0.35f * ridge + 0.15f * valueNoise(qx * 80, qy * 80);
            // Distance from the edge over the local reach, 0.035 to 0.15 of the height as n goes
            // from 0 to 1. At full amount the frost ends where this passes 1, so kFrostBand has to
            // stay above 0.15 if these numbers change.
            const float field = std::max(edge, 0.0f) / (0.035f + 0.115f * n);
            const size_t at = static_cast<size_t>(y * kFrostWidth + x) * 2;
            // Halving fits values up to 2 into a byte, and the shader doubles them again. With
            // edge 0.06 and n 0.5 the reach is 0.0925, the field 0.65 and the byte 82.
            texels[at] = static_cast<uint8_t>(std::min(field * 0.5f, 1.0f) * 255);
            texels[at + 1] = static_cast<uint8_t>(clamp01(n) * 255);
        }
    return texels;
}

// The corners come from the vertex number alone: 0 to 3 give (-1,-1), (1,-1), (-1,1) and (1,1), so
// the buffer holds only per-sprite data.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec4 aRect;   // centre and half size, in clip space
layout(location = 1) in vec4 aShape;  // kind, seed, opacity, amount
layout(location = 2) in vec4 aColor;
out vec2 vCorner;
flat out vec4 vShape;
flat out vec4 vColor;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1) * 2.0 - 1.0, float(gl_VertexID >> 1) * 2.0 - 1.0);
    gl_Position = vec4(aRect.xy + corner * aRect.zw, 0.0, 1.0);
    vCorner = corner;
    vShape = aShape;
    vColor = aColor;
}
)";

// One program per kind: a software renderer runs every branch of a shader for every pixel.
const char* kFragment = R"(
in vec2 vCorner;
flat in vec4 vShape;
flat in vec4 vColor;
uniform vec2 uScreen;
uniform sampler2D uFrost;
out vec4 oColor;

// A water drop bends the world behind it: dark towards its rim, a bright crescent low inside where
// the light gathers, a glint high on the left.
vec4 drop(vec2 p) {
    float r = length(vec2(p.x, p.y * (p.y > 0.0 ? 0.85 : 1.0)));
    if (r > 1.0) discard;
    float edge = smoothstep(1.0, 0.9, r);
    float rim = smoothstep(0.45, 0.92, r) * edge;
    float crescent = smoothstep(0.55, 0.0, length(p - vec2(0.05, -0.5))) * (1.0 - rim);
    float glint = smoothstep(0.28, 0.0, length(p - vec2(-0.32, 0.38)));
    float a = edge * 0.10 + rim * 0.42;
    vec3 light = vec3(0.85, 0.9, 1.0) * (crescent * 0.35 + glint * 0.9 + edge * 0.05);
    return vec4(light, a + glint * 0.5) * vShape.z;
}

vec4 trail(vec2 p) {
    float a = (1.0 - p.x * p.x) * smoothstep(-1.0, -0.7, p.y) * smoothstep(1.0, 0.7, p.y) * vShape.z * vColor.a;
    return vec4(vColor.rgb * a, a);
}

// Mud lands in a ragged blob, darker where it thins at the edge, wet and shiny at its heart.
vec4 splat(vec2 p) {
    float s = vShape.y * 6.2832;
    float ang = atan(p.y, p.x);
    float reach = 0.84 + 0.06 * sin(3.0 * ang + s) + 0.05 * sin(7.0 * ang + 2.0 * s) + 0.035 * sin(13.0 * ang + 3.0 * s);
    float r = length(p) / reach;
    if (r > 1.0) discard;
    vec3 mud = mix(vColor.rgb * 1.25, vColor.rgb * 0.6, smoothstep(0.3, 1.0, r));
    float shine = smoothstep(0.3, 0.0, length(p - vec2(-0.25, 0.3)));
    float a = smoothstep(1.0, 0.9, r) * vColor.a * vShape.z;
    return vec4((mud + vec3(0.5, 0.45, 0.4) * shine * 0.4) * a, a);
}

// Six feathered arms of ice.
vec4 crystal(vec2 p) {
    float r = length(p);
    if (r > 1.0) discard;
    float ang = atan(p.y, p.x) + vShape.y * 6.2832;
    float arms = pow(abs(cos(3.0 * ang)), 30.0) * (1.0 - r);
    float twigs = pow(abs(cos(9.0 * ang)), 12.0) * smoothstep(0.7, 0.3, r) * 0.5;
    float a = clamp(max(arms, twigs) * 1.4 + smoothstep(0.2, 0.0, r) * 0.6, 0.0, 1.0) * vShape.z;
    return vec4(vec3(0.92, 0.97, 1.0) * a, a * 0.85);
}

// Ice from the edges inwards, as far as the amount reaches into the baked frost field.
vec4 frostBand() {
    vec2 t = texture(uFrost, gl_FragCoord.xy / uScreen).rg;
    float frost = smoothstep(1.0, 0.35, t.r * 2.0 / max(vShape.w, 0.001));
    if (frost <= 0.0) discard;
    float a = frost * (0.45 + 0.4 * t.g);
    vec3 ice = mix(vec3(0.72, 0.82, 0.93), vec3(0.97, 0.99, 1.0), t.g);
    return vec4(ice * a, a);
}

void main() {
#if KIND == 0
    oColor = drop(vCorner);
#elif KIND == 1
    oColor = trail(vCorner);
#elif KIND == 2
    oColor = splat(vCorner);
#elif KIND == 3
    oColor = crystal(vCorner);
#else
    oColor = frostBand();
#endif
}
)";

// A sprite centred at `centre` (clip space), `radius` of the screen's height across each way.
SpriteInstance lensSprite(Vec2 centre, float radiusX, float radiusY, float aspect, Kind kind, float seed, float opacity,
                          Color color = {}, float amount = 0) {
    // Clip space is 2 units high, hence the factor 2, and dividing by the aspect keeps circles
    // round. A radius of 0.09 at 16:9 becomes half sizes of 0.18 by 0.101, about 97 pixels each
    // way at 1920 by 1080.
    return {{centre.x, centre.y, 2.0f * radiusX / aspect, 2.0f * radiusY},
            {static_cast<float>(kind), seed, opacity, amount},
            {color.r, color.g, color.b, color.a}};
}

// Life is a share of the whole, from 0 to 1; beyond either end the result is 0. Both fade lengths
// must be above zero.
float fadeInOut(float life, float in, float out) { return clamp01(life / in) * clamp01((1.0f - life) / out); }

// A water drop at `seed`'s place, `age` seconds after it landed; some run down, leaving a wet trail.
void addWaterDrop(LensLists& out, uint32_t seed, float age, float opacity, float aspect) {
    // Each property takes its own draw number from the seed; reusing one would tie two properties
    // together, such as size to position.
    const Vec2 landed{-1.0f + 2.0f * seedUnit(seed, 0), -1.0f + 2.0f * seedUnit(seed, 1)};
    const float size = seedUnit(seed, 2);
    // Squaring makes small drops common: a draw of 0.5 gives 0.0155, in a range from 0.009 to
    // 0.035.
    const float radius = 0.009f + 0.026f * size * size;
    const bool runs = seedUnit(seed, 3) < 0.35f;
    // A running drop clings for a quarter of a second, then speeds up. With a draw of 0.5 it has
    // fallen 0.25 of the screen's height at age 1.25.
    const float slide = std::max(0.0f, age - 0.25f);
    const float fall = runs ? (0.1f + 0.3f * seedUnit(seed, 4)) * slide * slide : 0.0f;  // screen heights
    // Fall is in screen heights, so it doubles in clip space, and y decreases downwards.
    const Vec2 now{landed.x, landed.y - 2.0f * fall};
    // Until the drop has moved by more than its radius it would hide the trail. The trail's sprite
    // spans from the landing point to the drop's present place.
    if (fall > radius) {
        const Vec2 middle{now.x, (landed.y + now.y) * 0.5f};
        out[Trail].push_back(lensSprite(middle, radius * 0.35f, fall * 0.5f, aspect, Trail, 0, opacity,
                                 {0.75f, 0.8f, 0.85f, 0.22f}));
    }
    out[Drop].push_back(lensSprite(now, radius, radius * (runs ? 1.15f : 1.0f), aspect, Drop, seedUnit(seed, 5), opacity));
}

// A splat of mud thrown up at the lens, dripping a little as it lies there.
void addMudSplat(LensLists& out, uint32_t seed, float age, float opacity, float aspect) {
    const Color mud{0.33f, 0.23f, 0.13f, 0.93f};
    // Centres stay below 0.7, leaving the top 15% of the screen without them.
    const Vec2 centre{-1.0f + 2.0f * seedUnit(seed, 0), -1.0f + 1.7f * seedUnit(seed, 1)};
    const float size = seedUnit(seed, 2);
    // The blob spreads from 60% to its full radius within 0.07 seconds, which reads as an impact.
    const float radius = (0.025f + 0.06f * size * size) * (0.6f + 0.4f * clamp01(age / 0.07f));
    // The drip reaches its full length, 0.02 to 0.08 of the height, after 1.25 seconds.
    const float drip = std::min(1.0f, age * 0.8f) * (0.02f + 0.06f * seedUnit(seed, 3));
    // The drip runs from 0.2 radii below the centre to 0.8 radii plus its length. Its top lies
    // under the blob, which is drawn later and hides the join.
    if (drip > 0.01f)
        out[Trail].push_back(lensSprite({centre.x + radius * 0.2f / aspect, centre.y - 2.0f * (radius * 0.5f + drip * 0.5f)},
                                 radius * 0.12f, drip * 0.5f + radius * 0.3f, aspect, Trail, 0, opacity,
                                 {mud.r * 0.8f, mud.g * 0.8f, mud.b * 0.8f, 0.8f}));
    out[Splat].push_back(lensSprite(centre, radius, radius, aspect, Splat, seedUnit(seed, 4), opacity, mud));
    for (uint32_t k = 0; k < 3; ++k) {  // flecks thrown off round it
        // Draw numbers step by ten per property, so the three flecks share none with each other or
        // with the blob.
        const float ang = 6.2832f * seedUnit(seed, 10 + k);
        // Between 1.3 and 2.1 radii out, so the flecks' centres lie clear of the blob.
        const float far = radius * (1.3f + 0.8f * seedUnit(seed, 20 + k));
        const Vec2 fleck{centre.x + 2.0f * far * std::cos(ang) / aspect, centre.y + 2.0f * far * std::sin(ang)};
        const float r = radius * (0.12f + 0.15f * seedUnit(seed, 30 + k));
        out[Splat].push_back(lensSprite(fleck, r, r, aspect, Splat, seedUnit(seed, 40 + k), opacity, mud));
    }
}

}  // namespace

bool LensPass::init(std::string& error) {
    for (int kind = 0; kind < kLensKinds; ++kind) {
        // GLSL wants #version ahead of everything but comments and blank space, so the define is
        // put between it and the shared body.
        const std::string source = "#version 330 core\n#define KIND " + std::to_string(kind) + "\n" + kFragment;
        if (!programs_[kind].build("lens " + std::to_string(kind), kVertex, source.c_str(), error)) return false;
    }
    stream_.init();
    frost_ = makeGlTexture();
    glBindTexture(GL_TEXTURE_2D, frost_.get());
    const std::vector<uint8_t> field = bakeFrostField();
    // Rows are packed without padding. 960 bytes would also suit the default alignment of 4, but
    // other widths might not.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, kFrostWidth, kFrostHeight, 0, GL_RG, GL_UNSIGNED_BYTE, field.data());
    // The texture has no mipmaps, so the default minifying filter would leave it incomplete;
    // clamping keeps one edge's frost from blending into the opposite edge.
    setTextureSampling(GL_LINEAR, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    for (auto& list : lists_) list.reserve(256);
    all_.reserve(1024);
    return true;
}

// Each drop of the emitter lands at a place of its own, lives the emitter's lifetime and dries off.
void LensPass::addRainEmitter(const ParticleEmitter& emitter, float aspect) {
    // The floor keeps the division below from failing on a zero lifetime.
    const float lifetime = std::max(emitter.lifetime, 0.01f);
    // An alpha of zero or less counts as fully opaque, so 0 gives 1 while 0.4 stays 0.4.
    const float opacity = std::clamp(emitter.color.a, 0.0f, 1.0f) > 0 ? std::clamp(emitter.color.a, 0.0f, 1.0f) : 1.0f;
    for (const ParticleBatch& batch : emitter.batches()) {
        // A batch is born at one moment, so its drops share age and fade; serial and index
        // together give each its own seed, the same in every frame.
        const auto age = static_cast<float>(emitter.clockNow() - batch.bornAt);
        const float fade = fadeInOut(age / lifetime, 0.05f, 0.3f) * opacity;
        for (int32_t i = 0; i < batch.count; ++i)
            addWaterDrop(lists_, particleSeed(batch.serial, static_cast<uint32_t>(i)), age, fade, aspect);
    }
}

// The frost thickens as the emitter's crystals build up to their full number, and thins as they go.
void LensPass::addFrostEmitter(const ParticleEmitter& emitter, float aspect) {
    // Rate times lifetime is the number alive in a steady state: 20 a second for 3 seconds makes
    // 60, so 30 alive give an amount of 0.5. The floor of 1 avoids dividing by zero.
    const float full = std::max(1.0f, emitter.emissionRate * emitter.lifetime);
    const float amount = std::min(1.0f, static_cast<float>(emitter.particleCount()) / full);
    const float b = kFrostBand * amount;  // no further than the frost reaches
    if (b < 0.002f) return;
    const float side = b / aspect;  // the band's width across, in clip space halves
    // Four strips rather than the whole screen, so the middle costs no shading. The top and bottom
    // ones span the full width, b of the height deep.
    lists_[FrostBand].push_back(lensSprite({0, 1 - b}, 0.5f * aspect, 0.5f * b, aspect, FrostBand, 0, 1, {}, amount));
    lists_[FrostBand].push_back(lensSprite({0, -1 + b}, 0.5f * aspect, 0.5f * b, aspect, FrostBand, 0, 1, {}, amount));
    // The side strips are shortened by b at both ends to fit between the other two; an overlap
    // would blend the frost twice in the corners.
    lists_[FrostBand].push_back(lensSprite({-1 + side, 0}, 0.5f * b, 0.5f - b, aspect, FrostBand, 0, 1, {}, amount));
    lists_[FrostBand].push_back(lensSprite({1 - side, 0}, 0.5f * b, 0.5f - b, aspect, FrostBand, 0, 1, {}, amount));

    const float lifetime = std::max(emitter.lifetime, 0.01f);
    for (const ParticleBatch& batch : emitter.batches()) {
        const auto age = static_cast<float>(emitter.clockNow() - batch.bornAt);
        const float fade = fadeInOut(age / lifetime, 0.2f, 0.3f);
        for (int32_t i = 0; i < batch.count; ++i) {
            const uint32_t seed = particleSeed(batch.serial, static_cast<uint32_t>(i));
            const float along = -1.0f + 2.0f * seedUnit(seed, 1);
            // In clip units, 0.03 to 0.23 from the edge; the squared draw crowds the crystals
            // towards it.
            const float inward = 2.0f * (0.015f + 0.1f * seedUnit(seed, 2) * seedUnit(seed, 2));
            // Picks 0 to 3 for bottom, top, left and right; the last case below also catches any
            // other value.
            const int edge = static_cast<int>(seedUnit(seed, 0) * 4.0f);
            Vec2 at = edge == 0   ? Vec2{along, -1 + inward}
                      : edge == 1 ? Vec2{along, 1 - inward}
                      : edge == 2 ? Vec2{-1 + inward / aspect, along}
                                  : Vec2{1 - inward / aspect, along};
            const float r = 0.015f + 0.03f * seedUnit(seed, 3);
            lists_[Crystal].push_back(lensSprite(at, r, r, aspect, Crystal, seedUnit(seed, 4), fade));
        }
    }
}

// Slots of drops or splats, each landing, lying and drying over and over on a cycle of its own, all
// told by the time the effect has played; the whole effect dries off as it ends.
void LensPass::addDropEffect(const ScreenDropEffect& effect, float aspect) {
    const bool mud = effect.style == ScreenDropStyle::Mud;
    const int slots = mud ? 14 : 22;
    const float cycle = mud ? 1.4f : 1.8f;
    const float elapsed = effect.elapsed();
    // Scales every sprite down over the last 0.4 seconds, so that none vanishes abruptly.
    const float ending = clamp01(effect.remaining() / 0.4f);
    for (int s = 0; s < slots; ++s) {
        const auto slot = static_cast<uint32_t>(s);
        // Spreads the first landings over one cycle, with jitter below a full step so that slots
        // keep their order. Mud steps by 0.1 seconds, so slot 5 starts between 0.5 and 0.57.
        const float start = (static_cast<float>(s) + 0.7f * seedUnit(slot, 99)) * cycle / static_cast<float>(slots);
        if (elapsed < start) continue;
        const float run = elapsed - start;
        // Whole cycles since the slot began; the rest is the present drop's age. A mud slot that
        // began at 0.5 is, at 3.5 seconds, in round 2 with age 0.2.
        const auto round = static_cast<uint32_t>(std::floor(run / cycle));
        const float age = run - static_cast<float>(round) * cycle;
        // The round is part of the seed, so each new drop lands elsewhere. The factor 131 keeps
        // slots of different rounds apart as long as there are fewer than 131 slots.
        const uint32_t seed = particleSeed(round * 131u + slot, mud ? 7u : 11u);
        const float opacity = fadeInOut(age / cycle, 0.02f, 0.35f) * ending;
        if (opacity <= 0.004f) continue;
        if (mud) addMudSplat(lists_, seed, age, opacity, aspect);
        else addWaterDrop(lists_, seed, age, opacity, aspect);
    }
}

// Expects view.scene to be set and the target framebuffer already bound, as it binds none itself.
void LensPass::draw(const FrameView& view) {
    if (view.width <= 0 || view.height <= 0) return;
    const float aspect = static_cast<float>(view.width) / static_cast<float>(view.height);
    // Clearing keeps the vectors' capacity, so a steady load allocates nothing here.
    for (auto& list : lists_) list.clear();
    for (const ParticleEmitter* e : view.scene->emitters) {
        if (e->style == ParticleStyle::LensRain) addRainEmitter(*e, aspect);
        else if (e->style == ParticleStyle::LensFrost) addFrostEmitter(*e, aspect);
    }
    for (const ScreenDropEffect* d : view.scene->drops)
        if (d->isPlaying()) addDropEffect(*d, aspect);
    all_.clear();
    // Joined in the order of the kinds' values, not in drawing order; the offsets computed below
    // rely on exactly this order.
    for (const auto& list : lists_) all_.insert(all_.end(), list.begin(), list.end());
    if (all_.empty()) return;

    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The shaders output colour already multiplied by alpha, which lets a drop darken its rim and
    // add a bright glint in a single blend.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, frost_.get());
    stream_.upload(all_);
    size_t first[kLensKinds];
    for (size_t kind = 0, at = 0; kind < kLensKinds; ++kind) {
        first[kind] = at;
        at += lists_[kind].size();
    }
    for (Kind kind : kDrawOrder) {
        if (lists_[kind].empty()) continue;
        const GlProgram& program = programs_[kind];
        program.use();
        // Only the frost program reads these two uniforms. In the others they have no location,
        // and OpenGL ignores a set to location -1.
        program.set("uScreen", Vec2{static_cast<float>(view.width), static_cast<float>(view.height)});
        program.set("uFrost", 0);
        stream_.draw(first[kind], lists_[kind].size());
    }
    // Depth writes have to come back on, since a masked depth buffer ignores glClear too. Depth
    // testing and face culling stay off, so a later pass that needs them must enable them.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace th

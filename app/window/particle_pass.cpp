/*
 * Turns the particles of the scene's emitters into sprite instances, afresh for each frame, and
 * blends them over the world that is already drawn. draw() has addEmitter sample an emitter's
 * batches at the emitter's own clock, drop what is too faint, too near or out of sight, and file
 * the rest under its shape. The lists are then joined in index order, uploaded once and drawn
 * range by range in kDrawOrder, each with its shape's program. The shape number ties it all
 * together: it picks the list, the program and the SHAPE the fragment shader is built with. init()
 * has to succeed before the first draw().
 */
#include "app/window/particle_pass.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/window/frame_scene.h"
#include "platform/core/scene_object.h"
#include "platform/visual/particle_emitter.h"

namespace th {

namespace {

// How the fragment shader shapes a sprite; glowing shapes add light instead of covering.
enum Shape : int { Puff = 0, Streak = 1, Glow = 2, Spark = 3, Clod = 4, Flake = 5 };
// See-through shapes first, then the glowing ones, whose light adds up in any order.
constexpr Shape kDrawOrder[kParticleShapes] = {Puff, Clod, Flake, Streak, Glow, Spark};

// The chance a particle draws to be among the share of them the quality level shows.
constexpr uint32_t kDrawChannel = 31;
// Below this opacity a sprite is not worth its fragments.
constexpr float kInvisible = 0.004f;
// Shares of the screen's height across at which a sprite starts to fade and is gone.
constexpr float kFadeShare = 0.2f, kGoneShare = 0.3f;

// Leaves shape unset when it returns false, so a caller has to test the result first. Without a
// default case a compiler can warn when a new style is missing here.
bool shapeOf(ParticleStyle style, Shape& shape) {
    switch (style) {
        case ParticleStyle::Dust:
        case ParticleStyle::Smoke:
        case ParticleStyle::Fog: shape = Puff; return true;
        case ParticleStyle::Spray: shape = Clod; return true;
        case ParticleStyle::Rain: shape = Streak; return true;
        case ParticleStyle::Snow: shape = Flake; return true;
        case ParticleStyle::Fireflies: shape = Glow; return true;
        case ParticleStyle::Fireworks: shape = Spark; return true;
        case ParticleStyle::LensRain:
        case ParticleStyle::LensFrost: return false;  // the lens pass's
    }
    return false;
}

// Seconds of motion a streak shows behind its head: the blur of a drop or a spark in one glance.
float streakSeconds(Shape shape) { return shape == Streak ? 0.07f : shape == Spark ? 0.12f : shape == Flake ? 0.03f : 0.0f; }

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec4 aCentre;  // world position, size in metres
layout(location = 1) in vec4 aTail;    // world offset to a streak's tail, shape
layout(location = 2) in vec4 aColor;
uniform mat4 uView;
uniform mat4 uProjection;
uniform float uPixelsPerMetre;  // at one metre's distance
uniform float uFogDensity;
out vec2 vCorner;
out vec4 vColor;
out float vFog;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1) * 2.0 - 1.0, float(gl_VertexID >> 1) * 2.0 - 1.0);
    vec3 head = (uView * vec4(aCentre.xyz, 1.0)).xyz;
    vec3 tail = (uView * vec4(aCentre.xyz + aTail.xyz, 1.0)).xyz;
    float halfWidth = 0.5 * aCentre.w;
    // A sprite thinner than a pixel and a half flickers in and out: widen it, thin its colour instead.
    float pixels = 2.0 * halfWidth * uPixelsPerMetre / max(-head.z, 0.05);
    float thin = clamp(pixels / 1.5, 0.05, 1.0);
    halfWidth /= thin;
    vec3 along = head - tail;
    vec3 pos;
    if (dot(along, along) > 1e-8) {
        // A streak: from tail to head, as wide as the sprite, turned to face the eye.
        vec3 side = cross(along, head);
        float sideLength = length(side);
        side = sideLength > 1e-7 ? side / sideLength : vec3(1.0, 0.0, 0.0);
        vec3 dir = normalize(along);
        pos = mix(tail, head, corner.y * 0.5 + 0.5) + dir * (corner.y * halfWidth) + side * (corner.x * halfWidth);
    } else {
        pos = head + vec3(corner * halfWidth, 0.0);
    }
    gl_Position = uProjection * vec4(pos, 1.0);
    vCorner = corner;
    vColor = vec4(aColor.rgb, aColor.a * thin);
    float fog = length(pos) * uFogDensity;
    vFog = exp(-fog * fog);
}
)";

// One program per shape (SHAPE defined before this): a software renderer runs every branch of a
// shader for every pixel.
const char* kFragment = R"(
in vec2 vCorner;
in vec4 vColor;
in float vFog;
uniform vec3 uFogColor;
uniform vec3 uLight;
out vec4 oColor;
void main() {
    float r2 = dot(vCorner, vCorner);
#if SHAPE == 1
    // Streaks: full across the middle, fading out towards the tail.
    float a = (1.0 - vCorner.x * vCorner.x) * smoothstep(-1.0, 0.4, vCorner.y) * smoothstep(1.0, 0.6, vCorner.y);
#elif SHAPE == 3
    // A spark: a hot thin line with a bright head and a fading tail.
    float across = 1.0 - vCorner.x * vCorner.x;
    float a = across * across * smoothstep(-1.0, 0.6, vCorner.y) * smoothstep(1.0, 0.75, vCorner.y) * 1.6;
#elif SHAPE == 2
    float a = exp(-r2 * 30.0) + 0.5 * exp(-r2 * 5.0) - 0.01;  // a hot core in a wide halo
#elif SHAPE == 4
    float a = smoothstep(1.0, 0.55, r2);  // a clod has an edge
#elif SHAPE == 5
    float a = smoothstep(1.0, 0.15, sqrt(r2));  // a flake, bright at heart
#else
    float a = max(1.0 - r2, 0.0);
    a *= a;
#endif
    a *= vColor.a;
    if (a < 0.004) discard;
#if SHAPE == 2 || SHAPE == 3
    oColor = vec4(vColor.rgb * vFog * a, 0.0);  // glowing: adds light, covers nothing
#else
    oColor = vec4(mix(uFogColor, vColor.rgb * uLight, vFog) * a, a);
#endif
}
)";

// The packing has to match the vertex shader's attributes: position and size, tail offset and
// shape, then colour.
SpriteInstance spriteOf(Vec3 position, float size, Vec3 tail, Shape shape, Color color) {
    return {{position.x, position.y, position.z, size},
            {tail.x, tail.y, tail.z, static_cast<float>(shape)},
            {color.r, color.g, color.b, color.a}};
}

// What lights the see-through particles: the sky's ambient and some of the sun.
Vec3 particleLight(const FrameView& view) {
    // A sun at or below the horizon counts as height zero, which still leaves 0.35 of its colour.
    const float sunUp = std::max(0.0f, view.sunDirection.y);
    // With ambient 0.4, sun 0.8 and a sun height of 0.5 a channel gets 0.4 + 0.8 * 0.55 = 0.84.
    // The cap keeps bright skies from washing the sprites out much past their own colour.
    auto channel = [&](float ambient, float sun) { return std::min(1.15f, ambient + sun * (0.35f + 0.4f * sunUp)); };
    return {channel(view.ambientColor.r, view.sunColor.r), channel(view.ambientColor.g, view.sunColor.g),
            channel(view.ambientColor.b, view.sunColor.b)};
}

}  // namespace

bool ParticlePass::init(std::string& error) {
    for (int shape = 0; shape < kParticleShapes; ++shape) {
        // GLSL wants #version ahead of everything but comments and blanks, so it is put here
        // together with SHAPE, and kFragment carries neither.
        const std::string source = "#version 330 core\n#define SHAPE " + std::to_string(shape) + "\n" + kFragment;
        if (!programs_[shape].build("particles " + std::to_string(shape), kVertex, source.c_str(), error)) return false;
    }
    stream_.init();
    for (auto& list : lists_) list.reserve(1024);
    all_.reserve(4096);
    return true;
}

// Appends the visible particles of one emitter to the list of its shape. Styles without a shape
// here are left alone.
void ParticlePass::addEmitter(const ParticleEmitter& emitter, const FrameView& view) {
    const ParticleLook look = emitter.look();
    Shape shape;
    if (!shapeOf(look.style, shape)) return;
    const SceneObject& object = emitter.object();
    // The box's centre is given in the object's own space, so it turns and moves with the object.
    const Vec3 wrapCentre = object.position() + object.rotation() * look.center;
    // The fade at the box's faces is 12% of its thinnest side. Sides of zero or less are swapped
    // for a huge number so that they do not count: a box of 10 by 0 by 5 gets a margin of 0.6.
    const float wrapMargin = 0.12f * std::min({look.boxSize.x > 0 ? look.boxSize.x : 1e9f,
                                               look.boxSize.y > 0 ? look.boxSize.y : 1e9f,
                                               look.boxSize.z > 0 ? look.boxSize.z : 1e9f});
    const float density = std::clamp(view.quality.particleDensity, 0.0f, 1.0f);
    const float streak = streakSeconds(shape);
    // The projection's vertical scale spans clip space from -1 to 1, hence the half. At a 60
    // degree field of view it is 1.732, so one metre seen from one metre away fills 0.866 of the
    // height.
    const float screenScale = view.projection.at(1, 1) * 0.5f;  // screen heights per metre at one metre
    const double now = emitter.clockNow();
    for (const ParticleBatch& batch : emitter.batches()) {
        // Subtracted in double and only then narrowed: a float clock would lose fine steps of time
        // as it grows.
        const auto age = static_cast<float>(now - batch.bornAt);
        for (int32_t i = 0; i < batch.count; ++i) {
            const auto index = static_cast<uint32_t>(i);
            // The draw hangs on the batch's serial and the particle's index, not on the frame, so
            // at a lower density the same particles stay hidden and nothing flickers.
            if (density < 1.0f && seedUnit(particleSeed(batch.serial, index), kDrawChannel) >= density) continue;
            ParticleSample s = sampleParticle(look, batch, index, age, emitter.lifetime);
            if (look.wrap) {
                // Wrapping comes before the fade, which has to be measured from where the particle
                // ends up.
                s.position = wrapIntoBox(s.position, wrapCentre, look.boxSize);
                s.color.a *= boxEdgeFade(s.position, wrapCentre, look.boxSize, wrapMargin);
            }
            // Points back along the motion: rain falling at 10 m/s gets a tail of 0.7 m. For
            // puffs, clods and glows streak is 0, which makes the shader draw them flat.
            const Vec3 tail = s.velocity * -streak;
            // A sprite filling much of the screen costs many fragments for a blur: past a fifth of the
            // screen's height it fades, and it is gone by three tenths.
            const float depth = std::max(distance(s.position, view.cameraPosition) - view.nearClip, 0.01f);
            // A sprite 0.5 m across at a depth of 2 m and a screenScale of 1 takes a share of
            // 0.25, halfway between the limits, and keeps half its opacity.
            s.color.a *= clamp01((kGoneShare - s.size / depth * screenScale) / (kGoneShare - kFadeShare));
            if (s.color.a < kInvisible || s.size <= 0) continue;
            // The radius takes in the whole tail, so a streak whose head has left the screen stays
            // while its tail may still show.
            if (!view.frustum.sphereVisible(s.position, s.size + length(tail))) continue;
            lists_[shape].push_back(spriteOf(s.position, s.size, tail, shape, s.color));
        }
    }
}

void ParticlePass::draw(const FrameView& view) {
    if (!view.hasCamera) return;
    // Clearing keeps the capacity, so a steady scene allocates nothing here.
    for (auto& list : lists_) list.clear();
    for (const ParticleEmitter* emitter : view.scene->emitters)
        if (emitter->particleCount() > 0) addEmitter(*emitter, view);
    all_.clear();
    // Joined by index, not in kDrawOrder; the offsets in first below rely on this order.
    for (const auto& list : lists_) all_.insert(all_.end(), list.begin(), list.end());
    if (all_.empty()) return;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Fits the premultiplied output of the fragment shader: an alpha of 0.25 keeps 75% of what is
    // behind, and the glowing shapes' 0 keeps all of it.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    stream_.upload(all_);
    size_t first[kParticleShapes];
    // Where each list begins in the upload: lists of 3, 0 and 5 sprites begin at 0, 3 and 3.
    for (size_t shape = 0, at = 0; shape < kParticleShapes; ++shape) {
        first[shape] = at;
        at += lists_[shape].size();
    }
    const Vec3 light = particleLight(view);
    for (Shape shape : kDrawOrder) {
        if (lists_[shape].empty()) continue;
        const GlProgram& program = programs_[shape];
        program.use();
        program.set("uView", view.view);
        program.set("uProjection", view.projection);
        // Uses the height of the target being drawn to, which is below the window's when the world
        // is drawn scaled down.
        program.set("uPixelsPerMetre", view.projection.at(1, 1) * 0.5f * static_cast<float>(view.height));
        program.set("uFogDensity", view.fogDensity);
        program.set("uFogColor", Vec3{view.fogColor.r, view.fogColor.g, view.fogColor.b});
        program.set("uLight", light);
        stream_.draw(first[shape], lists_[shape].size());
    }
    // Depth writes have to come back on, because glClear leaves the depth buffer untouched while
    // they are masked.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace th

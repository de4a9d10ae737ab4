/*
 * Derives one frame's lighting from the sky material and the scene's lights, then uploads it to
 * shader programs. Gathering writes part of the result into the frame view and keeps the rest
 * here, so applying needs the same view and must come after it. Sky exposure drives nearly
 * everything: sun strength, fog, ambient and how bright the lamps are.
 */
#include "app/window/world_lighting.h"

#include <algorithm>
#include <string>

#include "platform/core/scene_object.h"
#include "platform/visual/light.h"
#include "platform/visual/sky_material.h"

namespace th {

namespace {

Color scaledColor(Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a}; }
Color mixColor(Color a, Color b, float t) { return lerp(a, b, t); }
Color tintBy(Color c, Color t) { return {c.r * t.r, c.g * t.g, c.b * t.b, c.a}; }

const std::string kRotation = "_Rotation";

}  // namespace

// The view's camera position must already be set, as lamps are ranked by distance to it. The sky
// goes first because it sets the lamp scale that keepNearest multiplies in. The clamp keeps the
// count within the fixed uniform arrays.
void WorldLighting::gather(const std::vector<const Light*>& lights, const SkyMaterial* sky, FrameView& view,
                           int maxLights) {
    const Light* sun = nullptr;
    for (const Light* l : lights)
        if (l->kind == LightKind::Directional) {
            sun = l;
            break;
        }
    fromSky(sky, sun, view);
    keepNearest(lights, view, std::clamp(maxLights, 0, kMaxPointLights));
}

// The sky's tint and exposure set the whole mood: a dark night sky dims the sun into moonlight and
// thickens the fog a little, a bright noon sky clears it.
void WorldLighting::fromSky(const SkyMaterial* sky, const Light* sun, FrameView& view) {
    const Color tint = sky ? sky->tint : Color{0.55f, 0.62f, 0.7f, 1};
    // The floor keeps a black sky from removing all light. This floored value is stored uncapped,
    // while the sky colours use `e`, capped at 1.3.
    const float exposure = sky ? std::max(0.05f, sky->exposure) : 1.0f;
    skyRotation_ = sky ? sky->getFloat(kRotation) : 0.0f;
    view.sky = sky;

    const float e = std::min(exposure, 1.3f);
    // Brighter skies wash the horizon towards white, at most halfway. The brightness cap of 1.15
    // takes hold from an exposure of about 1.21.
    const Color horizon = scaledColor(mixColor(tint, Color{1, 1, 1, 1}, 0.5f * std::min(e, 1.0f)), std::min(1.15f, e * 0.95f));
    const Color zenith = scaledColor(tintBy(tint, Color{0.72f, 0.85f, 1.05f, 1}), 0.8f * e);
    zenith_ = zenith;
    horizon_ = horizon;
    exposure_ = exposure;
    // Grey skies are cloudy skies; a clear blue or a glowing dusk has a few clouds.
    const float saturation = std::max({tint.r, tint.g, tint.b}) - std::min({tint.r, tint.g, tint.b});
    // A pure grey tint has saturation 0 and gives 0.75 cover; a saturation of 0.3 gives 0.36, and
    // from about 0.42 up the floor of 0.2 holds.
    cloudCover_ = std::clamp(0.75f - saturation * 1.3f, 0.2f, 0.8f);
    view.fogColor = mixColor(horizon, tint, 0.15f);
    view.fogColor.a = 1;
    // Density falls from about 0.0047 at the lowest exposure to 0.0016 at 1.2 and above; 0.6 gives
    // 0.0032.
    view.fogDensity = 0.0016f + 0.0032f * (1.0f - clamp01(exposure / 1.2f));
    view.ambientColor = mixColor(horizon, zenith, 0.4f);
    view.ambientColor = scaledColor(view.ambientColor, 0.62f);
    // Built from the ambient already scaled by 0.62, so the order matters: the ground gets about
    // 0.34 of the blend, slightly warmed.
    groundAmbient_ = tintBy(scaledColor(view.ambientColor, 0.55f), Color{1.0f, 0.92f, 0.8f, 1});

    const Color light = sun ? scaledColor(sun->color, sun->intensity) : Color{1.0f, 0.96f, 0.88f, 1};
    const Color moon{0.45f, 0.55f, 0.85f, 1};
    // Night starts below an exposure of 0.6. At 0.3 it is 0.5: the light is half moon-coloured,
    // and its strength is 0.3 × 0.75 = 0.225.
    const float night = clamp01(1.0f - exposure / 0.6f);
    view.sunColor = scaledColor(mixColor(light, moon, night), std::clamp(exposure, 0.25f, 1.2f) * (1.0f - 0.5f * night));
    // The sun shines along its object's forward axis; the shaders want the way towards it.
    view.sunDirection = sun ? normalized(sun->object().forward() * -1.0f) : normalized(Vec3{0.4f, 0.8f, 0.3f});
    // A sun at or under the horizon is lifted to just above it, so lit surfaces and shadows get
    // light from above. The sky's own sun direction is turned from this lifted one.
    if (view.sunDirection.y < 0.05f) view.sunDirection = normalized(Vec3{view.sunDirection.x, 0.05f, view.sunDirection.z});
    const Quat turn = Quat::angleAxis(skyRotation_, {0, 1, 0});
    skySun_ = turn * view.sunDirection;
    // Lamps have full strength up to an exposure of 0.4, drop to 0.4 at 1.0 and stay at 0.35 from
    // 1.05.
    lampScale_ = std::clamp(1.4f - exposure, 0.35f, 1.0f);
}

// Skips lamps that would add no light, ranks the rest and packs the winners into flat arrays, four
// floats per lamp, ready for upload.
void WorldLighting::keepNearest(const std::vector<const Light*>& lights, const FrameView& view, int maxLights) {
    lights_.clear();
    for (const Light* l : lights) {
        if (l->kind != LightKind::Point || l->range <= 0 || l->intensity <= 0) continue;
        PointLight p;
        p.position = l->object().position();
        p.range = l->range;
        p.color = scaledColor(l->color, l->intensity * lampScale_);
        // Nearest by the edge of its reach: a wide lamp further off can matter more than a small one.
        float d = std::max(0.0f, distance(p.position, view.cameraPosition) - p.range * 0.5f);
        p.distanceSq = d * d;
        lights_.push_back(p);
    }
    count_ = std::min(maxLights, static_cast<int>(lights_.size()));
    // Sorts just the first `count_` places; the order of the remaining lamps is unspecified and
    // they aren't uploaded.
    std::partial_sort(lights_.begin(), lights_.begin() + count_, lights_.end(),
                      [](const PointLight& a, const PointLight& b) { return a.distanceSq < b.distanceSq; });
    for (int i = 0; i < count_; ++i) {
        const PointLight& p = lights_[static_cast<size_t>(i)];
        const size_t k = static_cast<size_t>(i) * 4;
        positions_[k] = p.position.x, positions_[k + 1] = p.position.y, positions_[k + 2] = p.position.z;
        positions_[k + 3] = p.range;
        colors_[k] = p.color.r, colors_[k + 1] = p.color.g, colors_[k + 2] = p.color.b, colors_[k + 3] = 1;
    }
}

// The program must be current, since glUniform calls write to the program in use.
void WorldLighting::apply(const GlProgram& program, const FrameView& view) const {
    program.set("uCameraPos", view.cameraPosition);
    program.set("uSunDir", view.sunDirection);
    program.set("uSunColor", Vec3{view.sunColor.r, view.sunColor.g, view.sunColor.b});
    program.set("uAmbientSky", Vec3{view.ambientColor.r, view.ambientColor.g, view.ambientColor.b});
    program.set("uAmbientGround", Vec3{groundAmbient_.r, groundAmbient_.g, groundAmbient_.b});
    program.set("uFogColor", Vec3{view.fogColor.r, view.fogColor.g, view.fogColor.b});
    program.set("uFogDensity", view.fogDensity);
    program.set("uLightCount", count_);
    if (count_ > 0) {
        glUniform4fv(program.uniform("uLightPos"), count_, positions_.data());
        glUniform4fv(program.uniform("uLightColor"), count_, colors_.data());
    }
    const bool shadows = view.shadowMap != 0;
    program.set("uShadowOn", shadows ? 1 : 0);
    // Set even without shadows, so the sampler doesn't stay on its default unit 0.
    program.set("uShadowMap", 1);
    if (shadows) {
        program.set("uShadowVP", view.shadowViewProjection);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, view.shadowMap);
        // Back to unit 0, so that a texture bound next doesn't replace the shadow map on unit 1.
        glActiveTexture(GL_TEXTURE0);
    }
}

}  // namespace th

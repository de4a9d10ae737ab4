/*
 * Fills the pixels the opaque world left empty with sky, computed from the frame's camera and the
 * lighting's colours. init() builds the program and an empty vertex array once; draw() then sets
 * the state it needs, passes the view rays and colours as uniforms and issues one draw call
 * without vertex buffers. Depth writes are left off afterwards.
 */
#include "app/window/sky_dome.h"

#include <cmath>

#include "app/window/world_lighting.h"
#include "app/window/world_shaders.h"

namespace th {

namespace {

Vec3 rgb(Color c) { return {c.r, c.g, c.b}; }

// The sky's grid over the screen: cells about 7 degrees across, fine enough for its gradient and glow.
constexpr int kColumns = 16, kRows = 9;

}  // namespace

bool SkyDome::init(std::string& error) {
    if (!program_.build("sky", kSkyVertexShader, kSkyFragmentShader, error)) return false;
    vao_ = makeGlVertexArray();
    return true;
}

void SkyDome::draw(const FrameView& view, const WorldLighting& lighting, GLuint cloudTexture) {
    // Drawn after the opaque world at the far plane: only the pixels nothing covers are shaded.
    glEnable(GL_DEPTH_TEST);
    // The cleared depth equals the far plane's, so GL_LESS would reject the whole sky.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    program_.use();
    // Half the view's height at distance 1: a 60 degree field gives 0.577, and at 16:9 the half
    // width is 1.026.
    const float tanY = std::tan(view.fieldOfView * kDegToRad * 0.5f);
    const float aspect = view.height > 0 ? static_cast<float>(view.width) / static_cast<float>(view.height) : 1.0f;
    const Quat r = view.cameraRotation;
    program_.set("uRight", r * Vec3{tanY * aspect, 0, 0});
    program_.set("uUp", r * Vec3{0, tanY, 0});
    program_.set("uForward", r * Vec3{0, 0, 1});
    program_.set("uZenith", rgb(lighting.zenith()));
    program_.set("uHorizon", rgb(lighting.horizon()));
    const Color fog = view.fogColor;
    program_.set("uFogColor", rgb(fog));
    program_.set("uGroundColor", Vec3{fog.r * 0.7f, fog.g * 0.68f, fog.b * 0.62f});
    program_.set("uSunDir", lighting.skySunDirection());
    program_.set("uSunColor", rgb(view.sunColor));
    const float e = lighting.exposure();
    program_.set("uCloudCover", lighting.cloudCover());
    // An exposure of 0.5 gives 0.475; the cap keeps bright skies from pushing the clouds past
    // white.
    const float bright = std::min(1.0f, e * 0.95f);
    program_.set("uCloudColor", Vec3{(fog.r * 0.45f + 0.55f) * bright, (fog.g * 0.45f + 0.55f) * bright,
                                     (fog.b * 0.45f + 0.55f) * bright});
    const float drift = static_cast<float>(view.realTime * 0.0015);
    program_.set("uCloudDrift", Vec2{drift, drift * 0.4f});
    const float a = lighting.skyRotation() * kDegToRad;
    // Column by column, as OpenGL reads it without transposing: a rotation by the angle a.
    const float turn[4] = {std::cos(a), std::sin(a), -std::sin(a), std::cos(a)};
    glUniformMatrix2fv(program_.uniform("uTurn"), 1, GL_FALSE, turn);
    // Stars fade in below an exposure of 0.5: 0.25 gives 0.45, and 0 gives the full 0.9.
    program_.set("uStars", clamp01(1.0f - e / 0.5f) * 0.9f);
    program_.set("uClouds", 0);
    program_.set("uCloudsOn", cloudTexture ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, cloudTexture);
    glBindVertexArray(vao_.get());
    glUniform2i(program_.uniform("uCells"), kColumns, kRows);
    glDrawArrays(GL_TRIANGLES, 0, kColumns * kRows * 6);
    glBindVertexArray(0);
}

}  // namespace th

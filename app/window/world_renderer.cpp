/*
 * Runs the world pass in two steps. Preparing works out the light, sorts the solids and renders
 * the shadow map into the view; drawing then reads that view to paint opaque things, the sky and
 * finally blended ones. Initialisation comes before both, and each frame must be prepared before
 * it is drawn.
 */
#include "app/window/world_renderer.h"

#include "app/window/frame_scene.h"

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/terrain/terrain.h"
#include "platform/visual/light.h"
#include "platform/visual/mesh_renderer.h"
#include "platform/visual/sky_material.h"
#include "platform/visual/sprite_renderer.h"

namespace th {

namespace {

// How far ahead of the camera the sun's shadow reaches: the truck and the road just ahead matter most.
float shadowReach(const RenderQuality& q) { return q.software ? 38.0f : 70.0f; }

}  // namespace

// Stops at the first part that fails, leaving its message in `error`. A failed shadow map is not
// fatal: it is logged and the world is drawn without shadows.
bool WorldRenderer::init(const std::string& contentDir, const RenderQuality& quality, std::string& error) {
    if (!sky_.init(error) || !terrain_.init(error) || !solids_.init(quality, error) || !sprites_.init(error)) return false;
    textures_.load(findTexturesDir(contentDir), quality.software);
    shadowsOn_ = quality.shadows && quality.shadowMapSize > 0;
    if (shadowsOn_) {
        std::string why;
        shadowsOn_ = shadow_.init(quality.shadowMapSize, why);
        if (!shadowsOn_) logError("no sun shadows: " + why);
    }
    return true;
}

void WorldRenderer::prepare(Runtime& runtime, FrameView& view) {
    const FrameScene& scene = *view.scene;
    // Done before the camera check because draw clears to the fog colour even without a camera.
    lighting_.gather(scene.lights, runtime.scene().sky.get(), view, view.quality.software ? 4 : kMaxPointLights);
    // Zero tells the lighting that shadows are off; renderShadows replaces it once the map is
    // drawn.
    view.shadowMap = 0;
    if (!view.hasCamera) return;
    terrain_.update(scene.terrains);
    const bool shadows = shadowsOn_ && view.quality.shadows;
    if (shadows) shadow_.fit(view, shadowReach(view.quality));
    // Needs the shadow area fitted just above. Its radius is widened by a fifth, or is 0 when
    // there are no shadows.
    solids_.collect(scene.solids, view, shadow_.centre(), shadows ? shadow_.radius() * 1.2f : 0.0f);
    if (shadows) renderShadows(view);
}

void WorldRenderer::renderShadows(FrameView& view) {
    shadow_.begin();
    solids_.drawShadowCasters(shadow_.viewProjection());
    shadow_.end(view);
    view.shadowMap = shadow_.texture();
    view.shadowViewProjection = shadow_.viewProjection();
}

void WorldRenderer::draw(Runtime&, const FrameView& view) {
    glViewport(0, 0, view.width, view.height);
    // Depth clears obey the depth mask, so writing must be on before glClear.
    glDepthMask(GL_TRUE);
    glClearColor(view.fogColor.r, view.fogColor.g, view.fogColor.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!view.hasCamera) return;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // The unit shapes' triangles turn clockwise on screen (the world is left-handed).
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    terrain_.draw(view, lighting_, textures_.ground());
    solids_.drawOpaque(view, lighting_, textures_.detail());
    sky_.draw(view, lighting_, textures_.clouds());
    // Restores the plain depth test for the blended pass, whatever the sky used.
    glDepthFunc(GL_LESS);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // See-through surfaces are still tested against the opaque depth but don't write their own, so
    // they can't cut out what is drawn behind them later.
    glDepthMask(GL_FALSE);
    solids_.drawSeeThrough(view, lighting_, textures_.detail());
    sprites_.draw(view.scene->sprites, view);

    // Hands the state back for later passes; with the mask left off, their depth writes would be
    // lost.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace th

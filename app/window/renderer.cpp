/*
 * Runs the stages of a frame in a fixed order: gather the scene, place the camera, draw world,
 * particles and lens, then lay the UI on top. A single FrameView, filled in draw(), carries the
 * sizes, clocks, camera and target framebuffer from stage to stage. With a render scale below 1
 * everything before the UI goes to a smaller target owned here, which is then stretched over the
 * window. A full-screen ad skips all of it but the UI.
 */
#include "app/window/renderer.h"

#include <algorithm>
#include <cmath>

#include "app/ad_overlay.h"
#include "app/window/effects_renderer.h"
#include "app/window/ui_renderer.h"
#include "app/window/world_renderer.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/visual/camera.h"

namespace th {

Renderer::Renderer()
    : world_(std::make_unique<WorldRenderer>()),
      effects_(std::make_unique<EffectsRenderer>()),
      ui_(std::make_unique<UiRenderer>()) {}

// Defined here because the header only declares the three renderers, and unique_ptr needs their
// full types to delete them.
Renderer::~Renderer() = default;

bool Renderer::init(const std::string& contentDir, const RenderQuality& quality, std::string& error) {
    quality_ = quality;
    // Stops at the first part that fails, leaving its reason in error.
    return world_->init(contentDir, quality_, error) && effects_->init(contentDir, quality_, error) &&
           ui_->init(contentDir, error);
}

// The first enabled Camera on an object active in the hierarchy; a scene with none but a vehicle rig
// looks through the rig.
void Renderer::placeCamera(FrameView& view) const {
    // Both the camera and the rig are read from scene_, so gather() has to run first in the frame.
    const Camera* camera = scene_.camera;
    const SceneObject* eye = camera ? &camera->object() : scene_.rig;
    view.hasCamera = eye != nullptr;
    // Without an eye the matrices and the frustum stay as the FrameView was made, so passes have
    // to look at hasCamera before using them.
    if (!eye) return;
    view.cameraPosition = eye->position();
    view.cameraRotation = eye->rotation();
    // A rig has no lens of its own; the view's default field of view and clip distances then
    // apply.
    if (camera) {
        view.fieldOfView = camera->fieldOfView;
        view.nearClip = camera->nearClip;
        view.farClip = camera->farClip;
    }
    const float aspect = view.height > 0 ? static_cast<float>(view.width) / static_cast<float>(view.height) : 1.0f;
    view.view = viewMatrix(view.cameraPosition, view.cameraRotation);
    view.projection = perspectiveMatrix(view.fieldOfView, aspect, view.nearClip, view.farClip);
    view.viewProjection = view.projection * view.view;
    view.frustum = Frustum::fromViewProjection(view.viewProjection);
}

// Keeps the target while the size stays the same and builds it anew when it changes. After a
// rebuild framebuffer 0 is bound, whether it worked or not.
bool Renderer::prepareScaledTarget(int width, int height) {
    if (scaledTarget_ && width == scaledWidth_ && height == scaledHeight_) return true;
    scaledColour_ = makeGlTexture();
    glBindTexture(GL_TEXTURE_2D, scaledColour_.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, and this texture has none.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    scaledDepth_ = makeGlTexture();
    glBindTexture(GL_TEXTURE_2D, scaledDepth_.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    scaledTarget_ = makeGlFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, scaledTarget_.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scaledColour_.get(), 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, scaledDepth_.get(), 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        // Dropping the framebuffer makes the next call try again instead of taking the early
        // return; until one succeeds, draw() uses the window's full size.
        scaledTarget_ = GlFramebuffer{};
        return false;
    }
    scaledWidth_ = width;
    scaledHeight_ = height;
    return true;
}

// The overlay is borrowed, not owned, and read in each frame, so it has to outlive its use here.
void Renderer::setAdOverlay(const AdOverlay* overlay) {
    adOverlay_ = overlay;
    ui_->setAdOverlay(overlay);
}

void Renderer::draw(Runtime& runtime, int width, int height) {
    FrameView view;
    view.width = width;
    view.height = height;
    view.layoutSize = runtime.screenSize();
    view.time = runtime.clock().time();
    view.realTime = runtime.clock().realTime();
    view.quality = quality_;

    // Returns before view_ is touched, so lastView() still describes the last frame of the game
    // itself.
    if (adOverlay_ && adOverlay_->fullScreenAd()) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ui_->draw(runtime, view);
        return;
    }

    // On a slow renderer the world is drawn smaller and stretched to the window; the UI stays sharp.
    const float scale = std::clamp(quality_.renderScale, 0.25f, 1.0f);
    // Rounded, and never below one pixel: 1281 by 719 at a scale of 0.5 becomes 641 by 360.
    const int worldWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
    const int worldHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
    const bool scaled = scale < 1.0f && prepareScaledTarget(worldWidth, worldHeight);
    if (scaled) {
        view.width = worldWidth;
        view.height = worldHeight;
        view.framebuffer = scaledTarget_.get();
    }
    // Has to come before placeCamera, which looks for its eye in the gathered scene.
    scene_.gather(runtime);
    view.scene = &scene_;
    placeCamera(view);

    glBindFramebuffer(GL_FRAMEBUFFER, view.framebuffer);
    glViewport(0, 0, view.width, view.height);
    world_->prepare(runtime, view);
    world_->draw(runtime, view);
    effects_->drawParticles(view);
    effects_->drawLens(view);
    // Copied while it still has the world's target in it, which is why the scaled path below
    // corrects both view and view_.
    view_ = view;

    if (scaled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, view.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Nearest is markedly cheaper on a software renderer, and at an even scale it only doubles pixels.
        const bool doubled = view.width * 2 == width && view.height * 2 == height;
        // The 641 by 360 example doubles to 1282 by 720, not 1281 by 719, so it is stretched
        // linearly even when nearest is asked for.
        const GLenum filter = quality_.nearestUpscale && doubled ? GL_NEAREST : GL_LINEAR;
        glBlitFramebuffer(0, 0, view.width, view.height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, filter);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The UI is laid over the whole window; the view's camera is the world's, its size the window's.
        view.width = width;
        view.height = height;
        view.framebuffer = 0;
        view_.width = width;
        view_.height = height;
        view_.framebuffer = 0;
    }
    // The world may have left a smaller viewport behind, and the UI needs the whole window.
    glViewport(0, 0, width, height);
    ui_->draw(runtime, view);
}

}  // namespace th

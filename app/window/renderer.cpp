#include "app/window/renderer.h"

#include "app/window/effects_renderer.h"
#include "app/window/ui_renderer.h"
#include "app/window/world_renderer.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/vehicle/vehicle_camera.h"
#include "platform/visual/camera.h"

namespace th {

Renderer::Renderer()
    : world_(std::make_unique<WorldRenderer>()),
      effects_(std::make_unique<EffectsRenderer>()),
      ui_(std::make_unique<UiRenderer>()) {}

Renderer::~Renderer() = default;

bool Renderer::init(const std::string& contentDir, const RenderQuality& quality, std::string& error) {
    quality_ = quality;
    return world_->init(contentDir, quality_, error) && effects_->init(contentDir, quality_, error) &&
           ui_->init(contentDir, error);
}

// The first enabled Camera on an object active in the hierarchy; a scene with none but a vehicle rig
// looks through the rig.
void Renderer::placeCamera(Runtime& runtime, FrameView& view) const {
    const Camera* camera = nullptr;
    const SceneObject* rig = nullptr;
    runtime.forEachObject([&](SceneObject& object) {
        if (camera || !object.activeInHierarchy()) return;
        if (auto* c = object.getComponent<Camera>(); c && c->enabled()) camera = c;
        else if (!rig && object.getComponent<VehicleCamera>()) rig = &object;
    });
    const SceneObject* eye = camera ? &camera->object() : rig;
    view.hasCamera = eye != nullptr;
    if (!eye) return;
    view.cameraPosition = eye->position();
    view.cameraRotation = eye->rotation();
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

void Renderer::draw(Runtime& runtime, int width, int height) {
    FrameView view;
    view.width = width;
    view.height = height;
    view.layoutSize = runtime.screenSize();
    view.time = runtime.clock().time();
    view.realTime = runtime.clock().realTime();
    view.quality = quality_;
    placeCamera(runtime, view);

    glViewport(0, 0, width, height);
    world_->prepare(runtime, view);
    world_->draw(runtime, view);
    effects_->drawParticles(runtime, view);
    effects_->drawLens(runtime, view);
    ui_->draw(runtime, view);
    view_ = view;
}

}  // namespace th

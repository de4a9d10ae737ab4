#include "world/flasher.h"

#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui_fade_group.h"
#include "platform/visual/light.h"
#include "platform/visual/mesh_renderer.h"
#include "platform/visual/sprite_renderer.h"

namespace th {

// Each part the object carries pulses on its own, so a lamp with a glowing mesh gets both.
void flasher::onFrame() {
    const float p = pingPong(static_cast<float>(runtime().clock().time()) * speed);
    SceneObject& o = object();
    if (auto* sprite = o.getComponent<SpriteRenderer>()) sprite->color = lerp(col1, col2, p);
    if (auto* mesh = o.getComponent<MeshRenderer>()) mesh->color = lerp(red, yellow, p);
    if (auto* light = o.getComponent<Light>()) light->color = lerp(red, yellow, p);
    if (auto* group = o.getComponent<FadeGroup>()) group->setAlpha(0.4f + 0.6f * p);
}

void flasher::registerType() {
    registerComponent<flasher>("flasher")
        .field("speed", &flasher::speed)
        .field("col1", &flasher::col1)
        .field("col2", &flasher::col2);
}

}  // namespace th

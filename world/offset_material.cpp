/*
 * Finds the mesh renderer at the start, then moves its texture by a fixed amount per physics step.
 */
#include "world/offset_material.h"

#include "platform/core/reflection.h"
#include "platform/core/scene_object.h"
#include "platform/visual/mesh_renderer.h"

namespace th {

void OffsetMaterial::registerType() {
    registerComponent<OffsetMaterial>("OffsetMaterial")
        .property<Ref<MeshRenderer>>("material", [](const OffsetMaterial& m) { return m.material; })
        .field("ofset", &OffsetMaterial::ofset);
}

void OffsetMaterial::onStart() { material = getComponent<MeshRenderer>(); }

void OffsetMaterial::onPhysicsStep() {
    // Counted in steps, not seconds: 100 steps add 1. The sum is not wrapped.
    ofset += 0.01f;
    material->textureOffset = {0, ofset};
}

}  // namespace th

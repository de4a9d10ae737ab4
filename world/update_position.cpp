/*
 * Copies the anchor's position each frame and, when asked, turns the object whenever its model
 * changes between shown and hidden. IsOnce remembers which of the two was handled last, so each
 * change turns the object once and not on each frame.
 */
#include "world/update_position.h"

#include <vector>

#include "platform/core/reflection.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/visual/mesh_renderer.h"

namespace th {

void UpdatePosition::registerType() {
    registerComponent<UpdatePosition>("UpdatePosition")
        .field("Anchor", &UpdatePosition::Anchor)
        .field("AnchorRotation", &UpdatePosition::AnchorRotation)
        .field("IsYRotate", &UpdatePosition::IsYRotate)
        .field("IsOnce", &UpdatePosition::IsOnce);
}

void UpdatePosition::onStart() {
    SceneObject& anchor = *Anchor;
    Collider* own = getComponent<Collider>();
    Collider* theirs = anchor.getComponent<Collider>();
    Scene* scene = object().scene();
    // The object sits at the anchor's position, so their colliders would otherwise push against
    // each other. Skipped when either collider or the physics world is missing.
    if (own && theirs && scene && scene->physics) scene->physics->ignoreCollision(*own, *theirs);
}

void UpdatePosition::onFrame() {
    SceneObject& o = object();
    o.setPosition(Anchor->position());
    if (!IsYRotate) return;
    std::vector<MeshRenderer*> models;
    // The hiding branch below depends on a model that is not shown still being in this list.
    o.getComponentsInChildren(models, true);
    if (models.empty()) return;
    const MeshRenderer& model = *models.front();
    const float heading = AnchorRotation->rotation().eulerAngles().y;
    const bool shown = model.isActiveAndEnabled();
    if (shown && !IsOnce) {
        // The turns add up, they don't cancel: a heading of 30 at showing and again at hiding
        // leaves the object turned by 60.
        o.setLocalRotation(o.localRotation() * Quat::angleAxis(heading, {0, 1, 0}));
        IsOnce = true;
    }
    if (!shown && IsOnce) {
        o.setLocalRotation(o.localRotation() * Quat::angleAxis(heading, {0, 1, 0}));
        IsOnce = false;
    }
}

}  // namespace th

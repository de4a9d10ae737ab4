/*
 * Keeps a reference to the rigid body from the start and, each frame, pushes it along the unit
 * direction from the object to the camera in use. Without a camera the frame passes with no push.
 */
#include "world/move_towards.h"

#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/physics/rigid_body.h"
#include "platform/visual/camera.h"

namespace th {

void MoveTowards::registerType() {
    registerComponent<MoveTowards>("MoveTowards").field("force", &MoveTowards::force);
}

void MoveTowards::onStart() { body_ = getComponent<RigidBody>(); }

// The camera the window draws from: the first active one.
SceneObject* MoveTowards::mainCamera() {
    // The search runs again only when the remembered camera is gone or inactive in the hierarchy.
    if (camera_ && camera_->activeInHierarchy()) return camera_.get();
    camera_ = firstActiveCamera(runtime());
    return camera_.get();
}

void MoveTowards::onFrame() {
    RigidBody& body = *body_;
    SceneObject* camera = mainCamera();
    if (!camera) return;
    const Vec3 direction = normalized(camera->position() - object().position());
    // With force 50 and a step of 0.02, each frame adds an impulse of length 1.
    body.AddImpulse(direction * (force * runtime().clock().physicsStep()));
}

}  // namespace th

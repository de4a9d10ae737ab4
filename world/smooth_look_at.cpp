/*
 * Passes the target's position to turnToward() each frame; without a target the object's rotation
 * is left alone.
 */
#include "world/smooth_look_at.h"

#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "world/facing.h"

namespace th {

void SmoothLookAt::registerType() {
    registerComponent<SmoothLookAt>("SmoothLookAt").field("target", &SmoothLookAt::target);
}

void SmoothLookAt::onFrame() {
    // A frame of 0.02 s gives a factor of 0.2.
    if (SceneObject* t = target.get()) turnToward(object(), t->position(), runtime().clock().deltaTime() * 10);
}

}  // namespace th

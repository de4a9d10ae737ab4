/*
 * Each physics step either turns toward the held target or, when there is none, searches by tag. A
 * step that searches does not turn, so a new target is first faced on the following step; while
 * nothing is found, the search repeats every step.
 */
#include "world/ai_look.h"

#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "world/facing.h"

namespace th {

void AILook::registerType() {
    registerComponent<AILook>("AILook")
        .field("TargetTag", &AILook::TargetTag)
        .property<Ref<SceneObject>>("target", [](const AILook& a) { return Ref<SceneObject>(a.target.get()); });
}

void AILook::onPhysicsStep() {
    if (target) {
        // The factor is 0.06 for a 0.02 s step, so the turn eases in and slows as it nears the
        // target.
        turnToward(object(), target->position(), runtime().clock().deltaTime() * 3);
        return;
    }
    search();
}

void AILook::search() {
    const Vec3 here = object().position();
    for (const std::string& tag : TargetTag) {
        const std::vector<SceneObject*> found = runtime().findAllWithTag(tag);
        if (found.empty()) continue;
        // Each tag starts afresh, so a later tag with any object always takes over.
        double best = 2147483648.0;
        for (SceneObject* o : found) {
            const double d = distance(here, o->position());
            if (d < best) {
                best = d;
                target = o;
            }
        }
    }
}

}  // namespace th

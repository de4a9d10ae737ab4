/*
 * Starting launches a routine that waits out the delay and then sets the object's active state
 * once.
 */
#include "world/set_active_status.h"

#include "platform/core/reflection.h"
#include "platform/core/scene_object.h"

namespace th {

void SetActiveStatus::registerType() {
    registerComponent<SetActiveStatus>("SetActiveStatus")
        .field("SetActiveTrue", &SetActiveStatus::SetActiveTrue)
        .field("SetActiveFalse", &SetActiveStatus::SetActiveFalse)
        .field("Delay", &SetActiveStatus::Delay);
}

void SetActiveStatus::onStart() { startRoutine(apply()); }

Routine SetActiveStatus::apply() {
    co_await seconds(Delay);
    // Showing is tested first, so it wins over hiding; with neither switch set the object is left
    // as it was.
    if (SetActiveTrue) object().setActive(true);
    else if (SetActiveFalse) object().setActive(false);
}

}  // namespace th

/*
 * Checks the entering collider's tag and the `fired` flag before invoking the event.
 */
#include "platform/physics/trigger_event.h"

#include "platform/core/reflection.h"
#include "platform/physics/collider.h"

namespace th {

void TriggerEvent::onTriggerEnter(Collider& other) {
    if (other.tag() != tag || (once && fired)) return;
    // Set before the bindings run, so one that leads back here finds it set.
    fired = true;
    onEnter.invoke();
}

void TriggerEvent::registerType() {
    registerComponent<TriggerEvent>("TriggerEvent")
        .field("tag", &TriggerEvent::tag)
        .field("once", &TriggerEvent::once)
        .field("fired", &TriggerEvent::fired)
        .field("onEnter", &TriggerEvent::onEnter);
}

}  // namespace th

/*
 * Invokes onEnter for a matching tag; `fired` is set first, so under `once` a re-entrant call is
 * refused.
 */
#include "platform/trigger_event.h"

#include "platform/collider.h"

namespace th {

void TriggerEvent::onTriggerEnter(Collider& other) {
    if (other.tag() != tag || (once && fired)) return;
    fired = true;
    onEnter.invoke();
}

}  // namespace th

#include "platform/physics/trigger_event.h"

#include "platform/physics/collider.h"

namespace th {

void TriggerEvent::onTriggerEnter(Collider& other) {
    if (other.tag() != tag || (once && fired)) return;
    fired = true;
    onEnter.invoke();
}

}  // namespace th

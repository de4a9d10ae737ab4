/*
 * Registers Show and Hide as named operations on the component type.
 */
#include "platform/ui/object_switch.h"

#include "platform/core/reflection.h"

namespace th {

void ObjectSwitch::registerType() {
    registerComponent<ObjectSwitch>("ObjectSwitch").op("Show", &ObjectSwitch::Show).op("Hide", &ObjectSwitch::Hide);
}

}  // namespace th

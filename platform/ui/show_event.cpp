/*
 * Registers onShown as a field, which onEnable then invokes.
 */
#include "platform/ui/show_event.h"

#include "platform/core/reflection.h"

namespace th {

void ShowEvent::registerType() { registerComponent<ShowEvent>("ShowEvent").field("onShown", &ShowEvent::onShown); }

}  // namespace th

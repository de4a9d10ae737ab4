/*
 * Polls the shared setting on enable and every frame, so a choice made elsewhere needs no
 * notification; setActive runs only where the child's state differs.
 */
#include "platform/ui/input_mode_mark.h"

#include "platform/core/reflection.h"
#include "platform/core/scene_object.h"

namespace th {

void InputModeMark::show() {
    const bool chosen = VehicleSettings::mobileController == mode;
    for (const auto& child : object().children())
        if (child->name() == "Chosen" && child->activeSelf() != chosen) child->setActive(chosen);
}

void InputModeMark::registerType() { registerComponent<InputModeMark>("InputModeMark").field("mode", &InputModeMark::mode); }

}  // namespace th

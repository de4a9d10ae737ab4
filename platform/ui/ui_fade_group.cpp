/*
 * Registers the fade group by name; `alpha` goes through its setter, so values set that way are
 * clamped too.
 */
#include "platform/ui/ui_fade_group.h"

#include "platform/core/reflection.h"

namespace th {

void FadeGroup::registerType() {
    registerComponent<FadeGroup>("FadeGroup")
        .property<float>("alpha", &FadeGroup::alpha, &FadeGroup::setAlpha)
        .field("interactable", &FadeGroup::interactable)
        .field("blocksRaycasts", &FadeGroup::blocksRaycasts);
}

}  // namespace th

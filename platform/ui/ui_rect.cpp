/*
 * Registers the anchors, pivot, size and offset of UiRect with reflection, as plain fields under
 * their member names.
 */
#include "platform/ui/ui_rect.h"

#include "platform/core/reflection.h"

namespace th {

void UiRect::registerType() {
    registerComponent<UiRect>("UiRect")
        .field("anchoredPosition", &UiRect::anchoredPosition)
        .field("size", &UiRect::size)
        .field("anchorMin", &UiRect::anchorMin)
        .field("anchorMax", &UiRect::anchorMax)
        .field("pivot", &UiRect::pivot);
}

}  // namespace th

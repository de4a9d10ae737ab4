/*
 * Registers the label's text, size and colour, and the button's interactable flag, click event and
 * press operation, so that reflection can reach them by name.
 */
#include "platform/platform_types.h"
#include "platform/reflection.h"
#include "platform/ui_button.h"
#include "platform/ui_text_label.h"

namespace th {

void registerUiTypes() {
    registerComponent<TextLabel>("TextLabel")
        .field("text", &TextLabel::text)
        .field("fontSize", &TextLabel::fontSize)
        .field("color", &TextLabel::color);
    registerComponent<Button>("Button")
        .field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .op("press", &Button::press);
}

}  // namespace th

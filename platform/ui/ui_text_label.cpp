#include "platform/ui/ui_text_label.h"

#include "platform/core/reflection.h"

namespace th {

void TextLabel::registerType() {
    registerComponent<TextLabel>("TextLabel")
        .field("text", &TextLabel::text)
        .field("fontSize", &TextLabel::fontSize)
        .field("color", &TextLabel::color);
}

}  // namespace th

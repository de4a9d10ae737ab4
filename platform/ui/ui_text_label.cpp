/*
 * Registers TextLabel and the names of its alignments with reflection. The enum goes first, ahead
 * of the component whose alignment field uses it.
 */
#include "platform/ui/ui_text_label.h"

#include "platform/core/reflection.h"

namespace th {

void TextLabel::registerType() {
    // The numbers run row by row from the upper left, three to a row: MiddleRight is row 1, column
    // 2, so 1 * 3 + 2 = 5.
    registerEnum<TextAlignment>("TextAlignment", {{"UpperLeft", 0},
                                                  {"UpperCenter", 1},
                                                  {"UpperRight", 2},
                                                  {"MiddleLeft", 3},
                                                  {"MiddleCenter", 4},
                                                  {"MiddleRight", 5},
                                                  {"LowerLeft", 6},
                                                  {"LowerCenter", 7},
                                                  {"LowerRight", 8}});
    registerComponent<TextLabel>("TextLabel")
        .field("text", &TextLabel::text)
        .field("fontSize", &TextLabel::fontSize)
        .field("color", &TextLabel::color)
        .field("alignment", &TextLabel::alignment)
        .field("wrap", &TextLabel::wrap)
        .field("bold", &TextLabel::bold)
        .field("shadow", &TextLabel::shadow);
}

}  // namespace th

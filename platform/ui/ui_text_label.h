#pragma once
// A text label of the UI: its text laid out in the object's rectangle (platform/ui/text_layout.h), in
// DejaVu Sans. Light text gets a soft dark shadow so that it reads over the moving world behind it.
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/text_layout.h"

namespace th {

class TextLabel : public Component {
public:
    static void registerType();

    std::string text;
    float fontSize = 32;
    Color color{1, 1, 1, 1};
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool wrap = true;     // break lines between words to stay inside the rectangle
    bool bold = false;
    bool shadow = true;   // drawn only under light text
};

}  // namespace th

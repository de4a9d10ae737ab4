#pragma once
// A text label of the UI.
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace th {

class TextLabel : public Component {
public:
    static void registerType();

    std::string text;
    float fontSize = 32;
    Color color{1, 1, 1, 1};
};

}  // namespace th

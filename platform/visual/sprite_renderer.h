#pragma once
// A flat sprite drawn in the world (markers, signs), tinted by a colour.
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace th {

class SpriteRenderer : public Component {
public:
    static void registerType();

    std::string sprite;
    Color color{1, 1, 1, 1};
};

}  // namespace th

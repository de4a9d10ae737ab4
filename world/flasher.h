#pragma once
// Makes its object pulse back and forth: the sprite between two colours, a mesh and a light between
// red and yellow, a fade group between alpha 0.4 and 1. One full back-and-forth takes 2 / speed
// seconds of game time, so the pulse stands still while the game is paused.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace th {

class flasher : public Component {
public:
    static void registerType();

    float speed = 1.0f;
    Color col1{1, 1, 1, 1};
    Color col2{1, 1, 1, 1};

    static constexpr Color red{1, 0, 0, 1};
    static constexpr Color yellow{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};

    void onFrame() override;
};

}  // namespace th

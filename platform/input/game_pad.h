#pragma once
// A game pad's driving axes, as the window edition reads them: right trigger gas, left trigger brake,
// left stick steering.
namespace th {

struct GamePadAxes {
    float rightTrigger = 0;  // 0 .. 1
    float leftTrigger = 0;   // 0 .. 1
    float leftStickX = 0;    // -1 (left) .. 1 (right)
};

}  // namespace th

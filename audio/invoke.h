#pragma once
// Plays its own object's sound five seconds of game time after it starts, then every fifteen, for as
// long as the object lives; the repeats stand still while the game is paused.
#include "platform/core/component.h"

namespace th {

class Invoke : public Component {
public:
    static void registerType();

    void onStart() override;

private:
    void Sound();
};

}  // namespace th

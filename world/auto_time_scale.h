#pragma once
// Sets the game's time scale when it starts (a slow-motion test scene). A level's own reset of the
// time scale to 1, when it runs later, wins.
#include "platform/core/component.h"

namespace th {

class AutoTimeScale : public Component {
public:
    static void registerType();

    float TimeScale = 1;

    void onStart() override;
};

}  // namespace th

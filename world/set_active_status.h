#pragma once
// Shows or hides its own object `Delay` seconds of game time after it starts (a hint that leaves);
// with both switches set only the showing happens.
#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace th {

class SetActiveStatus : public Component {
public:
    static void registerType();

    bool SetActiveTrue = false;
    bool SetActiveFalse = false;
    float Delay = 0;

    void onStart() override;

private:
    Routine apply();
};

}  // namespace th

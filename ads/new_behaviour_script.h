#pragma once
// The consent forcer of the ad test scene: when it starts it records consent as granted, whatever the
// player answered, and asks the wrapper to initialise. It belongs in the test scene only.
#include "platform/core/component.h"

namespace th {

class NewBehaviourScript : public Component {
public:
    static void registerType();

    void onStart() override;
};

}  // namespace th

#pragma once
// Sits beside the fade's animator and is named by its fade state: when the fade ends it lowers "IsFade"
// on that animator, so the next fade the task chain asks for plays again.
#include "platform/core/component.h"
#include "platform/visual/animator_state_listener.h"

namespace th {

class stateMachineBehavior : public Component, public AnimatorStateListener {
public:
    static void registerType();

    void onStateExit(Animator& animator, const std::string& state) override;
};

}  // namespace th

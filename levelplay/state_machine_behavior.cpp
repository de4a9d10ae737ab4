/*
 * Clears the "IsFade" flag of the animator whose state exit is reported, whichever state that was.
 */
#include "levelplay/state_machine_behavior.h"

#include "platform/core/reflection.h"
#include "platform/visual/animator.h"

namespace th {

void stateMachineBehavior::onStateExit(Animator& animator, const std::string& /*state*/) { animator.SetBool("IsFade", false); }

void stateMachineBehavior::registerType() {
    registerComponent<stateMachineBehavior>("stateMachineBehavior");
}

}  // namespace th

#include "levelplay/state_machine_behavior.h"

#include "platform/visual/animator.h"

namespace th {

void stateMachineBehavior::onStateExit(Animator& animator, const std::string& /*state*/) { animator.SetBool("IsFade", false); }

}  // namespace th

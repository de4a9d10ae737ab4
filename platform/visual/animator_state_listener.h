#pragma once
// Implemented by components that want to hear when an animator on their object enters or leaves one of
// its states; the state names the listener's component type in its `listeners`.
#include <string>

namespace th {

class Animator;

class AnimatorStateListener {
public:
    virtual ~AnimatorStateListener() = default;
    virtual void onStateEnter(Animator& /*animator*/, const std::string& /*state*/) {}
    virtual void onStateExit(Animator& /*animator*/, const std::string& /*state*/) {}
};

}  // namespace th

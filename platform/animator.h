#pragma once
// A small state machine for animated things (the screen fade, blinking signs, doors). States last a
// given time on scaled time; a state that does not loop goes on to its `next` state when it ends.
// Transitions are taken when a bool parameter has a given value. The drawn pose is left to the renderer,
// which reads the current state and the time in it.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/reflection.h"

namespace th {

struct AnimatorState {
    std::string name;
    float length = 1.0f;  // seconds
    bool loop = false;
    std::string next;  // entered when a state that does not loop ends; empty: it holds its last pose
    std::vector<std::string> listeners;  // component types on the animator's object told of enter and exit
};

struct AnimatorTransition {
    std::string from;  // a state name, or "*" for any state but `to` itself
    std::string to;
    std::string parameter;  // bool parameter; empty: always taken
    bool value = true;
};

class Animator : public Component {
public:
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;  // the first that applies wins
    std::string defaultState;  // empty: the first state

    // Bool parameters. A name used by a transition reads as false until it is set.
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    bool hasParameter(std::string_view name) const;

    // Enters the state at its start, even when already in it. While the animator is disabled (or not yet
    // started) the request is kept and takes effect once it runs.
    void Play(const std::string& state);

    const std::string& currentState() const { return current_; }
    float stateTime() const { return static_cast<float>(stateTime_); }
    const AnimatorState* findState(std::string_view name) const;

    bool getNamed(std::string_view name, OpArg& out) const;
    bool setNamed(std::string_view name, const OpArg& in);

    void onStart() override;
    void onEnable() override;
    void onFrame() override;

private:
    void enter(const std::string& state);
    void notify(const AnimatorState& state, bool entering);
    const AnimatorTransition* transitionToTake() const;
    void runPending();

    std::map<std::string, bool, std::less<>> parameters_;
    std::string current_;
    double stateTime_ = 0;
    std::string pending_;
    bool hasPending_ = false;
    bool switching_ = false;  // inside enter(): a Play from a listener waits until the switch is done
};

}  // namespace th

#pragma once
// A small state machine for animated things (the screen fade, blinking signs, doors). States last a
// given time on scaled time; a state that does not loop goes on to its `next` state when it ends.
// Transitions are taken when a bool parameter has a given value. A state may drive float fields of
// components on its own object along straight curves (a marker's fill, a sign's brightness); any other
// drawn pose is left to the renderer, which reads the current state and the time in it.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/op_arg.h"

namespace th {

struct FieldDesc;

// Moves one float field of a component on the animator's object from `from` to `to` over the state's
// length (over each round of a looping state); a ping-pong curve goes there in the first half and
// comes back in the second (a fade in and out, a pulse).
struct AnimatorCurve {
    std::string component;  // component type, e.g. "Image"
    std::string field;      // a float field or property of it, e.g. "fillAmount"
    float from = 0;
    float to = 1;
    bool pingPong = false;
};

struct AnimatorState {
    std::string name;
    float length = 1.0f;  // seconds
    bool loop = false;
    std::string next;  // entered when a state that does not loop ends; empty: it holds its last pose
    std::vector<std::string> listeners;  // component types on the animator's object told of enter and exit
    std::vector<AnimatorCurve> curves;
};

struct AnimatorTransition {
    std::string from;  // a state name, or "*" for any state but `to` itself
    std::string to;
    std::string parameter;  // bool parameter; empty: always taken
    bool value = true;
};

class Animator : public Component {
public:
    static void registerType();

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
    // Sets the curves of the current state for the time in it.
    void applyCurves();
    // The float field a curve drives, or nullptr (with the reason in `why`).
    const FieldDesc* curveTarget(const AnimatorCurve& curve, Component*& owner, std::string& why) const;

    std::map<std::string, bool, std::less<>> parameters_;
    std::string current_;
    double stateTime_ = 0;
    std::string pending_;
    bool hasPending_ = false;
    bool switching_ = false;  // inside enter(): a Play from a listener waits until the switch is done
};

}  // namespace th

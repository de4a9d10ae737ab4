#pragma once
// A small state machine for animated things (the screen fade, blinking signs, doors). States last a
// given time on scaled time; a state that does not loop goes on to its `next` state when it ends.
// Transitions are taken when a bool parameter has a given value. A state may drive float fields of
// components on its own object along straight curves (a marker's fill, a sign's brightness); any other
// drawn pose is left to the renderer, which reads the current state and the time in it.
//
// A figure's limbs can also be named to the animator; late in each frame its inverse-kinematics pass
// reaches them toward four goals (two hands, two feet) that components on its object set from
// onAnimatorIk.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/op_arg.h"
#include "platform/core/ref.h"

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

enum class AvatarIKGoal : int32_t { LeftHand, RightHand, LeftFoot, RightFoot };
constexpr int kIkGoalCount = 4;

// A limb of the figure for one goal: the bone at the shoulder or hip, the one at the elbow or knee, and
// the hand or foot. Each is an object whose origin sits at its joint; the limb's pose at start is its rest.
struct AnimatorLimb {
    AvatarIKGoal goal = AvatarIKGoal::LeftHand;
    Ref<SceneObject> upper;
    Ref<SceneObject> lower;
    Ref<SceneObject> end;
    // Where the elbow or knee goes, in the animator's object's axes; zero: out and down for the hands,
    // forward for the feet.
    Vec3 bendHint{};
};

// One goal as components set it: how far the limb reaches toward the target position and how far the
// hand or foot turns to the target rotation (both 0..1), and the target itself, in the world.
struct IkGoalState {
    float positionWeight = 0;
    float rotationWeight = 0;
    Vec3 position{};
    Quat rotation{};
};

class Animator : public Component {
public:
    static void registerType();

    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;  // the first that applies wins
    std::string defaultState;  // empty: the first state
    std::vector<AnimatorLimb> limbs;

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

    // Inverse-kinematics goals; weights are kept within 0..1.
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    void SetIKPosition(AvatarIKGoal goal, Vec3 position);
    void SetIKRotation(AvatarIKGoal goal, Quat rotation);
    float GetIKPositionWeight(AvatarIKGoal goal) const { return goalState(goal).positionWeight; }
    float GetIKRotationWeight(AvatarIKGoal goal) const { return goalState(goal).rotationWeight; }
    Vec3 GetIKPosition(AvatarIKGoal goal) const { return goalState(goal).position; }
    Quat GetIKRotation(AvatarIKGoal goal) const { return goalState(goal).rotation; }

    bool getNamed(std::string_view name, OpArg& out) const;
    bool setNamed(std::string_view name, const OpArg& in);

    void onStart() override;
    void onEnable() override;
    void onFrame() override;
    // The inverse-kinematics pass. Late in the frame: by then the physics steps have moved the vehicle
    // the figure sits in, every onFrame has placed the targets (a steering wheel turned with the
    // steering), and this frame's state update is done, so the pose is final when the frame is drawn.
    void onLateFrame() override;

private:
    // A limb's bones' local rotations: three for the shoulder or hip, the elbow or knee, the hand or foot.
    struct LimbPose {
        Quat upper, lower, end;
    };
    const IkGoalState& goalState(AvatarIKGoal goal) const;
    IkGoalState& goalState(AvatarIKGoal goal);
    LimbPose poseOf(const AnimatorLimb& limb) const;
    void keepRestPose();
    void restoreRestPose();
    void keepReachedPose();
    void callIkComponents();
    void reachLimb(const AnimatorLimb& limb);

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
    std::array<IkGoalState, kIkGoalCount> goals_{};
    // One for each limb: the pose the last pass started from (at first the pose at start), and the pose it
    // left. A bone still where the pass left it goes back to its rest; one that something else has posed
    // since (a walk's stride) keeps that pose, which the next reach starts from.
    std::vector<LimbPose> rest_;
    std::vector<LimbPose> reached_;
};

}  // namespace th

/*
 * Runs a state machine that drives float fields of sibling components along curves, and bends
 * two-bone limbs toward goals after the frame. Each frame advances the state's time, takes a
 * transition if its parameter matches, and otherwise plays the curves, moving on to the next state
 * at the end. Switches pass through enter, which tells the listeners; a Play made during a switch
 * waits in pending_ until runPending picks it up. The late frame undoes the last limb pose, lets
 * components set goals, then bends the limbs anew. Listeners and callbacks may destroy or disable
 * the object, hence the repeated checks on its id.
 */
#include "platform/visual/animator.h"

#include <cmath>

#include "platform/core/guard.h"
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/visual/animator_state_listener.h"
#include "platform/visual/two_bone_ik.h"

namespace th {

namespace {
// Frame times arrive as 32-bit floats; a state ends within this margin of its length.
constexpr double kEndEpsilon = 1e-5;
// Listeners that keep asking for new states from their callbacks cannot hang a frame.
constexpr int kMaxSwitchesAtOnce = 16;

// Indexed by the goal's number, so the order must match AvatarIKGoal as registered below;
// registerType also builds the property names from these.
constexpr const char* kGoalNames[kIkGoalCount] = {"LeftHand", "RightHand", "LeftFoot", "RightFoot"};

// Elbows bend out to their side and down; knees bend forward.
Vec3 usualBend(AvatarIKGoal goal) {
    switch (goal) {
        case AvatarIKGoal::LeftHand: return {-0.5f, -1, 0};
        case AvatarIKGoal::RightHand: return {0.5f, -1, 0};
        // Both feet, and any number from outside the enumeration. The directions are in the
        // animator object's own frame; reachLimb turns them into the world.
        default: return {0, 0, 1};
    }
}

size_t goalIndex(AvatarIKGoal goal) {
    // A negative number becomes a huge one in this cast, so the single comparison below catches
    // both ends of the range.
    const auto i = static_cast<size_t>(goal);
    return i < kIkGoalCount ? i : 0;  // a number from outside the enumeration reads as the first goal
}
}  // namespace

// Stores the value and nothing more: transitions look at it in the next onFrame. Taking a
// transition does not clear it either.
void Animator::SetBool(const std::string& name, bool value) { parameters_[name] = value; }

bool Animator::GetBool(const std::string& name) const {
    auto it = parameters_.find(name);
    // A parameter that was never set reads as false, so a transition waiting for false can be
    // taken without any SetBool.
    return it != parameters_.end() && it->second;
}

bool Animator::hasParameter(std::string_view name) const {
    // A name counts as a parameter once it has been set or as soon as a transition uses it, so it
    // can be read by name before its first SetBool.
    if (parameters_.find(name) != parameters_.end()) return true;
    for (auto& t : transitions)
        if (t.parameter == name) return true;
    return false;
}

const AnimatorState* Animator::findState(std::string_view name) const {
    for (auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

void Animator::Play(const std::string& state) {
    if (!findState(state)) {
        logError("Animator on " + object().path() + ": no state named \"" + state + "\"");
        return;
    }
    // There is room for one request, so a later Play replaces one still waiting. It runs at once
    // unless the animator has not started, is inactive or is in the middle of a switch; then
    // onStart, onEnable or the runPending loop takes it up.
    pending_ = state;
    hasPending_ = true;
    if (started() && isActiveAndEnabled() && !switching_) runPending();
}

void Animator::runPending() {
    ObjectId id = object().id();
    for (int i = 0; hasPending_ && i < kMaxSwitchesAtOnce; ++i) {
        std::string state = std::move(pending_);
        // Cleared before enter, because a listener called from there may call Play and set it
        // again, which the next round then serves. A request left after the last round stays
        // pending for a later call.
        hasPending_ = false;
        enter(state);
        if (!ObjectSlots::alive(id) || !isActiveAndEnabled()) return;
    }
}

void Animator::enter(const std::string& state) {
    ObjectId id = object().id();
    // While this is set, Play only records its request, so a listener cannot start a second switch
    // inside this one.
    switching_ = true;
    if (const AnimatorState* old = findState(current_)) {
        AnimatorState leaving = *old;  // a listener may change the machine while it is told
        notify(leaving, false);
    }
    // The order matters to listeners: the old state hears of its exit while current_ still names
    // it, and the new one hears of its entry after the time is back at zero and the curves have
    // set their first values.
    if (ObjectSlots::alive(id)) {
        current_ = state;
        stateTime_ = 0;
        applyCurves();
        if (const AnimatorState* now = findState(current_)) {
            AnimatorState entering = *now;
            notify(entering, true);
        }
    }
    switching_ = false;
}

void Animator::notify(const AnimatorState& state, bool entering) {
    ObjectId id = object().id();
    for (auto& typeName : state.listeners) {
        // The listener before this one may have destroyed the object, and with it the components
        // looked up here.
        if (!ObjectSlots::alive(id)) return;
        const ComponentType* type = TypeRegistry::get().find(typeName);
        Component* c = type ? object().getComponent(*type) : nullptr;
        auto* listener = dynamic_cast<AnimatorStateListener*>(c);
        if (!listener) continue;  // reported once when the animator starts
        if (entering)
            runGuarded(*c, "onStateEnter", [&] { listener->onStateEnter(*this, state.name); });
        else
            runGuarded(*c, "onStateExit", [&] { listener->onStateExit(*this, state.name); });
    }
}

// The first match in list order wins, so more specific transitions belong before general ones.
const AnimatorTransition* Animator::transitionToTake() const {
    for (auto& t : transitions) {
        if (t.from == "*") {
            // Without this, a transition from any state would enter its own target again each
            // frame for as long as the parameter holds.
            if (t.to == current_) continue;
        } else if (t.from != current_) {
            continue;
        }
        if (t.parameter.empty() || GetBool(t.parameter) != t.value || !findState(t.to)) continue;
        return &t;
    }
    return nullptr;
}

void Animator::onStart() {
    // Mistakes in the machine are reported once, here, rather than every time a state is entered.
    auto report = [&](const std::string& what) { logError("Animator on " + object().path() + ": " + what); };
    for (auto& s : states) {
        if (!s.next.empty() && !findState(s.next)) report("state " + s.name + " goes on to unknown state " + s.next);
        for (auto& l : s.listeners) {
            const ComponentType* type = TypeRegistry::get().find(l);
            Component* c = type ? object().getComponent(*type) : nullptr;
            if (!dynamic_cast<AnimatorStateListener*>(c))
                report("state " + s.name + " names listener " + l + ", which is not a state listener on this object");
        }
        for (auto& curve : s.curves) {
            Component* owner = nullptr;
            std::string why;
            if (!curveTarget(curve, owner, why)) report("state " + s.name + " has a curve it cannot play: " + why);
        }
    }
    for (auto& limb : limbs)
        if (!limb.upper || !limb.lower || !limb.end)
            report(std::string("the limb for ") + kGoalNames[goalIndex(limb.goal)] + " lacks a bone; it keeps its pose");
    // Taken before the first state is entered, so that curves and listeners have not yet moved the
    // bones.
    keepRestPose();
    for (auto& t : transitions) {
        if (!findState(t.to)) report("transition to unknown state " + t.to);
        if (t.parameter.empty()) report("transition to " + t.to + " names no parameter");
    }
    // A Play made before the start takes the place of the default state, which is then never
    // entered. With no default named, the first state in the list serves.
    if (!hasPending_) {
        std::string first = defaultState.empty() ? (states.empty() ? "" : states.front().name) : defaultState;
        if (findState(first))
            enter(first);
        else if (!first.empty())
            report("unknown default state " + first);
    }
    // Serves a Play from before the start, or one that a listener of the first state has just
    // made.
    runPending();
}

// Finds the component and field a curve drives. On failure it returns null and puts the reason in
// why; owner may still be set when it is the field that does not fit.
const FieldDesc* Animator::curveTarget(const AnimatorCurve& curve, Component*& owner, std::string& why) const {
    const ComponentType* type = TypeRegistry::get().find(curve.component);
    owner = type ? object().getComponent(*type) : nullptr;
    if (!owner) {
        why = "no " + curve.component + " on this object";
        return nullptr;
    }
    const FieldDesc* field = owner->type().findField(curve.field);
    // applyCurves writes a raw float, so the type must be exactly that, and a property needs a
    // setter.
    if (!field || field->isStatic || field->type->kind != ValueKind::Float ||
        (field->isProperty() && !field->set)) {
        why = curve.component + " has no settable float field " + curve.field;
        return nullptr;
    }
    return field;
}

void Animator::applyCurves() {
    const AnimatorState* state = findState(current_);
    if (!state || state->curves.empty()) return;
    // A state without length counts as finished, so its curves stand at their end at once.
    const float progress = state->length > 0 ? clamp01(static_cast<float>(stateTime_ / state->length)) : 1.0f;
    for (const AnimatorCurve& curve : state->curves) {
        Component* owner = nullptr;
        std::string why;
        const FieldDesc* field = curveTarget(curve, owner, why);
        if (!field) continue;  // reported once when the animator starts
        // Ping-pong runs out and back within one length. At 0.5 s of a 2 s state progress is 0.25,
        // so along is 0.5 and a curve from 10 to 20 gives 15; without ping-pong it gives 12.5. At
        // progress 1 a ping-pong curve is back at from.
        const float along = curve.pingPong ? 1.0f - std::fabs(2.0f * progress - 1.0f) : progress;
        const float value = curve.from + (curve.to - curve.from) * along;
        // A property goes through its setter so that the component can react; a plain field is
        // written in place.
        if (field->isProperty())
            field->set(owner, &value);
        else
            *static_cast<float*>(field->address(owner)) = value;
    }
}

void Animator::onEnable() {
    // Serves a Play made while the animator was inactive. Before the start this is left to
    // onStart, which must check the machine and keep the rest pose first.
    if (started()) runPending();
}

void Animator::onFrame() {
    const AnimatorState* state = findState(current_);
    if (!state) return;
    stateTime_ += runtime().clock().deltaTime();
    // Checked before the loop and the end of the state, so a matching parameter cuts a state short
    // and also wins over its next state.
    if (const AnimatorTransition* t = transitionToTake()) {
        // Copied because enter calls listeners, which may change the transitions and leave t
        // pointing at nothing.
        std::string to = t->to;
        enter(to);
        runPending();
        return;
    }
    if (state->loop) {
        // The overshoot is kept so the loop's pace does not depend on the frame rate: at length 2,
        // a time of 2.1 becomes 0.1.
        if (state->length > 0) stateTime_ = std::fmod(stateTime_, static_cast<double>(state->length));
        applyCurves();
        return;
    }
    if (stateTime_ + kEndEpsilon < state->length) {
        applyCurves();
        return;
    }
    // A state with nothing to follow comes through here again each frame, its time held at the
    // length, and can still be left by a transition or Play. The overshoot is not passed on, since
    // enter starts the next state at zero.
    stateTime_ = state->length;  // the state's last pose, also when another follows
    applyCurves();
    if (state->next.empty() || !findState(state->next)) return;  // it holds that pose
    std::string next = state->next;
    enter(next);
    runPending();
}

const IkGoalState& Animator::goalState(AvatarIKGoal goal) const { return goals_[goalIndex(goal)]; }
IkGoalState& Animator::goalState(AvatarIKGoal goal) { return goals_[goalIndex(goal)]; }

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    // Clamping alone would not deal with a NaN, so a weight that is not finite switches the goal
    // off.
    goalState(goal).positionWeight = std::isfinite(weight) ? clamp01(weight) : 0.0f;
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    goalState(goal).rotationWeight = std::isfinite(weight) ? clamp01(weight) : 0.0f;
}
void Animator::SetIKPosition(AvatarIKGoal goal, Vec3 position) { goalState(goal).position = position; }
void Animator::SetIKRotation(AvatarIKGoal goal, Quat rotation) { goalState(goal).rotation = rotation.normalizedQ(); }

// Rotations are local, so a parent that moves between two frames does not look like a change of
// pose. A missing bone leaves its entry at the default.
Animator::LimbPose Animator::poseOf(const AnimatorLimb& limb) const {
    LimbPose pose;
    if (SceneObject* o = limb.upper.get()) pose.upper = o->localRotation();
    if (SceneObject* o = limb.lower.get()) pose.lower = o->localRotation();
    if (SceneObject* o = limb.end.get()) pose.end = o->localRotation();
    return pose;
}

void Animator::keepRestPose() {
    rest_.clear();
    for (const AnimatorLimb& limb : limbs) rest_.push_back(poseOf(limb));
    // Nothing has been bent yet, so the first restoreRestPose finds the bones where they were left
    // and changes nothing.
    reached_ = rest_;
}

void Animator::restoreRestPose() {
    if (rest_.size() != limbs.size()) keepRestPose();  // limbs named anew since the start
    auto restore = [](const Ref<SceneObject>& bone, Quat reached, Quat& rest) {
        SceneObject* o = bone.get();
        if (!o) return;
        // A bone still exactly as the last pass left it goes back to rest; otherwise its present
        // rotation becomes the new rest. Say rest is 0 degrees and the reach turned it to 30:
        // found at 30 it returns to 0, found at 10 it now rests at 10. Without this, a partial
        // weight would start from the last frame's bend and creep toward the goal.
        if (o->localRotation() == reached)
            o->setLocalRotation(rest);
        else
            rest = o->localRotation();  // posed by something else since the last pass
    };
    for (size_t i = 0; i < limbs.size(); ++i) {
        restore(limbs[i].upper, reached_[i].upper, rest_[i].upper);
        restore(limbs[i].lower, reached_[i].lower, rest_[i].lower);
        restore(limbs[i].end, reached_[i].end, rest_[i].end);
    }
}

void Animator::keepReachedPose() {
    // Read back from the bones rather than remembered from what was set, because restoreRestPose
    // compares for exact equality and a world rotation may come back slightly different as a local
    // one.
    for (size_t i = 0; i < limbs.size() && i < reached_.size(); ++i) reached_[i] = poseOf(limbs[i]);
}

// Gives components on this object their turn to set goals and weights, which reachLimb reads later
// in the same pass.
void Animator::callIkComponents() {
    ObjectId id = object().id();
    std::vector<Component*> present;  // a callback may add components; they are called from the next pass
    for (auto& c : object().components()) present.push_back(c.get());
    for (Component* c : present) {
        if (!ObjectSlots::alive(id)) return;
        if (c->isActiveAndEnabled()) runGuarded(*c, "onAnimatorIk", [&] { c->onAnimatorIk(0); });
    }
}

void Animator::reachLimb(const AnimatorLimb& limb) {
    const IkGoalState& goal = goalState(limb.goal);
    // With both weights at zero the limb keeps the pose restoreRestPose left it in.
    if (!(goal.positionWeight > 0) && !(goal.rotationWeight > 0)) return;
    SceneObject* upper = limb.upper.get();
    SceneObject* lower = limb.lower.get();
    SceneObject* end = limb.end.get();
    if (!upper || !lower || !end) return;  // reported once when the animator starts
    if (goal.positionWeight > 0) {
        const TwoBoneChain now{upper->position(), lower->position(), end->position()};
        // The weight moves the target, not the finished rotations: with the end at height 0, the
        // goal at 1 and a weight of 0.25, the limb reaches for 0.25.
        const Vec3 target = lerp(now.end, goal.position, goal.positionWeight);
        // A zero bendHint means none was given, so the usual direction for the goal is used.
        // Either is in the object's frame and is turned into the world here.
        const Vec3 hint = object().rotation() * (limb.bendHint == Vec3{} ? usualBend(limb.goal) : limb.bendHint);
        const TwoBoneChain want = solveTwoBone(now, target, hint);
        upper->setRotation(fromToRotation(now.mid - now.root, want.mid - now.root) * upper->rotation());
        // Read again, since turning the upper bone has carried the lower bone and the end along.
        const Vec3 mid = lower->position(), tip = end->position();
        lower->setRotation(fromToRotation(tip - mid, want.end - mid) * lower->rotation());
    }
    // Done last, because turning the two bones above would carry the end away from a rotation set
    // earlier.
    if (goal.rotationWeight > 0) end->setRotation(nlerp(end->rotation(), goal.rotation, goal.rotationWeight));
}

void Animator::onLateFrame() {
    // Comes before the callbacks, so that components see the bones in their unbent pose and
    // anything they pose themselves is what the reach starts from.
    restoreRestPose();
    ObjectId id = object().id();
    callIkComponents();
    if (!ObjectSlots::alive(id) || !isActiveAndEnabled()) return;
    if (rest_.size() != limbs.size()) keepRestPose();  // a component named new limbs in its callback
    for (const AnimatorLimb& limb : limbs) reachLimb(limb);
    // Must follow the last limb, or the next pass would take this pass's bends for a pose set from
    // elsewhere and make them the rest.
    keepReachedPose();
}

bool Animator::getNamed(std::string_view name, OpArg& out) const {
    // False tells the caller that the name is no parameter here, as opposed to a parameter whose
    // value is false.
    if (!hasParameter(name)) return false;
    out = GetBool(std::string(name));
    return true;
}

bool Animator::setNamed(std::string_view name, const OpArg& in) {
    auto* b = std::get_if<bool>(&in);
    // A value of another type is refused, not converted. Any name is accepted, and one not known
    // before becomes a parameter.
    if (!b) return false;
    SetBool(std::string(name), *b);
    return true;
}

void Animator::registerType() {
    registerRecord<AnimatorCurve>("AnimatorCurve")
        .field("component", &AnimatorCurve::component)
        .field("field", &AnimatorCurve::field)
        .field("from", &AnimatorCurve::from)
        .field("to", &AnimatorCurve::to)
        .field("pingPong", &AnimatorCurve::pingPong);
    registerRecord<AnimatorState>("AnimatorState")
        .field("name", &AnimatorState::name)
        .field("length", &AnimatorState::length)
        .field("loop", &AnimatorState::loop)
        .field("next", &AnimatorState::next)
        .field("listeners", &AnimatorState::listeners)
        .field("curves", &AnimatorState::curves);
    registerRecord<AnimatorTransition>("AnimatorTransition")
        .field("from", &AnimatorTransition::from)
        .field("to", &AnimatorTransition::to)
        .field("parameter", &AnimatorTransition::parameter)
        .field("value", &AnimatorTransition::value);
    registerEnum<AvatarIKGoal>("AvatarIKGoal", {{"LeftHand", 0}, {"RightHand", 1}, {"LeftFoot", 2}, {"RightFoot", 3}});
    registerRecord<AnimatorLimb>("AnimatorLimb")
        .field("goal", &AnimatorLimb::goal)
        .field("upper", &AnimatorLimb::upper)
        .field("lower", &AnimatorLimb::lower)
        .field("end", &AnimatorLimb::end)
        .field("bendHint", &AnimatorLimb::bendHint);
    // The builder is kept in a variable because the loop below adds four more properties for each
    // goal.
    auto builder = registerComponent<Animator>("Animator");
    builder.field("states", &Animator::states)
        .field("transitions", &Animator::transitions)
        .field("defaultState", &Animator::defaultState)
        .field("limbs", &Animator::limbs)
        .property<std::string>("currentState", &Animator::currentState)
        .property<float>("stateTime", &Animator::stateTime)
        .op("SetBool", &Animator::SetBool)
        .op("Play", &Animator::Play)
        .op("SetIKPositionWeight", &Animator::SetIKPositionWeight)
        .op("SetIKRotationWeight", &Animator::SetIKRotationWeight)
        .namedValues(&Animator::getNamed, &Animator::setNamed);
    // Each goal read and set by name: LeftFootPositionWeight, LeftFootRotationWeight, LeftFootPosition
    // and LeftFootRotation (Euler degrees), and so on for the other goals.
    for (int i = 0; i < kIkGoalCount; ++i) {
        // The lambdas capture this by value, so each property stays tied to its own goal after the
        // loop has moved on.
        const auto g = static_cast<AvatarIKGoal>(i);
        const std::string name = kGoalNames[i];
        builder
            .property<float>(
                name + "PositionWeight", [g](const Animator& a) { return a.GetIKPositionWeight(g); },
                [g](Animator& a, float w) { a.SetIKPositionWeight(g, w); })
            .property<float>(
                name + "RotationWeight", [g](const Animator& a) { return a.GetIKRotationWeight(g); },
                [g](Animator& a, float w) { a.SetIKRotationWeight(g, w); })
            .property<Vec3>(
                name + "Position", [g](const Animator& a) { return a.GetIKPosition(g); },
                [g](Animator& a, Vec3 p) { a.SetIKPosition(g, p); })
            .property<Vec3>(
                name + "Rotation", [g](const Animator& a) { return a.GetIKRotation(g).eulerAngles(); },
                [g](Animator& a, Vec3 e) { a.SetIKRotation(g, Quat::euler(e)); });
    }
}

}  // namespace th

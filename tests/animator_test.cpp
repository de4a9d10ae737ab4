// The animator's state machine: bool transitions, states that end and go on, state listeners, Play,
// a disabled animator standing still, and the curves a state drives.
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/ui/ui_image.h"
#include "platform/visual/animator.h"
#include "platform/visual/animator_state_listener.h"
#include "platform/visual/light.h"
#include "tests/test_support.h"

namespace th {
namespace {

// The screen fade's listener: leaving Idle clears the request, so the next request fades again.
class FadeListener : public Component, public AnimatorStateListener {
public:
    void onStateEnter(Animator&, const std::string& state) override { log.push_back("enter " + state); }
    void onStateExit(Animator& animator, const std::string& state) override {
        log.push_back("exit " + state);
        if (state == "Idle") animator.SetBool("IsFade", false);
    }
    std::vector<std::string> log;
};

// Sends the animator straight back to Idle whenever it enters Burst, from inside the callback.
class BounceListener : public Component, public AnimatorStateListener {
public:
    void onStateEnter(Animator& animator, const std::string& state) override {
        log.push_back("enter " + state);
        if (state == "Burst") animator.Play("Idle");
    }
    void onStateExit(Animator&, const std::string& state) override { log.push_back("exit " + state); }
    std::vector<std::string> log;
};

}  // namespace

// Defined here, outside the unnamed namespace, because a qualified name can only be defined in a
// namespace that encloses test; the listener types above stay visible, as they are in the same
// translation unit.
void test::registerAnimatorTestTypes() {
    // The states below name their listeners by these strings, so a changed name here has to change
    // in the states' listener lists too.
    registerComponent<FadeListener>("FadeListener");
    registerComponent<BounceListener>("BounceListener");
}

namespace {

class AnimatorMachine : public ::testing::Test {
protected:
    // Idle --IsFade true--> Fade (1 s) --end--> Idle; Idle tells the FadeListener.
    Animator& fader() {
        SceneObject& o = live.object("Fading");
        Animator& a = o.addComponent<Animator>();
        // Idle loops, so its length does not end it and leaving takes a transition or a Play. Fade
        // does not loop and names Idle as the state that follows it.
        a.states = {{"Idle", 1, true, "", {"FadeListener"}, {}}, {"Fade", 1, false, "Idle", {"FadeListener"}, {}}};
        a.transitions = {{"Idle", "Fade", "IsFade", true}};
        listener = &o.addComponent<FadeListener>();
        // The first frame enters Idle and calls the listener, so a test that uses this starts with
        // "enter Idle" already in the log.
        live.frames(1);
        return a;
    }
    test::LiveRuntime live;
    // Null until fader() has run, and owned by the scene object, so a test that reads the log
    // calls fader() first.
    FadeListener* listener = nullptr;
};

TEST_F(AnimatorMachine, FadePlaysOnceForEachRequest) {
    Animator& a = fader();
    EXPECT_EQ(a.currentState(), "Idle");
    // The second round proves the request was cleared: were IsFade still true, Idle would go back
    // to Fade during the quiet frames of the first round.
    for (int round = 0; round < 2; ++round) {
        a.SetBool("IsFade", true);
        live.frames(1);
        EXPECT_EQ(a.currentState(), "Fade") << round;
        // The test does not clear this itself; FadeListener does it from the exit callback, in the
        // frame that takes the transition.
        EXPECT_FALSE(a.GetBool("IsFade")) << round;
        // The frame that took the transition added no time to Fade, so these 59 frames of 1/60 s
        // bring it to 59/60 s, just short of its end.
        live.frames(59);
        EXPECT_EQ(a.currentState(), "Fade") << round;
        live.frames(1);  // one second in Fade
        EXPECT_EQ(a.currentState(), "Idle") << round;
        // Two seconds is two rounds of the looping Idle, which must neither end it nor log another
        // entry.
        live.frames(120);
        EXPECT_EQ(a.currentState(), "Idle") << round;
    }
    // One entry from the first frame, then four for each of the two rounds, makes nine. The exit
    // of the old state is logged before the entry to the new one.
    const std::vector<std::string> expected = {"enter Idle", "exit Idle", "enter Fade", "exit Fade", "enter Idle",
                                               "exit Idle",  "enter Fade", "exit Fade", "enter Idle"};
    EXPECT_EQ(listener->log, expected);
}

TEST_F(AnimatorMachine, StatesRunOnScaledTime) {
    Animator& a = fader();
    live.clock().setTimeScale(0.5f);
    a.SetBool("IsFade", true);
    live.frames(1);
    // At half speed a frame is worth 1/120 s, so Fade stands at 119/120 s here and needs one more
    // frame to reach its end.
    live.frames(119);
    EXPECT_EQ(a.currentState(), "Fade");
    EXPECT_NEAR(a.stateTime(), 119 / 120.0, 1e-4);
    live.frames(1);
    EXPECT_EQ(a.currentState(), "Idle");
    // With time stopped Play still enters the state, but five seconds' worth of frames add nothing
    // to it, so Fade never reaches its end.
    live.clock().setTimeScale(0);
    a.Play("Fade");
    live.frames(300);
    EXPECT_EQ(a.currentState(), "Fade");
}

TEST_F(AnimatorMachine, TransitionsFollowTheirParameter) {
    struct Case {
        const char* what;
        AnimatorTransition transition;
        std::vector<std::pair<std::string, bool>> parameters;
        const char* after;
    };
    const Case cases[] = {
        {"from this state, parameter matches", {"A", "B", "Go", true}, {{"Go", true}}, "B"},
        {"from this state, parameter differs", {"A", "B", "Go", true}, {{"Go", false}}, "A"},
        {"from another state", {"B", "C", "Go", true}, {{"Go", true}}, "A"},
        {"from any state", {"*", "C", "Go", true}, {{"Go", true}}, "C"},
        {"taken on false", {"A", "B", "Broken", false}, {{"Broken", false}}, "B"},
        {"an unset parameter reads false", {"A", "B", "Never", false}, {}, "B"},
        {"to a state that does not exist", {"A", "Z", "Go", true}, {{"Go", true}}, "A"},
    };
    for (const Case& c : cases) {
        Animator& a = live.object(c.what).addComponent<Animator>();
        // All three states loop and name no successor, so only the transition under test can move
        // the animator out of A, where it starts. An expected "A" therefore means the transition
        // was not taken.
        a.states = {{"A", 1, true, "", {}, {}}, {"B", 1, true, "", {}, {}}, {"C", 1, true, "", {}, {}}};
        a.transitions = {c.transition};
        for (auto& [name, value] : c.parameters) a.SetBool(name, value);
        live.frames(2);
        EXPECT_EQ(a.currentState(), std::string(c.after)) << c.what;
    }
}

TEST_F(AnimatorMachine, AnyStateTransitionDoesNotRestartItsTarget) {
    Animator& a = live.object("Door").addComponent<Animator>();
    a.states = {{"Closed", 1, true, "", {}, {}}, {"Open", 5, false, "", {}, {}}};
    a.transitions = {{"*", "Open", "IsOpen", true}};
    live.frames(1);
    a.SetBool("IsOpen", true);
    // The first frame takes the transition and the other 30 add 30/60 s. If "*" also matched the
    // target itself, Open would start again in each frame and its time would stay near 0.
    live.frames(31);
    EXPECT_EQ(a.currentState(), "Open");
    EXPECT_NEAR(a.stateTime(), 0.5, 1e-4);
}

TEST_F(AnimatorMachine, PlayEntersAStateAtItsStartEvenWhenInIt) {
    Animator& a = fader();
    a.Play("Fade");
    live.frames(30);
    // Drops the entries from the start-up and the first Play, so the comparison below sees the
    // restart alone.
    listener->log.clear();
    a.Play("Fade");
    // No frame has run since Play: the change of state and both callbacks happen inside the call.
    EXPECT_EQ(a.currentState(), "Fade");
    EXPECT_FLOAT_EQ(a.stateTime(), 0);
    EXPECT_EQ(listener->log, (std::vector<std::string>{"exit Fade", "enter Fade"}));
    a.Play("Nowhere");  // unknown: logged, nothing changes
    EXPECT_EQ(a.currentState(), "Fade");
}

TEST_F(AnimatorMachine, PlayFromAListenerWaitsUntilTheStateIsEntered) {
    SceneObject& o = live.object("Sign");
    Animator& a = o.addComponent<Animator>();
    a.states = {{"Idle", 1, true, "", {"BounceListener"}, {}}, {"Burst", 1, false, "", {"BounceListener"}, {}}};
    a.transitions = {{"Idle", "Burst", "Hit", true}};
    BounceListener& bounce = o.addComponent<BounceListener>();
    live.frames(1);
    // Play exits Idle and enters Burst; the listener's own Play("Idle") is held until that entry
    // is complete, then exits Burst and enters Idle. All of it is over before this call returns.
    a.Play("Burst");
    EXPECT_EQ(a.currentState(), "Idle");
    a.SetBool("Hit", true);
    // Nothing clears Hit, yet one frame makes a single trip to Burst and back: the transition is
    // not taken again in the frame that returned to Idle.
    live.frames(1);
    EXPECT_EQ(a.currentState(), "Idle");
    const std::vector<std::string> expected = {"enter Idle", "exit Idle",   "enter Burst", "exit Burst", "enter Idle",
                                               "exit Idle",  "enter Burst", "exit Burst",  "enter Idle"};
    EXPECT_EQ(bounce.log, expected);
}

TEST_F(AnimatorMachine, DisabledAnimatorStandsStillAndKeepsAPlayForLater) {
    Animator& a = fader();
    // Gives Idle a time other than 0, so a clock that was reset by disabling would show as well as
    // one that ran on.
    live.frames(10);
    a.setEnabled(false);
    float before = a.stateTime();
    a.SetBool("IsFade", true);
    live.frames(90);
    EXPECT_EQ(a.currentState(), "Idle");
    EXPECT_FLOAT_EQ(a.stateTime(), before);

    // Takes back the request, so that the kept Play alone can explain the move to Fade below.
    a.SetBool("IsFade", false);
    a.Play("Fade");
    EXPECT_EQ(a.currentState(), "Idle");
    a.setEnabled(true);
    // Enabling carries out the kept Play at once, without a frame, and Fade starts at time 0
    // however long the animator was disabled.
    EXPECT_EQ(a.currentState(), "Fade");
    EXPECT_FLOAT_EQ(a.stateTime(), 0);
    live.frames(60);
    EXPECT_EQ(a.currentState(), "Idle");
}

TEST_F(AnimatorMachine, ParametersAreNamedValues) {
    Animator& a = fader();
    const ComponentType& type = *a.type().namedValuesOwner();
    OpArg out;
    ASSERT_TRUE(type.getNamed(a, "IsFade", out));  // used by a transition: known before it is set
    EXPECT_EQ(out, OpArg{false});
    EXPECT_FALSE(type.getNamed(a, "IsFlying", out));
    ASSERT_TRUE(type.setNamed(a, "IsFade", OpArg{true}));
    // A bool parameter refuses a float and keeps its value: the true set just before still starts
    // the fade in the next frame.
    EXPECT_FALSE(type.setNamed(a, "IsFade", OpArg{1.5f}));
    live.frames(1);
    EXPECT_EQ(a.currentState(), "Fade");
    // No transition uses "Lit"; setting it is enough to make it a named value that can be read.
    ASSERT_TRUE(callOperation(a, "SetBool", {std::string("Lit"), true}));
    ASSERT_TRUE(type.getNamed(a, "Lit", out));
    EXPECT_EQ(out, OpArg{true});
}

// A level marker's fill: 0.15 to 1 over a 1 s state that then holds; a pulsing sign's brightness
// rising over each 0.5 s round of a looping state.
TEST_F(AnimatorMachine, CurvesDriveFloatFieldsOverTheStateAndHoldItsEnd) {
    SceneObject& marker = live.object("Marker");
    Image& image = marker.addComponent<Image>();
    Light& lamp = marker.addComponent<Light>();
    Animator& a = marker.addComponent<Animator>();
    // A curve names a component type, a field, and the values at the start and end of the state.
    // Between them the value is linear: 30 frames into Fill give 0.15 + 0.85 * 0.5 = 0.575.
    a.states = {{"Fill", 1, false, "", {}, {{"Image", "fillAmount", 0.15f, 1}}},
                {"Pulse", 0.5f, true, "", {}, {{"Light", "intensity", 0, 2}}}};
    const uint64_t logStart = Log::get().nextSerial();
    live.frames(1);
    EXPECT_NEAR(image.fillAmount(), 0.15f + 0.85f / 60, 1e-4);
    live.frames(29);
    EXPECT_NEAR(image.fillAmount(), 0.575f, 1e-4);
    // Now 1.5 s in, past the 1 s length. Fill neither loops nor names a successor, so the end
    // value stays.
    live.frames(60);
    EXPECT_FLOAT_EQ(image.fillAmount(), 1);

    a.Play("Pulse");
    // Play writes the curve's start value straight away, before a frame has run.
    EXPECT_FLOAT_EQ(lamp.intensity, 0);
    live.frames(15);
    EXPECT_NEAR(lamp.intensity, 1, 1e-4);
    // 45 frames are 0.75 s, or one and a half rounds of 0.5 s. The time within the round is again
    // 0.25 s, so the intensity is the same as after 15 frames.
    live.frames(30);
    EXPECT_NEAR(lamp.intensity, 1, 1e-4);
    EXPECT_FLOAT_EQ(image.fillAmount(), 1);  // a state drives only its own curves
    EXPECT_TRUE(test::errorsSince(logStart).empty());
}

TEST_F(AnimatorMachine, ACurveWithoutATargetIsReportedOnceAndSkipped) {
    SceneObject& sign = live.object("Sign");
    sign.addComponent<Light>();
    Animator& a = sign.addComponent<Animator>();
    a.states = {{"Glow", 1, true, "", {}, {{"Image", "fillAmount", 0, 1}, {"Light", "enabled", 0, 1}, {"Light", "range", 5, 10}}}};
    const uint64_t logStart = Log::get().nextSerial();
    // Thirty frames show that a bad curve is reported once and not in each frame, and they bring
    // the good curve halfway, from 5 to 7.5.
    live.frames(30);
    const auto errors = test::errorsSince(logStart);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("state Glow has a curve it cannot play: no Image on this object"), std::string::npos);
    EXPECT_NE(errors[1].find("Light has no settable float field enabled"), std::string::npos);
    EXPECT_NEAR(sign.getComponent<Light>()->range, 7.5f, 1e-3);
}

}  // namespace
}  // namespace th

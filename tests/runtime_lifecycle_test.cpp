// Lifecycle order, activation, destruction, routines and delayed calls of the runtime.
#include <gtest/gtest.h>

#include "platform/ad_sdk/simulated_ad_network.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "tests/test_support.h"

namespace th {
namespace {

// Builds small scenes, steps them frame by frame and checks which callbacks, routines and delayed
// calls ran, and in what order. Recorder and SelfDestroyer report through note into a shared list
// that the fixture attaches in SetUp and detaches in TearDown, while Waiter keeps its progress in
// its own members. Tests fill a scene through build, which hands it to the runtime, then call
// frame and compare events, counters or log lines. A frame here lasts 1/60 s, so 60 of them make
// one second.
std::vector<std::string>* g_events = nullptr;

void note(const Component& c, const std::string& what) {
    if (g_events) g_events->push_back(c.object().name() + "." + what);
}

class Recorder : public Component {
public:
    void onCreate() override { note(*this, "create"); }
    void onEnable() override { note(*this, "enable"); }
    void onStart() override { note(*this, "start"); }
    void onFrame() override {
        ++frames;
        // Only the first frame is noted, which keeps the event list short. The counter shows how
        // many frames really ran.
        if (frames == 1) note(*this, "frame");
    }
    void onDisable() override { note(*this, "disable"); }
    void onDestroy() override { note(*this, "destroy"); }
    void Ping() { note(*this, "ping"); ++pings; }
    void PingTimes(int32_t n) { pings += n; }
    int frames = 0;
    int pings = 0;
};

// Destroys its own object while it is being created, as a duplicate controller does.
class SelfDestroyer : public Component {
public:
    void onCreate() override {
        note(*this, "create");
        // Asks for destruction from inside its own creation, before onStart has had a chance to
        // run.
        runtime().destroy(object());
    }
    void onStart() override { note(*this, "start"); }
};

class Waiter : public Component {
public:
    Routine WaitScaled(double s) {
        co_await seconds(s);
        // Real time is stored even for a scaled wait, so both kinds of wait can be measured on the
        // same clock.
        doneAt = runtime().clock().realTime();
    }
    Routine WaitReal(double s) {
        co_await realSeconds(s);
        doneAt = runtime().clock().realTime();
    }
    Routine Steps() {
        // Each increment follows a start or a resume, so steps tells how many times the body has
        // been given control.
        ++steps;
        co_await nextFrame();
        ++steps;
        co_await nextFrame();
        ++steps;
    }
    Routine Broken() {
        co_await nextFrame();
        (void)missing->enabled();
        afterMissing = true;
    }
    // -1 means not finished yet. The tests check for a negative value, which a real finishing time
    // does not give.
    double doneAt = -1;
    int steps = 0;
    bool afterMissing = false;
    // Not assigned in these tests. It is registered as a field so that the failure can be reported
    // as Waiter.missing.
    Ref<Recorder> missing;
};

}  // namespace

void test::registerRuntimeLifecycleTestTypes() {
    registerComponent<Recorder>("Recorder")
        .op("Ping", &Recorder::Ping)
        .op("PingTimes", &Recorder::PingTimes)
        .field("pings", &Recorder::pings);
    registerComponent<SelfDestroyer>("SelfDestroyer");
    registerComponent<Waiter>("Waiter").field("missing", &Waiter::missing);
}

namespace {

class RuntimeLifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        test::registerTestTypes();
        g_events = &events;
        Log::get().setEcho(false);
    }
    // The runtime member is destroyed after this, and with the pointer null any callback it still
    // makes is not recorded.
    void TearDown() override { g_events = nullptr; }
    // A scene made live through the runtime, as a loaded scene would be.
    Scene& build(const std::function<void(Scene&)>& fill) {
        auto scene = std::make_unique<Scene>("Test");
        // The scene is filled before the runtime owns it. Callers work with the reference returned
        // below, which is the runtime's live scene.
        fill(*scene);
        runtime.replaceScene(std::move(scene));
        return runtime.scene();
    }
    std::vector<std::string> events;
    Runtime runtime;
};

TEST_F(RuntimeLifecycle, EveryComponentIsCreatedBeforeAnyStarts) {
    build([](Scene& s) {
        s.create("A").addComponent<Recorder>();
        s.create("B").addComponent<Recorder>();
    });
    runtime.frame();
    // Creation and enabling come in pairs per component, but the starts wait until both components
    // exist, and the first frame callbacks wait for both starts.
    EXPECT_EQ(events, (std::vector<std::string>{"A.create", "A.enable", "B.create", "B.enable", "A.start", "B.start",
                                                 "A.frame", "B.frame"}));
}

TEST_F(RuntimeLifecycle, InactiveObjectIsCreatedAndStartedOnlyWhenActivated) {
    Scene& s = build([](Scene& sc) {
        SceneObject& a = sc.create("A");
        // Child is itself active and is held back only by its inactive parent.
        a.setActive(false);
        sc.create("Child", &a).addComponent<Recorder>();
    });
    runtime.frame();
    runtime.frame();
    EXPECT_TRUE(events.empty());
    SceneObject* a = s.find("A");
    a->setActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"Child.create", "Child.enable"}));  // at once
    runtime.frame();
    EXPECT_EQ(events.back(), "Child.frame");
    EXPECT_EQ(events[2], "Child.start");
    a->setActive(false);
    EXPECT_EQ(events.back(), "Child.disable");
    a->setActive(true);
    runtime.frame();
    // Created and started once only.
    EXPECT_EQ(std::count(events.begin(), events.end(), "Child.create"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "Child.start"), 1);
}

TEST_F(RuntimeLifecycle, DestructionIsDeferredToTheEndOfTheFrame) {
    Scene& s = build([](Scene& sc) { sc.create("A").addComponent<Recorder>(); });
    runtime.frame();
    SceneObject* a = s.find("A");
    Ref<SceneObject> ref = a;
    // The references notice the object's death, which the raw pointer a cannot do, so a must not
    // be followed after the next frame.
    Ref<Recorder> rec = a->getComponent<Recorder>();
    runtime.destroy(*a);
    EXPECT_TRUE(ref);  // still there until the frame ends
    runtime.frame();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(rec);
    EXPECT_EQ(rec.get(), nullptr);
    EXPECT_THROW(rec->Ping(), MissingReference);
    EXPECT_EQ(events[events.size() - 2], "A.disable");
    EXPECT_EQ(events.back(), "A.destroy");
    EXPECT_EQ(s.find("A"), nullptr);
}

TEST_F(RuntimeLifecycle, CopyDestroyedDuringCreationNeverStarts) {
    build([](Scene& s) { s.create("Copy").addComponent<SelfDestroyer>(); });
    runtime.frame();
    runtime.frame();
    // SelfDestroyer reports create and start only, so the single entry proves that no start came
    // in two frames. It says nothing about enabling or destruction.
    EXPECT_EQ(events, (std::vector<std::string>{"Copy.create"}));
}

TEST_F(RuntimeLifecycle, ComponentAddedToActiveObjectStartsBeforeItsFirstFrame) {
    build([](Scene& s) { s.create("A"); });
    runtime.frame();
    runtime.scene().find("A")->addComponent<Recorder>();
    runtime.frame();
    EXPECT_EQ(events, (std::vector<std::string>{"A.create", "A.enable", "A.start", "A.frame"}));
}

TEST_F(RuntimeLifecycle, SurvivorsOutliveSceneLoadsAndKeepRunning) {
    Scene& s = build([](Scene& sc) {
        SceneObject& manager = sc.create("Manager");
        manager.addComponent<Recorder>();
        sc.create("Panel", &manager).addComponent<Recorder>();
        sc.create("Level").addComponent<Recorder>();
    });
    runtime.frame();
    SceneObject* manager = s.find("Manager");
    runtime.markSurvivor(*manager);
    Ref<SceneObject> level = s.find("Level");
    // The second build replaces the scene, so later lookups go through the runtime and not through
    // s. Panel is not marked itself but survives as a child of Manager, while Level dies with the
    // old scene.
    build([](Scene& sc) { sc.create("Other"); });
    EXPECT_FALSE(level);
    ASSERT_TRUE(Ref<SceneObject>(manager));
    EXPECT_EQ(runtime.find("Manager/Panel"), manager->child(0));
    int before = manager->getComponent<Recorder>()->frames;
    runtime.frame();
    EXPECT_EQ(manager->getComponent<Recorder>()->frames, before + 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "Manager.start"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "Manager.disable"), 0);
}

TEST_F(RuntimeLifecycle, ReenabledComponentGetsFramesAgain) {
    Scene& s = build([](Scene& sc) { sc.create("A").addComponent<Recorder>(); });
    runtime.frame();
    SceneObject* a = s.find("A");
    auto* r = a->getComponent<Recorder>();
    r->setEnabled(false);
    runtime.frame();
    r->setEnabled(true);
    runtime.frame();
    a->setActive(false);
    runtime.frame();
    a->setActive(true);
    runtime.frame();
    // Five frames ran. The second was skipped while the component was disabled and the fourth
    // while its object was inactive, which leaves 3.
    EXPECT_EQ(r->frames, 3);
}

struct WaitCase {
    const char* name;
    float timeScale;
    bool real;
    double wait;
    // For a scaled wait this is wait / timeScale, as in 7 / 0.25 = 28. A real wait ignores the
    // scale.
    double expectedRealSeconds;
};

class RoutineTiming : public RuntimeLifecycle, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineTiming, FinishesAfterTheRightAmountOfRealTime) {
    const WaitCase& c = GetParam();
    build([](Scene& s) { s.create("W").addComponent<Waiter>(); });
    runtime.frame();
    auto* w = runtime.scene().find("W")->getComponent<Waiter>();
    runtime.clock().setTimeScale(c.timeScale);
    w->startRoutine(c.real ? w->WaitReal(c.wait) : w->WaitScaled(c.wait));
    double started = runtime.clock().realTime();
    // The limit of 3600 frames is 60 s, well past the longest case of 28 s. A routine that does
    // not end leaves doneAt at -1 and fails the comparison instead of hanging the test.
    for (int i = 0; i < 60 * 60 && w->doneAt < 0; ++i) runtime.frame();
    EXPECT_NEAR(w->doneAt - started, c.expectedRealSeconds, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Waits, RoutineTiming,
                         ::testing::Values(WaitCase{"SevenSecondsAtFullSpeed", 1.0f, false, 7.0, 7.0},
                                           WaitCase{"SevenSecondsAtQuarterSpeed", 0.25f, false, 7.0, 28.0},
                                           WaitCase{"RealTimeRunsOnWhenStopped", 0.0f, true, 5.0, 5.0}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(RuntimeLifecycle, ScaledWaitStandsStillAtTimeScaleZero) {
    build([](Scene& s) { s.create("W").addComponent<Waiter>(); });
    runtime.frame();
    auto* w = runtime.scene().find("W")->getComponent<Waiter>();
    runtime.clock().setTimeScale(0);
    w->startRoutine(w->WaitScaled(0.5));
    // 10 s of real time, twenty times the wait, without any scaled time passing.
    for (int i = 0; i < 600; ++i) runtime.frame();
    EXPECT_LT(w->doneAt, 0);
    runtime.clock().setTimeScale(1);
    // 30 frames make the 0.5 s, and one more allows for rounding.
    for (int i = 0; i < 31; ++i) runtime.frame();
    EXPECT_GT(w->doneAt, 0);
}

TEST_F(RuntimeLifecycle, RoutineRunsAtOnceThenOncePerFrameAndStopsWithItsObject) {
    build([](Scene& s) { s.create("W").addComponent<Waiter>(); });
    runtime.frame();
    SceneObject* o = runtime.scene().find("W");
    auto* w = o->getComponent<Waiter>();
    w->startRoutine(w->Steps());
    // startRoutine runs the body up to its first co_await before it returns.
    EXPECT_EQ(w->steps, 1);
    runtime.frame();
    EXPECT_EQ(w->steps, 2);
    // Deactivation ends the routine and reactivation does not bring it back. Otherwise the next
    // frame would raise steps to 3.
    o->setActive(false);
    o->setActive(true);
    runtime.frame();
    runtime.frame();
    EXPECT_EQ(w->steps, 2);  // never resumed after the deactivation
}

TEST_F(RuntimeLifecycle, DelayedCallsRunWhileInactiveAndStopWhenDestroyed) {
    build([](Scene& s) { s.create("A").addComponent<Recorder>(); });
    runtime.frame();
    SceneObject* a = runtime.scene().find("A");
    auto* r = a->getComponent<Recorder>();
    r->invoke("Ping", 1.0f);
    r->invokeRepeating("Ping", 2.0f, 1.0f);
    a->setActive(false);
    for (int i = 0; i < 60; ++i) runtime.frame();
    EXPECT_EQ(r->pings, 1);  // the single call at 1 s, while inactive
    for (int i = 0; i < 120; ++i) runtime.frame();
    EXPECT_EQ(r->pings, 3);  // repeats at 2 s and 3 s
    // Without this the repeats at 4 s and 5 s would bring pings to 5.
    r->cancelInvoke("Ping");
    for (int i = 0; i < 120; ++i) runtime.frame();
    EXPECT_EQ(r->pings, 3);
    // The 2 s that follow would hold about four of these calls. r dies with the object in the
    // first of those frames, so only ref can be checked afterwards.
    r->invokeRepeating("Ping", 0.5f, 0.5f);
    Ref<SceneObject> ref = a;
    runtime.destroy(*a);
    for (int i = 0; i < 120; ++i) runtime.frame();
    EXPECT_FALSE(ref);
}

TEST_F(RuntimeLifecycle, DelayedCallThatCannotBeMadeIsRefusedOrReportedWhenDue) {
    build([](Scene& s) { s.create("A").addComponent<Recorder>(); });
    runtime.frame();
    auto* r = runtime.scene().find("A")->getComponent<Recorder>();
    size_t mark = Log::get().nextSerial();
    r->invoke("Fly", 0.5f);        // no such operation: refused at once
    r->invoke("PingTimes", 0.5f);  // wants an argument a delayed call cannot give: runs, and says so
    EXPECT_FALSE(r->isInvoking("Fly"));
    EXPECT_TRUE(r->isInvoking("PingTimes"));
    ASSERT_EQ(test::errorsSince(mark), std::vector<std::string>{"Recorder has no operation Fly to call later"});
    for (int i = 0; i < 31; ++i) runtime.frame();
    EXPECT_EQ(test::errorsSince(mark), (std::vector<std::string>{"Recorder has no operation Fly to call later",
                                                                  "Recorder.PingTimes(int) takes 1 argument, given 0"}));
    EXPECT_EQ(r->pings, 0);
    // A call that fails when due is still used up and not tried again.
    EXPECT_FALSE(r->isInvoking("PingTimes"));
}

TEST_F(RuntimeLifecycle, MissingReferenceEndsOnlyItsOwnRoutineWithOneLogLine) {
    build([](Scene& s) {
        s.create("W").addComponent<Waiter>();
        s.create("R").addComponent<Recorder>();
    });
    runtime.frame();
    auto* w = runtime.scene().find("W")->getComponent<Waiter>();
    auto* r = runtime.scene().find("R")->getComponent<Recorder>();
    size_t mark = Log::get().nextSerial();
    w->startRoutine(w->Broken());
    // The first frame resumes the routine and ends it. The second would add another log line if it
    // were still alive.
    runtime.frame();
    runtime.frame();
    EXPECT_FALSE(w->afterMissing);
    EXPECT_EQ(r->frames, 3);  // the other component went on
    auto lines = Log::get().since(mark);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("Waiter.missing"), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[0].text.find("routine"), std::string::npos) << lines[0].text;
}


// A full-screen ad over the game: nothing of the game runs, real time and the ad's events go on, and
// the player's presses are dropped; afterwards the game carries on from where it stood.
TEST_F(RuntimeLifecycle, SuspendedFramesRunOnlyTheClockTheAdEventsAndTheRender) {
    build([](Scene& s) {
        s.create("R").addComponent<Recorder>();
        s.create("W").addComponent<Waiter>();
    });
    SimulatedAdNetwork ads;
    // The network is driven by real time, which goes on while the game is suspended. On game time
    // it would stand still with the game.
    ads.setClock([this] { return runtime.clock().realTime(); });
    runtime.setAdNetwork(&ads);
    int renders = 0;
    runtime.setRenderHook([&] { ++renders; });
    runtime.frame();
    auto* r = runtime.scene().find("R")->getComponent<Recorder>();
    auto* w = runtime.scene().find("W")->getComponent<Waiter>();
    w->startRoutine(w->WaitReal(0.5));
    // Both waits, 0.5 s of real time and 0.1 s of game time, are shorter than the suspended second
    // to come, so either would fire during it if the game still ran.
    r->invoke("Ping", 0.1f);
    bool initialised = false;
    ads.initialize([&](const AdInitStatus&) { initialised = true; });

    runtime.setSuspended(true);
    const double gameTime = runtime.clock().time(), realTime = runtime.clock().realTime();
    runtime.input().pointerDown({10, 10});
    for (int i = 0; i < 60; ++i) runtime.frame();
    EXPECT_TRUE(initialised);  // the ad network's events still reach their handlers
    EXPECT_EQ(r->frames, 1);
    EXPECT_EQ(r->pings, 0);
    EXPECT_LT(w->doneAt, 0);
    EXPECT_TRUE(runtime.input().pendingPointerEvents().empty());
    // Game time is compared exactly because it must not move at all. Real time is a sum of 60
    // steps and needs a tolerance.
    EXPECT_DOUBLE_EQ(runtime.clock().time(), gameTime);
    EXPECT_NEAR(runtime.clock().realTime() - realTime, 1.0, 1e-9);
    EXPECT_EQ(renders, 61);

    runtime.setSuspended(false);
    runtime.frame();
    EXPECT_EQ(r->frames, 2);
    EXPECT_NEAR(w->doneAt, realTime + 1.0 + Clock::headlessFrame, 1e-9);  // overdue: resumed on the first free frame
    // With the frame above this makes 7 frames, about 0.117 s, one more than the 0.1 s delay
    // strictly needs.
    for (int i = 0; i < 6; ++i) runtime.frame();
    EXPECT_EQ(r->pings, 1);  // 0.1 s of game time after it was asked
    // ads and renders are locals and are gone before the fixture's runtime, so the runtime must
    // let go of both here.
    runtime.setAdNetwork(nullptr);
    runtime.setRenderHook({});
}

}  // namespace
}  // namespace th

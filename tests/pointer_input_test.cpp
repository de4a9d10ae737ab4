// The pointer and the touch screen: positions, movement axes, touches, and the press/drag/release
// stream with its delivery to components once per frame.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "tests/test_support.h"

namespace th {
namespace {

using Type = PointerEventType;

// Points at the running PointerDelivery fixture's log and is null otherwise. TearDown clears it
// before the fixture's members go, and `log` is destroyed before `rt`, so a callback that runs
// while the runtime is taken down finds null and writes nothing.
std::vector<std::string>* g_seen = nullptr;

void seen(const Component& c, const std::string& what) {
    if (g_seen) g_seen->push_back(c.object().name() + "." + what);
}

const char* nameOf(Type t) { return t == Type::Press ? "press" : t == Type::Drag ? "drag" : "release"; }

// Notes each pointer event with its position, and when its late frame ran.
class PointerWatcher : public Component {
public:
    void onLateFrame() override { seen(*this, "late"); }
    void onPointerEvent(const PointerEvent& e) override {
        // The casts to int drop the fraction, so a press at (1, 2) is noted as "A.press@1,2",
        // where std::to_string on a float would add six decimals.
        seen(*this, std::string(nameOf(e.type)) + "@" + std::to_string(int(e.position.x)) + "," +
                        std::to_string(int(e.position.y)));
        // The order matters: the event is noted first, then destruction is asked for, and the
        // throw comes last because nothing after it would run.
        if (destroyOnPress && e.type == Type::Press) runtime().destroy(object());
        if (throwOnEvent) throw std::runtime_error("handler broke");
    }
    void onDestroy() override { seen(*this, "destroy"); }
    bool destroyOnPress = false;
    bool throwOnEvent = false;
};

}  // namespace

// The unnamed namespace is closed for this definition because a function of `th::test` can only be
// defined from a namespace that encloses it.
void test::registerPointerInputTestTypes() { registerComponent<PointerWatcher>("PointerWatcher"); }

namespace {

std::vector<Type> typesOf(const std::vector<PointerEvent>& events) {
    std::vector<Type> out;
    for (const PointerEvent& e : events) out.push_back(e.type);
    return out;
}

TEST(PointerInput, AxesCountThePixelsMovedThisFrameAtDesktopSensitivity) {
    Input input;
    input.pointerMove({100, 100});
    // Ending the frame here drops whatever the first placement of the pointer added to the axes,
    // so the next frame counts from (100, 100).
    input.endFrame();
    input.pointerMove({130, 90});
    input.pointerMove({150, 80});  // two moves in one frame add up
    // The moves add up to 150 - 100 = 50 pixels across and 80 - 100 = -20 down, and each pixel
    // counts 0.1, giving 5 and -2.
    EXPECT_FLOAT_EQ(input.axis("Mouse X"), 5.0f);
    EXPECT_FLOAT_EQ(input.axis("Mouse Y"), -2.0f);
    EXPECT_EQ(input.axis("Horizontal"), 0.0f);
    input.endFrame();
    EXPECT_EQ(input.axis("Mouse X"), 0.0f);
    EXPECT_EQ(input.axis("Mouse Y"), 0.0f);
    // Pressing and letting go elsewhere places the pointer without moving it.
    input.pointerDown({400, 400});
    input.pointerUp({10, 10});
    EXPECT_EQ(input.axis("Mouse X"), 0.0f);
    EXPECT_EQ(input.pointerPosition(), (Vec2{10, 10}));
}

TEST(PointerInput, PressDragAndReleaseQueueUntilTaken) {
    Input input;
    input.pointerMove({5, 5});  // not held: no drag
    input.pointerDown({10, 20});
    EXPECT_TRUE(input.pointerHeld());
    input.pointerDown({11, 20});  // already down
    input.pointerMove({30, 40});
    input.endFrame();  // the frame's end leaves the queue alone
    input.pointerUp({35, 45});
    input.pointerUp({36, 45});  // already up
    input.pointerMove({50, 50});
    EXPECT_FALSE(input.pointerHeld());
    std::vector<PointerEvent> events = input.takePointerEvents();
    EXPECT_EQ(typesOf(events), (std::vector<Type>{Type::Press, Type::Drag, Type::Release}));
    ASSERT_EQ(events.size(), 3u);
    // The positions show which call won: a second press would have left (11, 20) and a second
    // release (36, 45).
    EXPECT_EQ(events[0].position, (Vec2{10, 20}));
    EXPECT_EQ(events[1].position, (Vec2{30, 40}));
    EXPECT_EQ(events[2].position, (Vec2{35, 45}));
    EXPECT_TRUE(input.takePointerEvents().empty());
    EXPECT_FALSE(input.touchDevice());
}

TEST(PointerInput, TouchesListEarliestFirstAndKeepALiftedFingerToTheFrameEnd) {
    Input input;
    // The higher id goes down first, so a list sorted by finger id would fail the checks below.
    input.touchDown(5, {100, 100});
    input.touchDown(2, {300, 300});
    EXPECT_TRUE(input.touchDevice());
    ASSERT_EQ(input.touchCount(), 2u);
    EXPECT_EQ(input.firstTouch()->fingerId, 5);
    input.touchMove(5, {110, 95});
    input.touchMove(5, {120, 90});
    // Both moves of the frame are summed: (10, -5) twice gives (20, -10). The end of the frame
    // resets the delta but keeps the position.
    EXPECT_EQ(input.firstTouch()->deltaPosition, (Vec2{20, -10}));
    EXPECT_EQ(input.touches()[1].deltaPosition, (Vec2{0, 0}));
    input.endFrame();
    EXPECT_EQ(input.firstTouch()->deltaPosition, (Vec2{0, 0}));
    EXPECT_EQ(input.firstTouch()->position, (Vec2{120, 90}));

    input.touchUp(5);
    ASSERT_EQ(input.touchCount(), 2u);  // lifted during this frame: still listed
    EXPECT_TRUE(input.firstTouch()->ended);
    input.touchMove(5, {0, 0});  // a lifted finger no longer moves
    EXPECT_EQ(input.firstTouch()->position, (Vec2{120, 90}));
    input.endFrame();
    ASSERT_EQ(input.touchCount(), 1u);
    EXPECT_EQ(input.firstTouch()->fingerId, 2);
    input.touchUp(2);
    input.endFrame();
    EXPECT_EQ(input.firstTouch(), nullptr);
    EXPECT_TRUE(input.touchDevice());  // stays a touch screen
}

TEST(PointerInput, OnATouchScreenTheStreamFollowsTheFingerThatPressed) {
    Input input;
    input.touchDown(0, {10, 10});
    input.touchDown(1, {50, 50});  // a second finger neither presses nor drags
    input.touchMove(1, {60, 60});
    input.touchMove(0, {20, 15});
    input.touchUp(1);
    input.touchUp(0);
    // No frame has ended since finger 1 was lifted, so the same id comes down again within one
    // frame and must count as a new press. With finger 0 gone, this press is primary.
    input.touchDown(1, {70, 70});  // pressing again once the first has gone
    std::vector<PointerEvent> all = input.takePointerEvents();
    std::vector<PointerEvent> events;
    for (const PointerEvent& e : all)
        if (e.primary) events.push_back(e);
    EXPECT_EQ(typesOf(events), (std::vector<Type>{Type::Press, Type::Drag, Type::Release, Type::Press}));
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[1].position, (Vec2{20, 15}));
    EXPECT_EQ(events[2].position, (Vec2{20, 15}));  // released where it last was
    EXPECT_EQ(events[3].position, (Vec2{70, 70}));
    EXPECT_EQ(events[3].pointerId, 1);
    // The second finger's own events are queued for the UI, in order, not primary.
    std::vector<Type> second;
    // Finger 1's last press is primary and so is left out here, which leaves just the events from
    // while finger 0 led.
    for (const PointerEvent& e : all)
        if (e.pointerId == 1 && !e.primary) second.push_back(e.type);
    EXPECT_EQ(second, (std::vector<Type>{Type::Press, Type::Drag, Type::Release}));
}

class PointerDelivery : public ::testing::Test {
protected:
    void SetUp() override {
        g_seen = &log;
    }
    void TearDown() override { g_seen = nullptr; }
    PointerWatcher& watcher(const std::string& name, SceneObject* parent = nullptr) {
        return rt.object(name, parent).addComponent<PointerWatcher>();
    }
    test::LiveRuntime rt;
    std::vector<std::string> log;
};

TEST_F(PointerDelivery, EveryEventOfTheFrameReachesEachActiveComponentAfterTheLateFrame) {
    watcher("A");
    PointerWatcher& hidden = watcher("Hidden");
    hidden.object().setActive(false);
    PointerWatcher& off = watcher("Off");
    off.setEnabled(false);
    SceneObject& parent = rt.object("Parent");
    watcher("Child", &parent);
    // The child's own active flag is untouched; it must be skipped because its parent is inactive.
    parent.setActive(false);
    watcher("B");
    // One frame runs and its notes are thrown away, so the log compared below starts with the
    // frame that carries the events.
    rt.frames(1);
    log.clear();

    Input& input = rt.runtime.input();
    input.pointerDown({1, 2});
    input.pointerMove({3, 4});
    input.pointerUp({5, 6});
    rt.frames(1);
    // Delivery goes event by event, not component by component: both watchers hear the press
    // before either hears the drag. Hidden, Off and Child appear neither for the late frame nor
    // for the events.
    EXPECT_EQ(log, (std::vector<std::string>{"A.late", "B.late", "A.press@1,2", "B.press@1,2", "A.drag@3,4",
                                             "B.drag@3,4", "A.release@5,6", "B.release@5,6"}));
    log.clear();
    rt.frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"A.late", "B.late"}));  // each event once
}

TEST_F(PointerDelivery, DeliveryComesBeforeDeferredDestructionAndAFailingHandlerStopsNoOne) {
    PointerWatcher& first = watcher("First");
    first.destroyOnPress = true;
    first.throwOnEvent = true;
    watcher("Second");
    rt.frames(1);
    log.clear();
    // Remembering the next log serial limits the error check below to lines written from here on.
    uint64_t serial = Log::get().nextSerial();

    rt.runtime.input().pointerDown({0, 0});
    rt.runtime.input().pointerMove({1, 1});
    rt.frames(1);
    // Marked for destruction by its press, First still hears the drag of the same frame, then goes.
    EXPECT_EQ(log, (std::vector<std::string>{"First.late", "Second.late", "First.press@0,0", "Second.press@0,0",
                                             "First.drag@1,1", "Second.drag@1,1", "First.destroy"}));
    std::vector<std::string> errors = test::errorsSince(serial);
    // First throws on the press and again on the drag, so two errors are expected. Second hears
    // both events although First threw before it each time.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("PointerWatcher"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("onPointerEvent"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace th

// Component look-ups by type number, callbacks skipped when a callback changed the scene, routines
// resumed in start order from their waiting lists, and the blocks components live in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>

#include "platform/core/component_memory.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "tests/test_support.h"

namespace th {
namespace {

// Something a component may be without being a component type of its own.
class Pulsing {
public:
    virtual ~Pulsing() = default;
    virtual int pulses() const = 0;
};

class LookBase : public Component {};
class LookDerived : public LookBase {};
class LookOther : public Component, public Pulsing {
public:
    int pulses() const override { return 3; }
};

// Does to `victim` what `action` says during its own frame, and counts frames of its own.
class FrameActor : public Component {
public:
    enum class Action { Nothing, Disable, Deactivate, DestroyNow, DestroyLater, DisableAndReenable };
    void onFrame() override {
        ++frames;
        if (counter) ++*counter;
        if (!victim) return;
        switch (action) {
            case Action::Nothing: break;
            case Action::Disable: victim->setEnabled(false); break;
            case Action::Deactivate: victim->object().setActive(false); break;
            case Action::DestroyNow: runtime().destroyImmediate(victim->object()); break;
            case Action::DestroyLater: runtime().destroy(victim->object()); break;
            case Action::DisableAndReenable:
                victim->setEnabled(false);
                victim->setEnabled(true);
                break;
        }
        action = Action::Nothing;
    }
    Action action = Action::Nothing;
    Ref<FrameActor> victim;
    int frames = 0;
    int* counter = nullptr;  // outlives the component
};

// Notes each resume of its routines in one shared list.
class Sequencer : public Component {
public:
    Routine Scaled(char name, double s, std::vector<std::string>* out) {
        co_await seconds(s);
        out->push_back(std::string(1, name) + "@" + std::to_string(runtime().clock().frameCount()));
    }
    Routine Real(char name, double s, std::vector<std::string>* out) {
        co_await realSeconds(s);
        out->push_back(std::string(1, name) + "@" + std::to_string(runtime().clock().frameCount()));
    }
    Routine EveryFrame(char name, int n, std::vector<std::string>* out) {
        for (int i = 0; i < n; ++i) {
            co_await nextFrame();
            out->push_back(std::string(1, name) + "@" + std::to_string(runtime().clock().frameCount()));
        }
    }
    // When asked, starts one routine of each kind from its frame callback, before that frame's routines run.
    void onFrame() override {
        if (!startFromFrame) return;
        startFromFrame = false;
        startRoutine(EveryFrame('n', 1, startOut));
        startRoutine(Scaled('z', 0, startOut));
    }
    bool startFromFrame = false;
    std::vector<std::string>* startOut = nullptr;
    // Starts another routine from inside a resume: it runs to its first wait at once, then waits.
    Routine Spawner(std::vector<std::string>* out) {
        co_await nextFrame();
        startRoutine(EveryFrame('s', 1, out));
        out->push_back("spawned@" + std::to_string(runtime().clock().frameCount()));
    }
};

}  // namespace

void test::registerFrameOrderTestTypes() {
    registerComponent<LookBase>("LookBase");
    registerComponent<LookDerived, LookBase>("LookDerived");
    registerComponent<LookOther>("LookOther");
    registerComponent<FrameActor>("FrameActor");
    registerComponent<Sequencer>("Sequencer");
}

namespace {

class FrameOrder : public ::testing::Test {
protected:
    void SetUp() override {
        test::registerTestTypes();
        Log::get().setEcho(false);
    }
    test::LiveRuntime live;
};

// The type numbers must say what the classes say: a type registered under the wrong base would make
// look-ups miss components a cast finds, or find ones it does not.
TEST_F(FrameOrder, EveryRegisteredTypeIsWhatItsClassIs) {
    const auto& types = TypeRegistry::get().componentTypes();
    int made = 0;
    for (const auto& made_type : types) {
        if (!made_type->create) continue;
        std::unique_ptr<Component> c = made_type->create();
        ++made;
        for (const auto& other : types)
            EXPECT_EQ(made_type->isA(*other), other->isInstance(c.get()))
                << made_type->name << " against " << other->name;
    }
    EXPECT_GT(made, 50);  // the game's own types are all in the registry
}

TEST_F(FrameOrder, LookupsFindTheFirstMatchInComponentOrder) {
    SceneObject& parent = live.object("Parent");
    auto& other = parent.addComponent<LookOther>();
    auto& derived = parent.addComponent<LookDerived>();
    auto& base = parent.addComponent<LookBase>();
    SceneObject& child = live.object("Child", &parent);
    auto& childBase = child.addComponent<LookBase>();
    SceneObject& hidden = live.object("Hidden", &parent);
    auto& hiddenDerived = hidden.addComponent<LookDerived>();
    hidden.setActive(false);

    EXPECT_EQ(parent.getComponent<LookBase>(), &derived);  // a derived type matches its base
    EXPECT_EQ(parent.getComponent<LookDerived>(), &derived);
    EXPECT_EQ(parent.getComponent<Component>(), &other);
    EXPECT_EQ(parent.getComponent<Pulsing>(), &other);     // not a component type: found by its class
    EXPECT_EQ(parent.getComponent<FrameActor>(), nullptr);
    EXPECT_EQ(child.getComponent<LookDerived>(), nullptr);
    EXPECT_EQ(child.getComponentInParent<LookDerived>(), &derived);
    EXPECT_EQ(child.getComponentInParent<LookBase>(), &childBase);
    EXPECT_EQ(child.getComponentInParent<Pulsing>(), &other);
    EXPECT_EQ(base.getComponent<LookDerived>(), &derived);

    struct Case {
        bool includeInactive;
        std::vector<LookBase*> expected;
    };
    for (const Case& k : {Case{false, {&derived, &base, &childBase}},
                          Case{true, {&derived, &base, &childBase, &hiddenDerived}}}) {
        std::vector<LookBase*> found;
        parent.getComponentsInChildren(found, k.includeInactive);
        EXPECT_EQ(found, k.expected) << "includeInactive " << k.includeInactive;
    }
    std::vector<Pulsing*> pulsing;
    parent.getComponentsInChildren(pulsing, true);
    EXPECT_EQ(pulsing, std::vector<Pulsing*>{&other});
}

// The frame's list is walked without checks while nothing changed; a callback that disables,
// deactivates or destroys a component later in the list must still keep it from being called.
TEST_F(FrameOrder, ChangeMadeByAnEarlierCallbackIsSeenByLaterEntries) {
    using Action = FrameActor::Action;
    struct Case {
        Action action;
        int victimFramesInThatFrame;
    };
    for (const Case& k : {Case{Action::Nothing, 1}, Case{Action::Disable, 0}, Case{Action::Deactivate, 0},
                          Case{Action::DestroyNow, 0}, Case{Action::DestroyLater, 1},
                          Case{Action::DisableAndReenable, 1}}) {
        SceneObject& first = live.object("First");
        auto& actor = first.addComponent<FrameActor>();
        SceneObject& second = live.object("Second");
        auto& victim = second.addComponent<FrameActor>();
        int victimFrames = 0;
        victim.counter = &victimFrames;
        live.frames(2);
        ASSERT_EQ(victimFrames, 2);
        actor.victim = &victim;
        actor.action = k.action;
        Ref<FrameActor> watched = &victim;
        live.frames(1);
        EXPECT_EQ(victimFrames - 2, k.victimFramesInThatFrame) << "action " << static_cast<int>(k.action);
        EXPECT_EQ(actor.frames, 3);
        live.runtime.destroyImmediate(first);
        if (watched) live.runtime.destroyImmediate(watched->object());
        live.frames(1);
    }
}

TEST_F(FrameOrder, RoutinesDueInOneFrameResumeInStartOrder) {
    SceneObject& o = live.object("Sequencer");
    auto& seq = o.addComponent<Sequencer>();
    live.frames(1);
    std::vector<std::string> out;
    const uint64_t start = live.clock().frameCount();
    // Started late-first: the real and scaled waits end in the same frame, after the per-frame ones.
    seq.startRoutine(seq.Real('r', 3.0 / 60, &out));
    seq.startRoutine(seq.EveryFrame('f', 4, &out));
    seq.startRoutine(seq.Scaled('a', 3.0 / 60, &out));
    seq.startRoutine(seq.Scaled('b', 1.0 / 60, &out));
    seq.startRoutine(seq.Spawner(&out));
    live.frames(5);
    auto at = [&](const char* name, uint64_t frame) { return std::string(name) + "@" + std::to_string(start + frame); };
    const std::vector<std::string> expected = {
        at("f", 1), at("b", 1), at("spawned", 1),  // the spawned routine waits for frame 2
        at("f", 2), at("s", 2),
        at("r", 3), at("f", 3), at("a", 3),
        at("f", 4)};
    EXPECT_EQ(out, expected);
}

TEST_F(FrameOrder, RoutinesStartedInAFrameFirstResumeInTheNext) {
    SceneObject& o = live.object("Sequencer");
    auto& seq = o.addComponent<Sequencer>();
    live.frames(1);
    std::vector<std::string> out;
    seq.startOut = &out;
    seq.startFromFrame = true;
    const uint64_t start = live.clock().frameCount();
    live.frames(1);
    EXPECT_TRUE(out.empty()) << out.front();  // neither a next-frame wait nor a wait of no time ends at once
    live.frames(1);
    const std::vector<std::string> expected = {"n@" + std::to_string(start + 2), "z@" + std::to_string(start + 2)};
    EXPECT_EQ(out, expected);
}

TEST_F(FrameOrder, StoppedRoutinesNeverResumeEvenWhenTheirSlotsAreReused) {
    SceneObject& o = live.object("Sequencer");
    auto& seq = o.addComponent<Sequencer>();
    live.frames(1);
    std::vector<std::string> out;
    // Far more stopped long waits than live ones, so the timed waits are swept while the short one waits.
    for (int i = 0; i < 300; ++i) seq.startRoutine(seq.Scaled('x', 100, &out));
    seq.stopAllRoutines();
    seq.startRoutine(seq.Scaled('t', 2.0 / 60, &out));
    seq.startRoutine(seq.EveryFrame('f', 1, &out));
    for (int i = 0; i < 300; ++i) seq.startRoutine(seq.Scaled('y', 1.0 / 60, &out));
    o.setActive(false);  // stops every one of them
    o.setActive(true);
    seq.startRoutine(seq.Scaled('t', 2.0 / 60, &out));
    live.frames(4);
    EXPECT_EQ(out.size(), 1u);
    EXPECT_EQ(out.front().front(), 't');
}

TEST(ComponentMemory, BlocksAreDistinctAndAligned) {
    for (std::size_t size : {1u, 8u, 16u, 17u, 48u, 100u, 1024u, 1025u, 5000u}) {
        std::vector<void*> blocks;
        for (int i = 0; i < 3000; ++i) {  // past one chunk for every size class
            void* b = component_memory::allocate(size);
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(b) % alignof(std::max_align_t), 0u) << size;
            std::memset(b, i & 0xff, size);
            blocks.push_back(b);
        }
        for (int i = 0; i < 3000; ++i) {
            auto* bytes = static_cast<unsigned char*>(blocks[static_cast<size_t>(i)]);
            ASSERT_EQ(bytes[0], i & 0xff) << size;  // no block overlaps another
            ASSERT_EQ(bytes[size - 1], i & 0xff) << size;
        }
        EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), blocks.size()) << size;
        for (void* b : blocks) component_memory::release(b, size);
    }
}

}  // namespace
}  // namespace th

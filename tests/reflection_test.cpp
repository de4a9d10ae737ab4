// The registry as callers see it: fields, properties, operations by name, and naming the field
// behind a missing reference.
#include <gtest/gtest.h>

#include "platform/core/guard.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "tests/test_support.h"

namespace th {
namespace {

// Gives one component plain, record, static and property members, then reaches them by name and
// address through the reflection registry. The registration function ties names to members, and
// the fixture registers the types before it builds a scene with a single Gearbox in it. The tests
// call operations, set values through field descriptors, and run frames until a callback fails on
// an empty reference. They read the outcome from the component itself and from the log lines added
// after a saved serial.
enum class Gear : int32_t { Low = 1, High = 2 };

struct Slot {
    Ref<SceneObject> item;
};

class Gearbox : public Component {
public:
    std::vector<Slot> slots;
    Ref<Gearbox> partner;
    static Ref<Gearbox> instance;
    Gear gear = Gear::Low;
    int32_t shifts = 0;
    float last = 0;
    std::string word;
    int32_t frames = 0;

    void Shift(Gear g) {
        gear = g;
        ++shifts;
    }
    void Mixed(std::string w, float f) {
        word = std::move(w);
        last = f;
    }
    float level() const { return last; }
    // The clamp sets this apart from a raw write to last: -5 comes out as 0.
    void setLevel(float v) { last = v < 0 ? 0 : v; }
    void onFrame() override {
        ++frames;
        // The first frame only counts. The second reads slots[1], which SetUp leaves empty, so the
        // dereference fails after frames has already gone up.
        if (frames > 1) (void)slots.at(1).item->name();
    }
};
Ref<Gearbox> Gearbox::instance;

}  // namespace

void test::registerReflectionTestTypes() {
    // These names reappear in the expected messages, so renaming one changes the log text the
    // tests compare.
    registerEnum<Gear>("Gear", {{"Low", 1}, {"High", 2}});
    registerRecord<Slot>("Slot").field("item", &Slot::item);
    registerComponent<Gearbox>("Gearbox")
        .field("slots", &Gearbox::slots)
        .field("partner", &Gearbox::partner)
        .staticField("instance", &Gearbox::instance)
        .field("gear", &Gearbox::gear)
        .property<float>("level", &Gearbox::level, &Gearbox::setLevel)
        .op("Shift", &Gearbox::Shift)
        .op("Mixed", &Gearbox::Mixed);
}

namespace {

class Reflection : public ::testing::Test {
protected:
    void SetUp() override {
        test::registerTestTypes();
        Log::get().setEcho(false);
        auto scene = std::make_unique<Scene>("R");
        SceneObject& o = scene->create("Box");
        box = &o.addComponent<Gearbox>();
        box->slots.resize(2);
        box->slots[0].item = &scene->create("Item");
        // Moving the pointer hands over ownership but leaves the scene where it is, so box still
        // points at the live component.
        runtime.replaceScene(std::move(scene));
    }
    Runtime runtime;
    Gearbox* box = nullptr;
};

TEST_F(Reflection, OperationsAreCalledByNameWithCoercedArguments) {
    EXPECT_TRUE(callOperation(*box, "Shift", {std::string("High")}));
    EXPECT_EQ(box->gear, Gear::High);
    EXPECT_TRUE(callOperation(*box, "Shift", {int32_t{1}}));
    EXPECT_EQ(box->gear, Gear::Low);
    EXPECT_TRUE(callOperation(*box, "Mixed", {std::string("go"), int32_t{3}}));  // an integer for a float
    EXPECT_EQ(box->word, "go");
    EXPECT_FLOAT_EQ(box->last, 3);
    size_t mark = Log::get().nextSerial();
    // Three refusals: an unknown enum name, a missing argument and an unknown operation. Each
    // returns false and logs one line, and shifts stays at the 2 reached by the good calls.
    EXPECT_FALSE(callOperation(*box, "Shift", {std::string("Reverse")}));
    EXPECT_FALSE(callOperation(*box, "Mixed", {std::string("go")}));
    EXPECT_FALSE(callOperation(*box, "Fly", {}));
    EXPECT_EQ(box->shifts, 2);
    auto lines = Log::get().since(mark);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "Gearbox.Shift: \"Reverse\" is not a value of Gear");
    EXPECT_EQ(lines[1].text, "Gearbox.Mixed(string, float) takes 2 arguments, given 1");
    EXPECT_EQ(lines[2].text, "Gearbox has no operation Fly");
}

TEST_F(Reflection, PropertiesAndEnabledGoThroughTheirSetters) {
    const ComponentType& t = box->type();
    const FieldDesc* level = t.findField("level");
    ASSERT_TRUE(level && level->isProperty());
    float v = -5;
    level->set(box, &v);
    EXPECT_EQ(box->last, 0);
    const FieldDesc* enabled = t.findField("enabled");  // every component has it
    ASSERT_TRUE(enabled);
    bool off = false;
    enabled->set(box, &off);
    EXPECT_FALSE(box->enabled());
}

TEST_F(Reflection, MissingReferenceIsReportedWithTheFieldThatHeldIt) {
    runtime.frame();
    size_t mark = Log::get().nextSerial();
    runtime.frame();  // slots[1].item is empty
    auto lines = Log::get().since(mark);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "missing reference in Gearbox.onFrame on \"Box\": Gearbox.slots[1].item is empty");
    EXPECT_EQ(box->frames, 2);
    // The static lies outside the component object, yet its address still resolves to a name.
    EXPECT_EQ(describeFieldAt(*box, &Gearbox::instance), "Gearbox.instance");
    EXPECT_EQ(describeFieldAt(*box, &box->partner), "Gearbox.partner");
}

TEST_F(Reflection, StaticInstanceOfADestroyedSceneReadsAsEmpty) {
    Gearbox::instance = box;
    EXPECT_TRUE(Gearbox::instance);
    // Replacing the scene destroys Box, so instance must turn false by itself, and box must not be
    // followed from here on.
    runtime.replaceScene(std::make_unique<Scene>("Next"));
    EXPECT_FALSE(Gearbox::instance);
    EXPECT_THROW(Gearbox::instance->Shift(Gear::High), MissingReference);
}

}  // namespace
}  // namespace th

// UI controls: slider range and value events, toggles, fill and alpha limits, the names scripts and
// scene files reach the platform components by, and presses by the pointer, fingers and the focus.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_focus.h"
#include "platform/ui/ui_hit_test.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text_label.h"
#include "platform/ui/ui_fade_group.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_slider.h"
#include "platform/ui/ui_toggle.h"
#include "tests/test_support.h"

namespace th {
namespace {

// Receives control events through bindings, as a settings menu would.
class ValueProbe : public Component {
public:
    void TakeFloat(float v) { floats.push_back(v); }
    void TakeBool(bool v) { bools.push_back(v); }
    void Tap() { ++taps; }
    // Needs `clearing` set beforehand. Bound to that same event, it empties the list while a press
    // is still going through it.
    void ClearBindings() { clearing->bindings.clear(); }
    std::vector<float> floats;
    std::vector<bool> bools;
    int taps = 0;
    // Not owned. It stays null except in the test that points it at a button's onClick before
    // binding ClearBindings.
    Event* clearing = nullptr;
};

}  // namespace

// Bindings find the component and its operation by these strings, so they must match what bindTo
// and the tests spell out. The anonymous namespace is closed around this function because it is a
// member of `test`, called from outside this one.
void test::registerUiComponentsTestTypes() {
    registerComponent<ValueProbe>("ValueProbe")
        .op("TakeFloat", &ValueProbe::TakeFloat)
        .op("TakeBool", &ValueProbe::TakeBool)
        .op("Tap", &ValueProbe::Tap)
        .op("ClearBindings", &ValueProbe::ClearBindings);
}

namespace {

class UiControls : public ::testing::Test {
protected:
    // Runs before each test, so the probe starts with empty lists and zero taps. It sits in the
    // running scene, apart from the controls the tests create.
    void SetUp() override {
        probeObject = &live.object("Probe");
        probe = &probeObject->addComponent<ValueProbe>();
    }
    // Names the object, the component and the operation instead of holding a pointer to the probe.
    // The component is looked for when the event fires.
    Binding bindTo(const std::string& operation) { return Binding{probeObject, "ValueProbe", operation, {}}; }

    test::LiveRuntime live;
    // Both pointers are borrowed from `live`. After a test destroys probeObject at once, neither
    // may be followed again.
    SceneObject* probeObject = nullptr;
    ValueProbe* probe = nullptr;
};

// The steps share one slider and build on each other: each starts from the value the previous one
// left, so moving or removing a row changes what the later rows should expect.
TEST_F(UiControls, SliderClampsRoundsAndReportsOnlyRealChanges) {
    Slider& slider = live.object("Volume").addComponent<Slider>();
    slider.onValueChanged.bindings.push_back(bindTo("TakeFloat"));
    slider.setMaxValue(10);
    ASSERT_TRUE(probe->floats.empty());  // the value 0 is still within the new range

    struct Step {
        const char* what;
        std::function<void()> act;
        float value;
        // Empty means the step must raise no event at all, which is different from reporting the
        // old value again.
        std::optional<float> reported;
    };
    // The comparison is made on the value after clamping and rounding: 12 becomes 10 and is
    // reported, then 30 also becomes 10 and is silent. 6.5 must give 7, so halves do not go to the
    // even number. In the last step the minimum 6 lies above the maximum 5, and the minimum wins.
    const Step steps[] = {
        {"inside the range", [&] { slider.setValue(4.5f); }, 4.5f, 4.5f},
        {"the same again", [&] { slider.setValue(4.5f); }, 4.5f, std::nullopt},
        {"above the range", [&] { slider.setValue(12); }, 10, 10.0f},
        {"further above", [&] { slider.setValue(30); }, 10, std::nullopt},
        {"below the range", [&] { slider.setValue(-3); }, 0, 0.0f},
        {"not a number", [&] { slider.setValue(std::numeric_limits<float>::quiet_NaN()); }, 0, std::nullopt},
        {"a fraction", [&] { slider.setValue(2.4f); }, 2.4f, 2.4f},
        {"whole numbers round it", [&] { slider.setWholeNumbers(true); }, 2, 2.0f},
        {"rounds to the same", [&] { slider.setValue(1.6f); }, 2, std::nullopt},
        {"rounds up", [&] { slider.setValue(6.5f); }, 7, 7.0f},
        {"a smaller range pulls it in", [&] { slider.setMaxValue(5); }, 5, 5.0f},
        {"a raised minimum pushes it up", [&] { slider.setMinValue(5); }, 5, std::nullopt},
        {"raised further", [&] { slider.setMinValue(6); }, 6, 6.0f},
    };
    for (const Step& s : steps) {
        probe->floats.clear();
        s.act();
        EXPECT_FLOAT_EQ(slider.value(), s.value) << s.what;
        // The size is asserted before the first element is read, so a missing event ends the test
        // instead of reading past an empty list. Exactly one event is allowed per step.
        if (s.reported) {
            ASSERT_EQ(probe->floats.size(), 1u) << s.what;
            EXPECT_FLOAT_EQ(probe->floats[0], *s.reported) << s.what;
        } else {
            EXPECT_TRUE(probe->floats.empty()) << s.what;
        }
    }
}

TEST_F(UiControls, SliderValueSetByNameIsClampedAndReported) {
    // Scripts and scene files go through the registered property, not the C++ setter.
    Slider& slider = live.object("Volume").addComponent<Slider>();
    slider.onValueChanged.bindings.push_back(bindTo("TakeFloat"));
    // The lookup by name can give null and a field may have no setter, so both are asserted before
    // the call through them.
    const FieldDesc* value = slider.type().findField("value");
    ASSERT_NE(value, nullptr);
    ASSERT_TRUE(value->set);
    float wanted = 3;
    // The value travels by address, so `wanted` has to be of the field's own type, float here.
    value->set(static_cast<Component*>(&slider), &wanted);
    float read = -1;
    value->get(static_cast<Component*>(&slider), &read);
    // A new slider runs from 0 to 1, so the 3 is cut to 1. Both the value read back and the single
    // event must show the 1, not the 3 that was passed in.
    EXPECT_FLOAT_EQ(read, 1);
    EXPECT_EQ(probe->floats, std::vector<float>{1});
}

TEST_F(UiControls, ControlsAreSilentWhileTheirSceneIsBeingBuilt) {
    // The scene is held here and not yet given to the runtime, which is what keeps its controls
    // quiet although their bindings are already in place.
    auto scene = std::make_unique<Scene>("Menu");
    Slider& slider = scene->create("Volume").addComponent<Slider>();
    Toggle& toggle = scene->create("Mute").addComponent<Toggle>();
    slider.onValueChanged.bindings.push_back(bindTo("TakeFloat"));
    toggle.onValueChanged.bindings.push_back(bindTo("TakeBool"));
    // The maximum is still 1 at this point. Clamping now would lose the 7 for good, and raising
    // the maximum to 10 on the next line could not bring it back.
    slider.setValue(7);  // a scene file may give the value before the range
    slider.setMaxValue(10);
    toggle.setIsOn(true);
    EXPECT_TRUE(probe->floats.empty());
    EXPECT_TRUE(probe->bools.empty());
    EXPECT_FLOAT_EQ(slider.value(), 7);
    EXPECT_TRUE(toggle.isOn());

    // Once the scene runs they report. The probe lives on in the survivors.
    live.runtime.markSurvivor(*probeObject);
    // Ownership of the scene moves to the runtime, but its objects stay where they are, so
    // `slider` and `toggle` remain usable. Without the mark on the line before, the probe would go
    // with the old scene.
    live.runtime.replaceScene(std::move(scene));
    slider.setValue(2.5f);
    toggle.setIsOn(false);
    // One entry in each list also shows that the changes made during building are not delivered
    // late.
    EXPECT_EQ(probe->floats, std::vector<float>{2.5f});
    EXPECT_EQ(probe->bools, std::vector<bool>{false});
}

TEST_F(UiControls, ToggleReportsItsStateWhenItFlips) {
    SceneObject& o = live.object("Mute");
    Toggle& toggle = o.addComponent<Toggle>();
    toggle.onValueChanged.bindings.push_back(bindTo("TakeBool"));
    toggle.setIsOn(false);  // already off
    toggle.setIsOn(true);
    toggle.setIsOn(true);
    // Flips the toggle from on to off and returns true because the press was taken. This is the
    // `false` in the expected list.
    EXPECT_TRUE(toggle.press());
    toggle.interactable = false;
    EXPECT_FALSE(toggle.press());
    toggle.interactable = true;
    // Interactable is true again here, so the refusal that follows comes from the inactive object
    // alone.
    o.setActive(false);
    EXPECT_FALSE(toggle.press());
    EXPECT_EQ(probe->bools, (std::vector<bool>{true, false}));
    EXPECT_FALSE(toggle.isOn());
}

TEST_F(UiControls, BindingMadeInCodeFollowsItsTargetObject) {
    SceneObject& other = live.object("Other");
    Button& button = live.object("Play").addComponent<Button>();
    button.onClick.bindings.push_back(Binding{&other, "ValueProbe", "Tap", {}});
    // Remembers where the log stands, so that errorsSince returns just the errors this test causes
    // and not those of earlier tests.
    size_t mark = Log::get().nextSerial();
    // Other has no ValueProbe at this moment, so the press logs the first expected error. The
    // failed lookup must not be remembered, or the press after addComponent would miss too.
    button.press();  // nothing to call yet; looked for again at the next press
    ValueProbe& late = other.addComponent<ValueProbe>();
    button.press();
    EXPECT_EQ(late.taps, 1);

    // Changing the target in place must take effect at the next press: any component found for the
    // old target has to be dropped. `late` therefore stays at 1 while the probe gets its first
    // tap.
    button.onClick.bindings[0].target = probeObject;
    button.press();
    EXPECT_EQ(probe->taps, 1);
    EXPECT_EQ(late.taps, 1);

    // The binding still names the destroyed object. The press has to notice that and log it, not
    // reach into freed memory.
    live.runtime.destroyImmediate(*probeObject);
    button.press();
    // Four presses, two errors: the two that found their component log nothing.
    EXPECT_EQ(test::errorsSince(mark), (std::vector<std::string>{"binding to ValueProbe.Tap: no ValueProbe on Other",
                                                                  "binding to ValueProbe.Tap: its target object is gone"}));
}

// A menu's button bound by path to a controller that survives scene loads: the menu's own copy gives
// way (destroyed at the end of the frame), and the button reaches the survivor at that path.
TEST_F(UiControls, BindingByPathFollowsTheObjectThatTakesItsPlace) {
    SceneObject& survivor = live.object("Controller");
    ValueProbe& kept = survivor.addComponent<ValueProbe>();
    live.runtime.markSurvivor(survivor);
    SceneObject& copy = live.object("Controller");
    ValueProbe& leaving = copy.addComponent<ValueProbe>();
    // With both objects marked, being a survivor does not tell them apart. What decides later is
    // that the copy is being destroyed.
    live.runtime.markSurvivor(copy);  // as a surviving controller does before it sees it is a copy
    Button& button = live.object("Play").addComponent<Button>();
    // The last value is the path used to find a replacement. The direct target comes first for as
    // long as it is alive.
    button.onClick.bindings.push_back(Binding{&copy, "ValueProbe", "Tap", {}, "Controller"});
    button.press();
    EXPECT_EQ(leaving.taps, 1) << "a live target is called as bound";
    // Only schedules the removal, so the copy still exists during the next press and is removed by
    // the frame after it. The two presses cover both states.
    live.runtime.destroy(copy);
    button.press();  // on its way out: the survivor is called
    live.frames(1);
    button.press();  // gone
    // Two taps: one while the copy was on its way out and one after it was gone. The first press
    // went to the copy.
    EXPECT_EQ(kept.taps, 2);
    // Without a path there is nothing to follow.
    Button& unnamed = live.object("Other").addComponent<Button>();
    unnamed.onClick.bindings.push_back(Binding{probeObject, "ValueProbe", "Tap", {}});
    live.runtime.destroyImmediate(*probeObject);
    const size_t mark = Log::get().nextSerial();
    unnamed.press();
    EXPECT_EQ(test::errorsSince(mark), (std::vector<std::string>{"binding to ValueProbe.Tap: its target object is gone"}));
}

// The first binding empties the very list being run, so a loop working directly on that list would
// be left with invalid iterators. The five taps queued behind it must still arrive.
TEST_F(UiControls, PressRunsEveryBindingItHadWhenOneOfThemClearsThem) {
    Button& button = live.object("Play").addComponent<Button>();
    probe->clearing = &button.onClick;
    button.onClick.bindings.push_back(bindTo("ClearBindings"));
    for (int i = 0; i < 5; ++i) button.onClick.bindings.push_back(bindTo("Tap"));
    EXPECT_TRUE(button.press());
    EXPECT_EQ(probe->taps, 5);
    EXPECT_TRUE(button.onClick.bindings.empty());
    // With no bindings left the press is still taken and returns true, so the result says the
    // button accepted it, not that something was called.
    EXPECT_TRUE(button.press());
    EXPECT_EQ(probe->taps, 5);
}

TEST_F(UiControls, FillAmountAndAlphaStayBetweenZeroAndOne) {
    Image& image = live.object("Bar").addComponent<Image>();
    FadeGroup& group = live.object("Panel").addComponent<FadeGroup>();
    // The limits themselves pass unchanged. NaN needs its own row because all ordered comparisons
    // with it are false, so a plain comparison against 0 and 1 can let it through; it has to end
    // as 0.
    const std::pair<float, float> cases[] = {
        {0.25f, 0.25f}, {-0.5f, 0}, {1.5f, 1}, {1, 1}, {0, 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (auto [given, kept] : cases) {
        image.setFillAmount(given);
        group.setAlpha(given);
        EXPECT_FLOAT_EQ(image.fillAmount(), kept) << given;
        EXPECT_FLOAT_EQ(group.alpha(), kept) << given;
    }
}

// Scene files and scripts name these members; a misspelt registration breaks them silently.
TEST(PlatformTypeNames, EveryMemberIsRegisteredUnderItsName) {
    // Fills the registry the lookups below read.
    test::registerTestTypes();
    struct Members {
        const char* type;
        std::vector<const char*> fields;
        std::vector<const char*> ops;
    };
    const Members table[] = {
        {"TextLabel", {"text", "fontSize", "color"}, {}},
        {"Button", {"interactable", "onClick", "enabled"}, {"press"}},
        {"Image", {"color", "fillAmount", "sprite"}, {}},
        {"Slider", {"minValue", "maxValue", "wholeNumbers", "value", "onValueChanged"}, {}},
        {"Toggle", {"isOn", "onValueChanged", "interactable"}, {"press"}},
        {"FadeGroup", {"alpha", "interactable", "blocksRaycasts"}, {}},
        {"UiRect", {"anchoredPosition", "size", "anchorMin", "anchorMax", "pivot"}, {}},
        {"AudioSource",
         {"clip", "loop", "volume", "pitch", "playOnAwake", "mixerGroup", "isPlaying", "time", "playCount"},
         {"Play", "Stop", "Pause", "UnPause"}},
        {"AudioMixer", {"parameters"}, {"SetFloat", "ClearFloat"}},
        {"Animator", {"enabled", "states", "transitions", "defaultState", "currentState", "stateTime"},
         {"SetBool", "Play"}},
        {"Light", {"kind", "color", "intensity", "range", "enabled"}, {}},
        {"ParticleEmitter", {"loop", "emissionRate", "lifetime", "duration", "isPlaying", "particleCount"},
         {"Play", "Stop"}},
        {"SkyMaterial", {"tint", "exposure"}, {"SetFloat"}},
        {"MeshRenderer", {"shape", "color", "emissionColor", "textureOffset"}, {"SetFloat"}},
        {"SpriteRenderer", {"sprite", "color"}, {}},
        {"VehicleController",
         {"speed", "engineRunning", "throttleInput", "brakeInput", "steerInput", "maxSpeed"},
         {"SetSpeed", "KillEngine", "StartEngine", "ResetCar"}},
        {"VehicleCamera", {"target", "view", "distance", "height", "lookHeight"}, {"SetView", "ChangeToCinematic", "ChangeToChase"}},
        {"VehicleSettings", {"mobileController"}, {}},
        {"ScreenDropEffect", {"duration", "isPlaying", "playCount"}, {"Play"}},
    };
    for (const Members& m : table) {
        const ComponentType* type = TypeRegistry::get().find(m.type);
        // Asserted, not merely expected, because the lines below follow the pointer.
        ASSERT_NE(type, nullptr) << m.type;
        EXPECT_TRUE(type->create) << m.type << " cannot be made by a scene file";
        for (const char* f : m.fields) EXPECT_NE(type->findField(f), nullptr) << m.type << "." << f;
        for (const char* o : m.ops) EXPECT_NE(type->findOp(o), nullptr) << m.type << "." << o;
    }
    // These types take values under names chosen by the content, through SetFloat or SetBool, so
    // each must also say who owns those names.
    for (const char* named : {"AudioMixer", "Animator", "SkyMaterial", "MeshRenderer"})
        EXPECT_NE(TypeRegistry::get().find(named)->namedValuesOwner(), nullptr) << named;
    EXPECT_TRUE(TypeRegistry::get().find("VehicleSettings")->findField("mobileController")->isStatic);
}

// ----- presses through the drawn UI -----

// A 1000 x 500 screen. Positions are given in window pixels (y down), as the pointer reports them.
class UiPresses : public UiControls {
protected:
    void SetUp() override {
        // The base goes first: it makes the probe that bindTo needs for every button.
        UiControls::SetUp();
        live.runtime.setScreenSize({1000, 500});
        canvas = &live.object("Canvas");
    }
    // An element centred on the window pixel `at`.
    SceneObject& element(const std::string& name, Vec2 at, Vec2 size = {100, 50}, SceneObject* parent = nullptr) {
        SceneObject& o = live.object(name, parent ? parent : canvas);
        auto& rect = o.addComponent<UiRect>();
        // Both anchors sit on the lower left corner, so the position below counts from there and
        // the size is taken as given, not stretched with the canvas.
        rect.anchorMin = rect.anchorMax = {0, 0};
        rect.size = size;
        // Turns window pixels, y down, into canvas units, y up: a pixel at {200, 100} on the 500
        // high screen becomes {200, 400}.
        rect.anchoredPosition = {at.x, 500 - at.y};
        return o;
    }
    Button& button(const std::string& name, Vec2 at, SceneObject* parent = nullptr) {
        SceneObject& o = element(name, at, {100, 50}, parent);
        o.addComponent<Image>();
        Button& b = o.addComponent<Button>();
        // All buttons tap the same probe, so the counter tells how many clicks were made but not
        // which button made them.
        b.onClick.bindings.push_back(bindTo("Tap"));
        return b;
    }
    // A full-screen panel drawn over what came before it.
    SceneObject& panel(const std::string& name) {
        SceneObject& o = live.object(name, canvas);
        auto& rect = o.addComponent<UiRect>();
        rect.anchorMin = {0, 0};
        rect.anchorMax = {1, 1};
        rect.size = {0, 0};
        return o;
    }
    void click(Vec2 down, Vec2 up) {
        Input& input = live.runtime.input();
        // All four events arrive before a single frame runs, so a click shorter than a frame must
        // not be lost, and the order of press, movement and release must be kept.
        input.pointerMove(down);
        input.pointerDown(down);
        input.pointerMove(up);
        input.pointerUp(up);
        live.frames(1);
    }
    SceneObject* canvas = nullptr;
};

TEST_F(UiPresses, AClickIsAPressAndAReleaseOnTheSameButton) {
    Button& play = button("Play", {200, 100});
    button("Quit", {600, 100});
    // Runs a frame before any input, so the new elements have been through one update when the
    // pointer arrives.
    live.frames(1);
    // Each button is 100 x 50 about its centre, so Play covers x 150 to 250 and y 75 to 125. The
    // second row presses and releases near opposite corners of it.
    const std::tuple<Vec2, Vec2, int> cases[] = {
        {{200, 100}, {200, 100}, 1},  // pressed and released on it
        {{160, 80}, {240, 120}, 1},   // anywhere inside
        {{200, 100}, {400, 100}, 0},  // slid off: no click, as on a phone
        {{400, 100}, {200, 100}, 0},  // slid on: no click
        {{200, 100}, {600, 100}, 0},  // released on another button: neither
        {{200, 300}, {200, 300}, 0},  // beside every button
    };
    for (auto [down, up, taps] : cases) {
        probe->taps = 0;
        click(down, up);
        EXPECT_EQ(probe->taps, taps) << down.x << "," << down.y << " -> " << up.x << "," << up.y;
    }
    // Slid off and back before the release still clicks.
    probe->taps = 0;
    Input& input = live.runtime.input();
    input.pointerDown({200, 100});
    input.pointerMove({400, 100});
    live.frames(1);
    // The press is still held by Play even though it is not shown as pressed. That memory is what
    // lets the pointer come back and click.
    EXPECT_TRUE(live.runtime.uiPointer().anyPressed());
    EXPECT_FALSE(live.runtime.uiPointer().pressing(play));  // not drawn pressed while off it
    input.pointerMove({200, 100});
    input.pointerUp({200, 100});
    live.frames(1);
    EXPECT_EQ(probe->taps, 1);
}

TEST_F(UiPresses, WhatIsDrawnOverAButtonDecidesWhetherItTakesThePress) {
    enum Cover { None, OpaquePanel, SeeThroughPanel, PassThroughGroup, RefusingGroup, Label, Hidden, NotInteractable };
    // The number is the taps expected from one click at Play's centre. Half transparent black
    // still blocks, fully transparent does not, and text lets the press through.
    const std::pair<Cover, int> cases[] = {{None, 1},           {OpaquePanel, 0},   {SeeThroughPanel, 1}, {PassThroughGroup, 1},
                                           {RefusingGroup, 0},  {Label, 1},         {Hidden, 0},          {NotInteractable, 0}};
    for (auto [cover, taps] : cases) {
        test::LiveRuntime fresh;  // each case on a screen of its own
        fresh.runtime.setScreenSize({1000, 500});
        SceneObject& probeHolder = fresh.object("Probe");
        ValueProbe& counter = probeHolder.addComponent<ValueProbe>();
        SceneObject& root = fresh.object("Canvas");
        SceneObject& b = fresh.object("Play", &root);
        auto& rect = b.addComponent<UiRect>();
        rect.anchorMin = rect.anchorMax = {0, 0};
        // Window pixel {200, 100} with y turned up, the point pressed below.
        rect.anchoredPosition = {200, 400};
        rect.size = {100, 50};
        b.addComponent<Image>();
        Button& play = b.addComponent<Button>();
        play.onClick.bindings.push_back(Binding{&probeHolder, "ValueProbe", "Tap", {}});
        SceneObject& over = fresh.object("Over", &root);
        auto& overRect = over.addComponent<UiRect>();
        // Anchors at opposite corners with zero extra size stretch the object over the whole
        // screen. Made after Play under the same parent, it is drawn on top.
        overRect.anchorMin = {0, 0};
        overRect.anchorMax = {1, 1};
        overRect.size = {0, 0};
        switch (cover) {
            case None: break;
            case OpaquePanel: over.addComponent<Image>().color = {0, 0, 0, 0.5f}; break;
            case SeeThroughPanel: over.addComponent<Image>().color = {0, 0, 0, 0}; break;
            case PassThroughGroup:
                over.addComponent<Image>();
                over.addComponent<FadeGroup>().blocksRaycasts = false;
                break;
            // This group goes on the button itself, not on the cover: it makes Play refuse the
            // press, while the empty object above blocks nothing.
            case RefusingGroup: b.addComponent<FadeGroup>().interactable = false; break;
            case Label: over.addComponent<TextLabel>().text = "Level 1"; break;
            case Hidden: b.setActive(false); break;
            case NotInteractable: play.interactable = false; break;
        }
        fresh.frames(1);
        Input& input = fresh.runtime.input();
        input.pointerDown({200, 100});
        input.pointerUp({200, 100});
        fresh.frames(1);
        EXPECT_EQ(counter.taps, taps) << "cover " << cover;
    }
}

TEST_F(UiPresses, EachFingerPressesItsOwnButton) {
    button("Left", {200, 100});
    button("Right", {600, 100});
    live.frames(1);
    Input& input = live.runtime.input();
    input.touchDown(1, {200, 100});
    input.touchDown(2, {600, 100});
    live.frames(1);
    // Only the finger's number is given, so the release must be matched to where finger 2 went
    // down and leave finger 1's press alone.
    input.touchUp(2);  // the second finger clicks first, while the first stays down
    live.frames(1);
    EXPECT_EQ(probe->taps, 1);
    // Still inside Left, which reaches x 250 and y 125, so a small drift of the finger does not
    // cancel the click.
    input.touchMove(1, {210, 105});
    input.touchUp(1);
    live.frames(1);
    EXPECT_EQ(probe->taps, 2);
}

TEST_F(UiPresses, ASliderFollowsThePointerAlongItsTrack) {
    SceneObject& o = element("Music", {500, 250}, {400, 40});
    Slider& slider = o.addComponent<Slider>();
    slider.setMinValue(-80);
    slider.setMaxValue(0);
    live.frames(1);
    Input& input = live.runtime.input();
    input.pointerDown({400, 250});  // a quarter along: x 300 .. 700
    live.frames(1);
    // The track is 400 wide from x 300, so x 400 is (400 - 300) / 400 = 0.25 of the way, and -80 +
    // 0.25 * 80 = -60.
    EXPECT_NEAR(slider.value(), -60, 1e-3);
    // x 900 lies past the end at 700 and y 400 is off the track, yet the drag holds on to the
    // slider and stops at its maximum, 0.
    input.pointerMove({900, 400});  // dragged past its end, off it
    live.frames(1);
    EXPECT_NEAR(slider.value(), 0, 1e-3);
    input.pointerUp({900, 400});
    // x 300 is the start of the track: if the slider still followed the pointer, the value would
    // drop to -80.
    input.pointerMove({300, 250});  // moving without a press changes nothing
    live.frames(1);
    EXPECT_NEAR(slider.value(), 0, 1e-3);
}

TEST_F(UiPresses, TheFocusWalksTheReachableButtonsAndPressesTheOneItIsOn) {
    button("A", {200, 100});
    button("B", {500, 100});
    button("C", {800, 110});
    Button& below = button("D", {480, 300});
    button("Covered", {200, 400});
    // Spans x 50 to 350 and y 325 to 475, hiding the whole of the button made just before it.
    SceneObject& cover = element("Cover", {200, 400}, {300, 150});
    cover.addComponent<Image>();
    live.frames(1);
    UiFocus& focus = live.runtime.uiFocus();
    // Asks again at every call, since the shown button can become null when it is hidden or the
    // pointer is used.
    auto focused = [&] { return focus.shown(live.runtime) ? focus.shown(live.runtime)->object().name() : std::string("none"); };
    EXPECT_EQ(focused(), "none");
    EXPECT_FALSE(focus.confirm(live.runtime));  // shows the focus first, presses nothing
    EXPECT_EQ(focused(), "A");
    EXPECT_EQ(probe->taps, 0);
    // C is 10 pixels lower than B and still counts as to the right. Next and Previous wrap round
    // the reachable buttons, from D to A and back, skipping the covered one.
    const std::pair<FocusMove, const char*> walk[] = {
        {FocusMove::Right, "B"}, {FocusMove::Right, "C"}, {FocusMove::Right, "C"},  // nothing further right
        {FocusMove::Down, "D"},  {FocusMove::Up, "B"},    {FocusMove::Left, "A"},
        {FocusMove::Down, "D"},  // the covered button cannot be reached
        {FocusMove::Next, "A"},  {FocusMove::Previous, "D"},
    };
    for (auto [move, name] : walk) {
        // Returns true even for the move that has nowhere to go and stays on C.
        EXPECT_TRUE(focus.move(live.runtime, move));
        EXPECT_EQ(focused(), name);
    }
    EXPECT_TRUE(focus.confirm(live.runtime));
    EXPECT_EQ(probe->taps, 1);
    // The focused button hidden: the focus goes to the nearest one at the next move.
    below.object().setActive(false);
    // A hidden button is not shown as focused, but its place still matters: moving up from D
    // reaches B, the nearest above it.
    EXPECT_EQ(focused(), "none");
    EXPECT_TRUE(focus.move(live.runtime, FocusMove::Up));
    EXPECT_EQ(focused(), "B");
    // Pointing puts the focus away.
    live.runtime.input().pointerDown({10, 10});
    // The press at {10, 10} hits no button, so any press of the pointer is enough to put the focus
    // away.
    live.frames(1);
    EXPECT_EQ(focused(), "none");
}

}  // namespace
}  // namespace th

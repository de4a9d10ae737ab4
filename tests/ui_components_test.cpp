// UI controls: slider range and value events, toggles, fill and alpha limits, and the names scripts and
// scene files reach the platform components by.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/ui/ui_button.h"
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
    void ClearBindings() { clearing->bindings.clear(); }
    std::vector<float> floats;
    std::vector<bool> bools;
    int taps = 0;
    Event* clearing = nullptr;
};

}  // namespace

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
    void SetUp() override {
        probeObject = &live.object("Probe");
        probe = &probeObject->addComponent<ValueProbe>();
    }
    Binding bindTo(const std::string& operation) { return Binding{probeObject, "ValueProbe", operation, {}}; }

    test::LiveRuntime live;
    SceneObject* probeObject = nullptr;
    ValueProbe* probe = nullptr;
};

TEST_F(UiControls, SliderClampsRoundsAndReportsOnlyRealChanges) {
    Slider& slider = live.object("Volume").addComponent<Slider>();
    slider.onValueChanged.bindings.push_back(bindTo("TakeFloat"));
    slider.setMaxValue(10);
    ASSERT_TRUE(probe->floats.empty());  // the value 0 is still within the new range

    struct Step {
        const char* what;
        std::function<void()> act;
        float value;
        std::optional<float> reported;
    };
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
    const FieldDesc* value = slider.type().findField("value");
    ASSERT_NE(value, nullptr);
    ASSERT_TRUE(value->set);
    float wanted = 3;
    value->set(static_cast<Component*>(&slider), &wanted);
    float read = -1;
    value->get(static_cast<Component*>(&slider), &read);
    EXPECT_FLOAT_EQ(read, 1);
    EXPECT_EQ(probe->floats, std::vector<float>{1});
}

TEST_F(UiControls, ControlsAreSilentWhileTheirSceneIsBeingBuilt) {
    auto scene = std::make_unique<Scene>("Menu");
    Slider& slider = scene->create("Volume").addComponent<Slider>();
    Toggle& toggle = scene->create("Mute").addComponent<Toggle>();
    slider.onValueChanged.bindings.push_back(bindTo("TakeFloat"));
    toggle.onValueChanged.bindings.push_back(bindTo("TakeBool"));
    slider.setValue(7);  // a scene file may give the value before the range
    slider.setMaxValue(10);
    toggle.setIsOn(true);
    EXPECT_TRUE(probe->floats.empty());
    EXPECT_TRUE(probe->bools.empty());
    EXPECT_FLOAT_EQ(slider.value(), 7);
    EXPECT_TRUE(toggle.isOn());

    // Once the scene runs they report. The probe lives on in the survivors.
    live.runtime.markSurvivor(*probeObject);
    live.runtime.replaceScene(std::move(scene));
    slider.setValue(2.5f);
    toggle.setIsOn(false);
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
    EXPECT_TRUE(toggle.press());
    toggle.interactable = false;
    EXPECT_FALSE(toggle.press());
    toggle.interactable = true;
    o.setActive(false);
    EXPECT_FALSE(toggle.press());
    EXPECT_EQ(probe->bools, (std::vector<bool>{true, false}));
    EXPECT_FALSE(toggle.isOn());
}

TEST_F(UiControls, BindingMadeInCodeFollowsItsTargetObject) {
    SceneObject& other = live.object("Other");
    Button& button = live.object("Play").addComponent<Button>();
    button.onClick.bindings.push_back(Binding{&other, "ValueProbe", "Tap", {}});
    size_t mark = Log::get().nextSerial();
    button.press();  // nothing to call yet; looked for again at the next press
    ValueProbe& late = other.addComponent<ValueProbe>();
    button.press();
    EXPECT_EQ(late.taps, 1);

    button.onClick.bindings[0].target = probeObject;
    button.press();
    EXPECT_EQ(probe->taps, 1);
    EXPECT_EQ(late.taps, 1);

    live.runtime.destroyImmediate(*probeObject);
    button.press();
    EXPECT_EQ(test::errorsSince(mark), (std::vector<std::string>{"binding to ValueProbe.Tap: no ValueProbe on Other",
                                                                  "binding to ValueProbe.Tap: its target object is gone"}));
}

TEST_F(UiControls, PressRunsEveryBindingItHadWhenOneOfThemClearsThem) {
    Button& button = live.object("Play").addComponent<Button>();
    probe->clearing = &button.onClick;
    button.onClick.bindings.push_back(bindTo("ClearBindings"));
    for (int i = 0; i < 5; ++i) button.onClick.bindings.push_back(bindTo("Tap"));
    EXPECT_TRUE(button.press());
    EXPECT_EQ(probe->taps, 5);
    EXPECT_TRUE(button.onClick.bindings.empty());
    EXPECT_TRUE(button.press());
    EXPECT_EQ(probe->taps, 5);
}

TEST_F(UiControls, FillAmountAndAlphaStayBetweenZeroAndOne) {
    Image& image = live.object("Bar").addComponent<Image>();
    FadeGroup& group = live.object("Panel").addComponent<FadeGroup>();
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
        ASSERT_NE(type, nullptr) << m.type;
        EXPECT_TRUE(type->create) << m.type << " cannot be made by a scene file";
        for (const char* f : m.fields) EXPECT_NE(type->findField(f), nullptr) << m.type << "." << f;
        for (const char* o : m.ops) EXPECT_NE(type->findOp(o), nullptr) << m.type << "." << o;
    }
    for (const char* named : {"AudioMixer", "Animator", "SkyMaterial", "MeshRenderer"})
        EXPECT_NE(TypeRegistry::get().find(named)->namedValuesOwner(), nullptr) << named;
    EXPECT_TRUE(TypeRegistry::get().find("VehicleSettings")->findField("mobileController")->isStatic);
}

}  // namespace
}  // namespace th

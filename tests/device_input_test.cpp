// The player's devices as the game understands them: the back and pause keys pressing the buttons the
// player can see, the focus by keys and pad, the pad's sticks and triggers, the window losing its
// focus, and the bindings a player sets in their own settings file.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/control_bindings.h"
#include "app/device_input.h"
#include "platform/core/reflection.h"
#include "platform/ui/touch_control.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "test_support.h"

namespace th {
namespace {

// Counts the clicks of the buttons bound to it.
class ClickCounter : public Component {
public:
    void Pause() { ++pauses; }
    void Resume() { ++resumes; }
    void Retry() { ++retries; }
    int pauses = 0, resumes = 0, retries = 0;
};

}  // namespace

void test::registerDeviceInputTestTypes() {
    registerComponent<ClickCounter>("ClickCounter")
        .op("Pause", &ClickCounter::Pause)
        .op("Resume", &ClickCounter::Resume)
        .op("Retry", &ClickCounter::Retry);
}

namespace {

// A 1000 x 500 screen with a level's pause button and the on-screen gas pedal; a pause panel with its
// resume and retry buttons covers them once shown.
class Devices : public ::testing::Test {
protected:
    void SetUp() override {
        live.runtime.setScreenSize({1000, 500});
        SceneObject& counterObject = live.object("Counter");
        counter = &counterObject.addComponent<ClickCounter>();
        pause = &button("Pause", {900, 450}, ButtonShortcut::Pause, "Pause");
        SceneObject& gas = place(live.object("Gas"), {900, 100});
        gas.addComponent<TouchControl>();
        panel = &live.object("PausePanel");
        auto& r = panel->addComponent<UiRect>();
        r.anchorMin = {0, 0};
        r.anchorMax = {1, 1};
        r.size = {0, 0};
        panel->addComponent<Image>().color = {0, 0, 0, 0.6f};
        button("Resume", {500, 300}, ButtonShortcut::Back, "Resume", panel);
        button("Retry", {500, 150}, ButtonShortcut::None, "Retry", panel);
        panel->setActive(false);
        live.frames(1);
    }
    SceneObject& place(SceneObject& o, Vec2 at) {
        auto& r = o.addComponent<UiRect>();
        r.anchorMin = r.anchorMax = {0, 0};
        r.anchoredPosition = at;
        r.size = {120, 60};
        o.addComponent<Image>();
        return o;
    }
    Button& button(const std::string& name, Vec2 at, ButtonShortcut shortcut, const char* op, SceneObject* parent = nullptr) {
        SceneObject& o = place(live.object(name, parent), at);
        Button& b = o.addComponent<Button>();
        b.shortcut = shortcut;
        b.onClick.bindings.push_back(Binding{&counter->object(), "ClickCounter", op, {}});
        return b;
    }
    void press(const std::string& key) {
        devices.keyDown(key);
        devices.keyUp(key);
    }
    void padPress(const std::string& button) {
        devices.padButton(button, true);
        devices.padButton(button, false);
    }

    test::LiveRuntime live;
    DeviceInput devices{live.runtime};
    ClickCounter* counter = nullptr;
    Button* pause = nullptr;
    SceneObject* panel = nullptr;
};

TEST_F(Devices, BackPauseAndFocusLossPressOnlyTheButtonsThePlayerCouldReach) {
    struct Case {
        bool paused;
        const char* action;  // a key, "pad:BUTTON" or "focus lost"
        int pauses, resumes;
    };
    const Case cases[] = {
        {false, "Escape", 1, 0},     {true, "Escape", 0, 1},      // back: pauses a level, resumes a paused one
        {false, "P", 1, 0},          {true, "P", 0, 0},           // the pause key never resumes
        {false, "pad:start", 1, 0},  {true, "pad:start", 0, 1},   // Start toggles
        {false, "pad:b", 1, 0},      {true, "pad:b", 0, 1},       // B is the back key
        {false, "focus lost", 1, 0}, {true, "focus lost", 0, 0},  // the background pauses, never resumes
        {false, "Space", 0, 0},
    };
    for (const Case& c : cases) {
        panel->setActive(c.paused);
        counter->pauses = counter->resumes = 0;
        const std::string action = c.action;
        if (action == "focus lost") devices.focusLost();
        else if (action.starts_with("pad:")) padPress(action.substr(4));
        else press(action);
        EXPECT_EQ(counter->pauses, c.pauses) << action << (c.paused ? " while paused" : " while playing");
        EXPECT_EQ(counter->resumes, c.resumes) << action << (c.paused ? " while paused" : " while playing");
    }
    // The back key stays the game's own Escape while held, from the pad's B too.
    devices.padButton("b", true);
    EXPECT_TRUE(live.runtime.input().held("Escape"));
    devices.padButton("b", false);
    EXPECT_FALSE(live.runtime.input().held("Escape"));
}

TEST_F(Devices, ArrowsDriveWhileDrivingAndWalkTheFocusWhenNot) {
    // Driving (the pedal shown, the game running): the arrows are the truck's, the focus stays away.
    press("Down");
    EXPECT_FALSE(live.runtime.uiFocus().visible());
    // Paused: down walks the panel's buttons, Enter presses the focused one.
    panel->setActive(true);
    live.runtime.clock().setTimeScale(0);
    press("Down");  // shows the focus on the first button
    press("Down");
    ASSERT_NE(live.runtime.uiFocus().shown(live.runtime), nullptr);
    EXPECT_EQ(live.runtime.uiFocus().shown(live.runtime)->object().name(), "Retry");
    press("Return");
    EXPECT_EQ(counter->retries, 1);
    // The pad's d-pad and A do the same whatever the game is doing.
    padPress("dpup");
    padPress("a");
    EXPECT_EQ(counter->resumes, 1);
}

TEST_F(Devices, ThePadsTriggersAndStickDriveThroughTheirDeadZonesAndLetGoWhenUnplugged) {
    devices.padConnected("Test pad");
    const struct {
        const char* axis;
        float value;
        float gas, brake, steer;
    } cases[] = {
        {"righttrigger", 1, 1, 0, 0},   {"righttrigger", 0.03f, 0, 0, 0},  // a resting trigger reads nothing
        {"lefttrigger", 0.525f, 0, 0.5f, 0}, {"leftx", -0.1f, 0, 0.5f, 0},   // stick wobble inside the dead zone
        {"leftx", -1, 0, 0.5f, -1},     {"leftx", 2, 0, 0.5f, 1},          // out-of-range values held to range
    };
    for (const auto& c : cases) {
        devices.padAxis(c.axis, c.value);
        const GamePadAxes& pad = live.runtime.driving().gamePad();
        EXPECT_NEAR(pad.rightTrigger, c.gas, 1e-4) << c.axis << " " << c.value;
        EXPECT_NEAR(pad.leftTrigger, c.brake, 1e-4) << c.axis << " " << c.value;
        EXPECT_NEAR(pad.leftStickX, c.steer, 1e-4) << c.axis << " " << c.value;
    }
    devices.padButton("rightshoulder", true);  // the handbrake held
    EXPECT_TRUE(live.runtime.input().held("Space"));
    devices.padDisconnected();
    EXPECT_FALSE(devices.padPresent());
    EXPECT_EQ(live.runtime.driving().gamePad().leftStickX, 0.0f);
    EXPECT_EQ(live.runtime.driving().gamePad().leftTrigger, 0.0f);
    EXPECT_FALSE(live.runtime.input().held("Space")) << "a pad that is gone holds nothing";
}

TEST(ControlBindings, APlayersFileRebindsWhatItNamesAndAHandSlipKeepsTheDefault) {
    ControlBindings b;
    std::vector<std::string> problems;
    readControlBindings(nlohmann::json::parse(R"({
        "keys": {"accelerate": ["I"], "back": ["Backspace", "Escape"], "reset": "R", "steerLeft": []},
        "pad": {"confirm": ["x"], "steer": "rightx", "gas": 3, "handbrake": [1]}
    })"), b, problems);
    EXPECT_EQ(b.driving.accelerate, (KeyList{"I"}));
    EXPECT_EQ(b.back, (KeyList{"Backspace", "Escape"}));
    EXPECT_EQ(b.pad.confirm, (KeyList{"x"}));
    EXPECT_EQ(b.pad.steer, "rightx");
    // Kept: a single name not in a list, an empty list, a number.
    EXPECT_EQ(b.driving.reset, (KeyList{"R"}));
    EXPECT_EQ(b.driving.steerLeft, (KeyList{"Left", "A"}));
    EXPECT_EQ(b.pad.gas, "righttrigger");
    EXPECT_EQ(b.pad.handbrake, ControlBindings{}.pad.handbrake);
    EXPECT_EQ(problems.size(), 4u);

    // Written out in full and read back the same.
    ControlBindings again;
    problems.clear();
    readControlBindings(controlBindingsJson(b), again, problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(again.driving.accelerate, b.driving.accelerate);
    EXPECT_EQ(again.back, b.back);
    EXPECT_EQ(again.pad.steer, b.pad.steer);

    problems.clear();
    ControlBindings untouched;
    readControlBindings(nlohmann::json::parse("[1, 2]"), untouched, problems);
    EXPECT_EQ(problems.size(), 1u);
    EXPECT_EQ(untouched.back, ControlBindings{}.back);
}

TEST_F(Devices, RebindingTheDrivingKeysMovesTheTrucksKeys) {
    ControlBindings b;
    b.driving.accelerate = {"I"};
    devices.setBindings(b);
    EXPECT_EQ(live.runtime.driving().settings().keys.accelerate, (KeyList{"I"}));
}

}  // namespace
}  // namespace th

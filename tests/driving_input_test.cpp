// The driving input: each source becomes throttle, steering, brake and handbrake; keys and buttons
// steer through a ramp; the on-screen steering of the chosen mode counts; whatever is fed, the controls
// stay finite and in range; the keys come from the settings file.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/input/driving_input.h"
#include "platform/input/input.h"
#include "platform/input/steering.h"
#include "platform/scene_files/settings.h"
#include "platform/ui/touch_control.h"
#include "platform/ui/touch_control_panel.h"
#include "platform/ui/ui_rect.h"
#include "platform/vehicle/vehicle_settings.h"
#include "test_support.h"

namespace th {
namespace {

constexpr float kStep = 0.02f;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class Driving : public ::testing::Test {
protected:
    void SetUp() override { VehicleSettings::mobileController = MobileInputMode::TouchButtons; }
    void TearDown() override { VehicleSettings::mobileController = MobileInputMode::TouchButtons; }
    const DrivingControls& step(int n = 1) {
        for (int i = 0; i < n; ++i) driving.beginStep(keys, kStep);
        return driving.controls();
    }
    Input keys;
    DrivingInput driving;
};

TEST_F(Driving, KeysThrottleReverseAndHandbrakeThroughTheDefaultBindings) {
    struct Case {
        std::vector<const char*> held;
        float throttle;
        bool handbrake;
    } cases[] = {
        {{}, 0, false},
        {{"Up"}, 1, false},
        {{"W"}, 1, false},
        {{"Down"}, -1, false},
        {{"S", "Space"}, -1, true},
        {{"Up", "Down"}, 0, false},
        {{"Up", "W"}, 1, false},  // two keys of one action are still full throttle
    };
    for (const auto& c : cases) {
        Input k;
        for (const char* name : c.held) k.keyDown(name);
        DrivingInput d;
        d.beginStep(k, kStep);
        EXPECT_EQ(d.controls().throttle, c.throttle) << ::testing::PrintToString(c.held);
        EXPECT_EQ(d.controls().handbrake, c.handbrake) << ::testing::PrintToString(c.held);
    }
}

TEST_F(Driving, DigitalSteeringRampsToFullLockAndBackRatherThanJumping) {
    keys.keyDown("Right");
    const float first = step().steer;
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 0.1f);
    EXPECT_LT(step(14).steer, 1.0f);  // 15 steps of 0.02 s at 3 per second: 0.9
    EXPECT_EQ(step(2).steer, 1.0f);
    // Let go: back to centre at the return rate, 0.1 a step.
    keys.keyUp("Right");
    EXPECT_NEAR(step().steer, 0.9f, 1e-5);
    EXPECT_EQ(step(9).steer, 0.0f);
    // The other way, through centre first.
    keys.keyDown("A");
    EXPECT_NEAR(step(5).steer, -0.3f, 1e-5);
}

TEST_F(Driving, AResetKeyResetsOncePerPressEvenWhenPressedBetweenTwoSteps) {
    keys.keyDown("R");
    EXPECT_TRUE(step().reset);
    EXPECT_FALSE(step().reset);  // still held
    keys.keyUp("R");
    keys.keyDown("R");
    keys.keyUp("R");  // down and up between steps
    EXPECT_TRUE(step().reset);
    EXPECT_FALSE(step().reset);
}

TEST_F(Driving, AScriptsValuesAreTheControlsWhileHeld) {
    keys.keyDown("Up");
    driving.setGamePad({0, 1, -1});
    driving.holdScript({-0.5f, 0.25f, 0.75f, true, true});
    const DrivingControls c = step();
    EXPECT_EQ(c.throttle, -0.5f);
    EXPECT_EQ(c.steer, 0.25f);
    EXPECT_EQ(c.brake, 0.75f);
    EXPECT_TRUE(c.handbrake);
    EXPECT_FALSE(c.reset);  // a script resets through the game's button, not by holding
    driving.releaseScript();
    EXPECT_EQ(step().throttle, 1.0f);
    EXPECT_EQ(step().brake, 1.0f);
}

TEST_F(Driving, GamePadAndTiltAreAnalogAndTiltCountsOnlyInTiltMode) {
    driving.setGamePad({0.5f, 0.25f, -0.5f});
    driving.setTilt(25);
    DrivingControls c = step();
    EXPECT_EQ(c.throttle, 0.5f);
    EXPECT_EQ(c.brake, 0.25f);
    EXPECT_EQ(c.steer, -0.5f);  // the buttons mode ignores the tilt
    VehicleSettings::mobileController = MobileInputMode::Tilt;
    EXPECT_EQ(step().steer, 0.5f);
}

TEST(Steering, TiltHasADeadZoneAndFullLockAtItsAngle) {
    const DrivingSettings s;  // dead zone 3 degrees, full lock at 25
    const std::pair<float, float> cases[] = {{0, 0},     {2.9f, 0},   {-3, 0}, {14, 0.5f}, {-14, -0.5f},
                                             {25, 1},    {-80, -1},   {kNaN, 0}, {kInf, 1}, {-kInf, -1}};
    for (auto [degrees, steer] : cases) EXPECT_NEAR(tiltSteer(degrees, s), steer, 1e-6) << degrees;
}

TEST_F(Driving, WhateverIsFedTheControlsStayFiniteAndInRange) {
    const float wild[] = {kNaN, kInf, -kInf, 1e30f, -1e30f, 7};
    VehicleSettings::mobileController = MobileInputMode::Tilt;
    for (float v : wild) {
        for (bool script : {false, true}) {
            driving.setGamePad({v, v, v});
            driving.setTilt(v);
            if (script)
                driving.holdScript({v, v, v, false, false});
            else
                driving.releaseScript();
            const DrivingControls c = step();
            EXPECT_TRUE(c.throttle >= -1 && c.throttle <= 1) << v << " " << c.throttle;
            EXPECT_TRUE(c.steer >= -1 && c.steer <= 1) << v << " " << c.steer;
            EXPECT_TRUE(c.brake >= 0 && c.brake <= 1) << v << " " << c.brake;
        }
    }
    EXPECT_EQ(rampSteer(kNaN, 1, kNaN, DrivingSettings{}), 0.0f);
    EXPECT_EQ(wheelSteer(kNaN, DrivingSettings{}), 0.0f);
    EXPECT_EQ(wheelReturn(kInf, 0.02f, DrivingSettings{}), 180.0f - 540.0f * 0.02f);
}

// The on-screen controls, live on a runtime: pedals in every mode, the steering of the chosen mode only.
TEST(TouchControls, PedalsAlwaysCountAndSteeringOnlyInItsMode) {
    test::LiveRuntime live;
    auto add = [&](const char* name, TouchControlRole role) -> TouchControl& {
        auto& c = live.object(name).addComponent<TouchControl>();
        c.role = role;
        return c;
    };
    TouchControl& gas = add("Accelerate", TouchControlRole::Accelerate);
    TouchControl& brake = add("Brake", TouchControlRole::Brake);
    TouchControl& right = add("SteerRight", TouchControlRole::SteerRight);
    TouchControl& wheel = add("SteeringWheel", TouchControlRole::SteeringWheel);
    DrivingInput& d = live.runtime.driving();
    const Input& keys = live.runtime.input();

    gas.held = brake.held = right.held = true;
    wheel.held = true;
    wheel.wheelAngle = 90;  // half lock
    // Settled after half a second in each mode.
    const std::pair<MobileInputMode, float> modes[] = {
        {MobileInputMode::TouchButtons, 1.0f}, {MobileInputMode::SteeringWheel, 0.5f}, {MobileInputMode::Tilt, 0.0f}};
    for (auto [mode, steer] : modes) {
        VehicleSettings::mobileController = mode;
        for (int i = 0; i < 25; ++i) d.beginStep(keys, kStep);
        EXPECT_EQ(d.controls().throttle, 1.0f);
        EXPECT_EQ(d.controls().brake, 1.0f);
        EXPECT_EQ(d.controls().steer, steer) << static_cast<int>(mode);
    }
    // Let go of the wheel: it springs back to centre, 10.8 degrees a step.
    VehicleSettings::mobileController = MobileInputMode::SteeringWheel;
    right.held = false;
    wheel.held = false;
    d.beginStep(keys, kStep);
    EXPECT_NEAR(wheel.wheelAngle, 90 - 10.8f, 1e-4);
    for (int i = 0; i < 8; ++i) d.beginStep(keys, kStep);
    EXPECT_EQ(wheel.wheelAngle, 0.0f);
    EXPECT_EQ(d.controls().steer, 0.0f);
    // A hidden control lets go and no longer counts.
    gas.object().setActive(false);
    EXPECT_FALSE(gas.held);
    d.beginStep(keys, kStep);
    EXPECT_EQ(d.controls().throttle, 0.0f);
    VehicleSettings::mobileController = MobileInputMode::TouchButtons;
}

TEST(DrivingSettingsFile, KeysAndSteeringFeelAreReadWithDefaultsForTheRest) {
    Settings s;
    std::string error;
    ASSERT_TRUE(Settings::parse(R"({"driving": {"keys": {"accelerate": ["I"], "reset": ["Backspace", "F5"]},
                                   "wheelLockDegrees": 270}})",
                                "settings.json", s, error))
        << error;
    EXPECT_EQ(s.driving.keys.accelerate, std::vector<std::string>{"I"});
    EXPECT_EQ(s.driving.keys.reset, (std::vector<std::string>{"Backspace", "F5"}));
    EXPECT_EQ(s.driving.keys.steerLeft, KeyBindings{}.steerLeft);
    EXPECT_EQ(s.driving.wheelLockDegrees, 270.0f);
    EXPECT_EQ(s.driving.tiltFullLockDegrees, DrivingSettings{}.tiltFullLockDegrees);

    const std::pair<const char*, const char*> bad[] = {
        {R"({"driving": {"keys": {"accelerate": []}}})",
         "settings.json: driving.keys.accelerate: expected one to eight key names, found none"},
        {R"({"driving": {"keys": {"reverse": [""]}}})",
         "settings.json: driving.keys.reverse[0]: expected a key name, found an empty string"},
        {R"({"driving": {"keys": {"jump": ["J"]}}})", "settings.json: driving.keys.jump: unknown key (expected one of: accelerate, reverse, steerLeft, "
         "steerRight, handbrake, reset)"},
        {R"({"driving": {"wheelLockDegrees": 0}})",
         "settings.json: driving.wheelLockDegrees: expected a number from 10 to 1080, found the number 0"},
        {R"({"driving": {"tiltDeadZoneDegrees": 30, "tiltFullLockDegrees": 20}})",
         "settings.json: driving: expected tiltFullLockDegrees above tiltDeadZoneDegrees, found 20 and 30"},
    };
    for (const auto& [json, message] : bad) {
        Settings t;
        EXPECT_FALSE(Settings::parse(json, "settings.json", t, error));
        EXPECT_EQ(error, message);
        EXPECT_EQ(t.driving.keys.accelerate, KeyBindings{}.accelerate);
    }
}

}  // namespace
}  // namespace th

namespace th {
namespace {

// A 1000 x 500 screen with a panel of a pedal (bottom right) and a wheel (bottom left).
struct TouchRig {
    TouchRig() {
        live.runtime.setScreenSize({1000, 500});
        SceneObject& hud = live.object("CarHud");
        hud.setActive(false);
        panel = &hud.addComponent<TouchControlPanel>();
        gas = &control(hud, "Accelerate", TouchControlRole::Accelerate, {-100, 100});
        wheel = &control(hud, "SteeringWheel", TouchControlRole::SteeringWheel, {200, 200});
        left = &control(hud, "SteerLeft", TouchControlRole::SteerLeft, {100, 100});
        hud.setActive(true);
    }
    TouchControl& control(SceneObject& hud, const char* name, TouchControlRole role, Vec2 at) {
        SceneObject& o = live.object(name, &hud);
        auto& rect = o.addComponent<UiRect>();
        rect.anchorMin = rect.anchorMax = at.x < 0 ? Vec2{1, 0} : Vec2{0, 0};
        rect.anchoredPosition = at;
        rect.size = {100, 100};
        auto& c = o.addComponent<TouchControl>();
        c.role = role;
        return c;
    }
    test::LiveRuntime live;
    TouchControlPanel* panel;
    TouchControl *gas, *wheel, *left;
};

TEST(TouchControls, ThePanelShowsThePedalsAndTheSteeringOfTheModeLive) {
    VehicleSettings::mobileController = MobileInputMode::TouchButtons;
    TouchRig rig;
    const std::tuple<MobileInputMode, bool, bool> cases[] = {{MobileInputMode::SteeringWheel, true, false},
                                                             {MobileInputMode::Tilt, false, false},
                                                             {MobileInputMode::TouchButtons, false, true}};
    EXPECT_TRUE(rig.left->object().activeInHierarchy());
    EXPECT_FALSE(rig.wheel->object().activeInHierarchy());
    for (auto [mode, wheel, buttons] : cases) {
        VehicleSettings::mobileController = mode;
        rig.live.frames(1);
        EXPECT_EQ(rig.wheel->object().activeInHierarchy(), wheel) << static_cast<int>(mode);
        EXPECT_EQ(rig.left->object().activeInHierarchy(), buttons) << static_cast<int>(mode);
        EXPECT_TRUE(rig.gas->object().activeInHierarchy());
    }
}

TEST(TouchControls, APressHoldsUntilReleaseAFingerHoldsWhileOnItAndADragTurnsTheWheel) {
    VehicleSettings::mobileController = MobileInputMode::SteeringWheel;
    TouchRig rig;
    Input& input = rig.live.runtime.input();
    rig.live.frames(1);
    // The pedal spans x 850..950 and, in window pixels (y down), y 350..450.
    input.pointerDown({900, 300});  // above it
    rig.live.frames(1);
    EXPECT_FALSE(rig.gas->pressed());
    input.pointerUp({900, 300});
    input.pointerDown({900, 400});
    rig.live.frames(1);
    EXPECT_TRUE(rig.gas->pressed());
    input.pointerMove({700, 100});  // dragged off, still held
    rig.live.frames(1);
    EXPECT_TRUE(rig.gas->pressed());
    input.pointerUp({700, 100});
    rig.live.frames(1);
    EXPECT_FALSE(rig.gas->pressed());
    // A second finger on the pedal while the first steers.
    input.touchDown(1, {100, 100});
    input.touchDown(2, {900, 400});
    rig.live.frames(1);
    EXPECT_TRUE(rig.gas->pressed());
    input.touchUp(2);
    input.touchUp(1);
    rig.live.frames(1);
    EXPECT_FALSE(rig.gas->pressed());
    // A finger landing beside the pedal and sliding onto it holds it; wobbling off and back holds it again.
    input.touchDown(3, {900, 300});
    rig.live.frames(1);
    EXPECT_FALSE(rig.gas->pressed());
    input.touchMove(3, {900, 400});
    rig.live.frames(1);
    EXPECT_TRUE(rig.gas->pressed());
    input.touchMove(3, {900, 300});
    rig.live.frames(1);
    EXPECT_FALSE(rig.gas->pressed());
    input.touchMove(3, {900, 410});
    rig.live.frames(1);
    EXPECT_TRUE(rig.gas->pressed());
    input.touchUp(3);
    rig.live.frames(1);
    EXPECT_FALSE(rig.gas->pressed());

    // The wheel's centre is (200, 300) in window pixels: grab it at its right edge and drag clockwise
    // a quarter turn down to its bottom, then past full lock.
    input.pointerDown({250, 300});
    input.pointerMove({200, 350});
    rig.live.frames(1);
    EXPECT_NEAR(rig.wheel->wheelAngle, 90, 1e-3);
    EXPECT_TRUE(rig.wheel->pressed());
    input.pointerMove({150, 300});
    input.pointerMove({200, 250});
    input.pointerMove({250, 300});
    rig.live.frames(1);
    EXPECT_EQ(rig.wheel->wheelAngle, 180.0f);  // full lock stops the wheel
    input.pointerUp({250, 300});
    rig.live.frames(40);
    EXPECT_EQ(rig.wheel->wheelAngle, 0.0f);  // sprung back
    VehicleSettings::mobileController = MobileInputMode::TouchButtons;
}

}  // namespace
}  // namespace th

// The ambient animators: bobbing and pulsing scenery, the police lights' pattern and pause, the
// glowing and scrolling materials, the turning sky, sways, fixed-rate turns on game or real time, an
// object kept on an anchor, the timed show and hide, and the registration of the editor-only types.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/visual/light.h"
#include "platform/visual/mesh_renderer.h"
#include "platform/visual/sky_material.h"
#include "tests/test_support.h"
#include "world/animation_script.h"
#include "world/auto_move_and_rotate.h"
#include "world/auto_time_scale.h"
#include "world/emission.h"
#include "world/movement_controller.h"
#include "world/offset_material.h"
#include "world/police_lights.h"
#include "world/set_active_status.h"
#include "world/sky_rotation.h"
#include "world/scene_notes.h"
#include "world/update_position.h"

namespace th {
namespace {

// Each test gets a fresh fixture and so its own runtime: objects, time scale and the scene's sky
// never carry over from one test to the next. Tests advance time in one of two ways: steps(n) for
// frames of 0.02 s, or live.frames(n), where 60 frames make a second. The expected numbers depend
// on which is used.
class AmbientAnimators : public ::testing::Test {
protected:
    // One physics step per frame.
    void steps(int n) {
        // Fifty of these make one second of game time, which is what the per-second speeds below
        // are measured against.
        for (int i = 0; i < n; ++i) live.runtime.frame(0.02);
    }
    test::LiveRuntime live;
};

TEST_F(AmbientAnimators, AnimationScriptFloatsThroughItsPhasesAndDoesNothingWhenNotAnimated) {
    // All three motions are switched on first with isAnimated left at its default, so this half
    // shows that isAnimated gates them all.
    SceneObject& can = live.object("Can");
    auto& a = can.addComponent<AnimationScript>();
    a.isFloating = a.isRotating = a.isScaling = true;
    a.rotationAngle = {0, 1, 0};
    a.rotationSpeed = 90;
    a.floatSpeed = 0.1f;
    // Just under 5 x 0.02 = 0.1, so rounding in the summed step times can't push the end of a
    // phase to a sixth step.
    a.floatRate = 0.099f;  // five steps a phase
    a.scaleRate = 1;
    a.scaleSpeed = 1;
    a.endScale = {2, 2, 2};
    steps(20);
    EXPECT_EQ(can.position(), (Vec3{0, 0, 0}));
    EXPECT_EQ(can.localScale(), (Vec3{1, 1, 1}));
    // Were isAnimated ignored, 20 steps at 90 degrees a second would have turned the can by 36
    // degrees.
    EXPECT_EQ(can.rotation(), Quat{});

    a.isAnimated = true;
    // Only the float is left on. The idle steps above must not have run the phase timer, or the
    // first phase would end early and miss 0.5.
    a.isRotating = a.isScaling = false;
    std::vector<float> phaseEnds;
    for (int phase = 0; phase < 5; ++phase) {
        steps(5);
        phaseEnds.push_back(can.position().y);
    }
    // floatSpeed counts per step, not per second: five steps of 0.1 move the can 0.5 a phase. The
    // phases run up, down, down, up, up, so it swings between 0.5 and -0.5 about its start rather
    // than drifting.
    const std::vector<float> expected{0.5f, 0, -0.5f, 0, 0.5f};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(phaseEnds[i], expected[i], 1e-4) << "phase " << i;
}

TEST_F(AmbientAnimators, AnimationScriptSpinsAndPulses) {
    SceneObject& sign = live.object("Sign");
    auto& a = sign.addComponent<AnimationScript>();
    a.isAnimated = a.isRotating = a.isScaling = true;
    a.rotationAngle = {0, 1, 0};
    a.rotationSpeed = 45;
    a.startScale = {1, 1, 1};
    a.endScale = {2, 2, 2};
    a.scaleSpeed = 50;  // reaches the end scale within a step
    a.scaleRate = 0.1f;
    steps(50);  // one second
    // rotationSpeed is in degrees per second: 45 x 50 x 0.02 = 45.
    EXPECT_NEAR(sign.rotation().eulerAngles().y, 45, 0.01);
    EXPECT_NEAR(sign.localScale().x, 2, 1e-3);
    steps(5);
    EXPECT_NEAR(sign.localScale().x, 1, 1e-3) << "pulses back down in the next phase";
}

// Adds a car with at most one light of each colour and reads the flashing back as short strings,
// so a test can compare a whole pattern at once.
class PoliceLightsTest : public AmbientAnimators {
protected:
    // The lights are children of the car, and all of it belongs to the runtime; the reference
    // returned is good only while the car exists. Without red, RedLights stays empty rather than
    // holding a null entry.
    PoliceLights& lights(bool withRed = true) {
        SceneObject& car = live.object("Car");
        auto& p = car.addComponent<PoliceLights>();
        if (withRed) p.RedLights.emplace_back(&live.object("Red", &car).addComponent<Light>());
        p.BlueLights.emplace_back(&live.object("Blue", &car).addComponent<Light>());
        return p;
    }
    // "R", "B", "RB" or "-": which lights are on.
    std::string lit(PoliceLights& p) {
        std::string s;
        // The red list may be empty, so it is checked before indexing; lights() always adds a blue
        // one.
        if (!p.RedLights.empty() && p.RedLights[0]->enabled()) s += "R";
        if (p.BlueLights[0]->enabled()) s += "B";
        return s.empty() ? "-" : s;
    }
    // Frames of 0.05 s: one pattern step each at the default 20 steps a second.
    std::vector<std::string> pattern(PoliceLights& p, int frames) {
        std::vector<std::string> out;
        for (int i = 0; i < frames; ++i) {
            live.runtime.frame(0.05);
            // Read after the frame, so entry i is the state that step i + 1 of the pattern left
            // behind.
            out.push_back(lit(p));
        }
        return out;
    }
};

TEST_F(PoliceLightsTest, TwelveStepsRedTwiceBlueTwiceThenDark) {
    PoliceLights& p = lights();
    // Red is lit on steps 1 and 3, blue on 5 and 7, and steps 8 to 12 are dark. Two rounds are run
    // to show that step 13 starts again at red.
    const std::vector<std::string> cycle{"R", "-", "R", "-", "B", "-", "B", "-", "-", "-", "-", "-"};
    std::vector<std::string> twice = cycle;
    twice.insert(twice.end(), cycle.begin(), cycle.end());
    EXPECT_EQ(pattern(p, 24), twice);
}

TEST_F(PoliceLightsTest, SwitchedOffGoesDarkAtOnceAndResumesWhereItStopped) {
    PoliceLights& p = lights();
    EXPECT_EQ(pattern(p, 3), (std::vector<std::string>{"R", "-", "R"}));
    p.activeLight = false;
    EXPECT_EQ(pattern(p, 5), std::vector<std::string>(5, "-"));
    p.activeLight = true;
    // The pattern picks up at step 4: dark, blue on 5, dark, blue on 7. Had it counted on through
    // the five dark frames it would be at step 9, and all four entries would be dark.
    EXPECT_EQ(pattern(p, 4), (std::vector<std::string>{"-", "B", "-", "B"}));
}

TEST_F(PoliceLightsTest, WithNoRedLightsOnlyBlueFlashes) {
    PoliceLights& p = lights(false);
    // Red's steps still take their time: blue waits for step 5 as before, and the cycle is not
    // shortened.
    EXPECT_EQ(pattern(p, 12), (std::vector<std::string>{"-", "-", "-", "-", "B", "-", "B", "-", "-", "-", "-", "-"}));
}

TEST_F(AmbientAnimators, EmissionAlternatesBlackAndGreenOnceASecond) {
    SceneObject& beacon = live.object("Beacon");
    auto& mesh = beacon.addComponent<MeshRenderer>();
    beacon.addComponent<Emission>();
    const Color unset = mesh.emissionColor;
    // One frame short of a second, so the first change has not come yet and the mesh keeps the
    // colour it was made with.
    live.frames(59);
    EXPECT_EQ(mesh.emissionColor, unset);
    std::vector<Color> seen;
    for (int second = 0; second < 3; ++second) {
        // Samples fall at frames 119, 179 and 239, each just before a whole second, well away from
        // the start of a change.
        live.frames(60);
        seen.push_back(mesh.getColor("_EmissionColor"));
    }
    for (size_t i = 0; i < seen.size(); ++i) {
        const float green = i % 2 == 0 ? 0.0f : 1.0f;
        EXPECT_NEAR(seen[i].g, green, 0.05) << "second " << i + 1;
        EXPECT_NEAR(seen[i].r, 0, 1e-6);
    }
}

TEST_F(AmbientAnimators, OffsetMaterialScrollsAndSkyRotationTurnsTheScenesSky) {
    SceneObject& river = live.object("River");
    auto& water = river.addComponent<MeshRenderer>();
    river.addComponent<OffsetMaterial>();
    SceneObject& skyObject = live.object("Sky");
    auto& sky = skyObject.addComponent<SkyMaterial>();
    // SkyRotation is given no reference to the sky; it turns whichever one the scene holds, so
    // this must be set before the steps run.
    live.runtime.scene().sky = &sky;
    // Its speed is set through the registered field, looked up by name. The cast relies on that
    // field being a float, and a rename would show only when the test runs.
    auto& turn = live.object("Turning").addComponent<SkyRotation>();
    *static_cast<float*>(turn.type().findField("offsetSpeed")->address(&turn)) = 10;
    steps(50);
    // One second has passed: the texture scrolls half a unit along y at the default speed, and the
    // sky turns 10 x 1 = 10 degrees.
    EXPECT_NEAR(water.textureOffset.y, 0.5f, 1e-4);
    EXPECT_EQ(water.textureOffset.x, 0);
    EXPECT_NEAR(sky.getFloat("_Rotation"), 10, 1e-3);
}

TEST_F(AmbientAnimators, MovementControllerSwaysAboutItsStartAndStaysPutWithNoAxes) {
    SceneObject& log = live.object("Log");
    // Placed before the component is added, so that this is the start it sways about.
    log.setPosition({5, 1, 0});
    auto& m = log.addComponent<MovementController>();
    m.moveY = true;
    m.speed = 1;
    m.amplitude = {3, 2, 3};
    live.frames(90);  // 1.5 s: sin(1.5)
    // Only y is switched on, so the amplitudes of 3 on x and z have no effect: 1 + 2 x sin(1.5) is
    // about 2.995.
    EXPECT_NEAR(log.position().y, 1 + 2 * std::sin(1.5f), 1e-3);
    EXPECT_EQ(log.position().x, 5);
    m.moveY = false;
    // The position is written from the remembered start, not added to the current one, so a move
    // from outside lasts only until the next frame.
    log.setPosition({9, 9, 9});
    live.frames(1);
    EXPECT_EQ(log.position(), (Vec3{5, 1, 0})) << "pinned at its start";
}

TEST_F(AmbientAnimators, AutoMoveAndRotateOnRealTimeRunsOnWhilePaused) {
    SceneObject& sails = live.object("Sails");
    auto& spin = sails.addComponent<AutoMoveAndRotate>();
    spin.rotateDegreesPerSecond.value = {0, 30, 0};
    // Only the value is set, which leaves the default space, the object's own. Turning 30 degrees
    // during the second bends the path, and x ends near 0.134 / 0.524 = 0.256.
    spin.moveUnitsPerSecond.value = {0, 0, 1};
    SceneObject& cloud = live.object("Cloud");
    auto& drift = cloud.addComponent<AutoMoveAndRotate>();
    drift.moveUnitsPerSecond = {{2, 0, 0}, Space::World};
    drift.ignoreTimescale = true;
    live.frames(60);
    EXPECT_NEAR(sails.rotation().eulerAngles().y, 30, 0.05);
    // A metre along its own forward as that turns by 30 degrees: an arc, (1 - cos 30°) / (π / 6) across.
    EXPECT_NEAR(sails.position().x, (1 - std::cos(kPi / 6)) / (kPi / 6), 0.01);
    EXPECT_NEAR(cloud.position().x, 2, 0.05);
    // At time scale 0 game time stands still, so the sails must not move at all, while the cloud
    // on real time covers another 2 units, from 2 to 4.
    live.clock().setTimeScale(0);
    const Vec3 sailsPaused = sails.position();
    live.frames(60);
    EXPECT_EQ(sails.position(), sailsPaused);
    EXPECT_NEAR(cloud.position().x, 4, 0.05);
}

TEST_F(AmbientAnimators, UpdatePositionFollowsItsAnchorAndTurnsAsItsModelShowsAndHides) {
    SceneObject& seat = live.object("Seat");
    seat.setPosition({1, 2, 3});
    seat.setRotation(Quat::angleAxis(180, {0, 1, 0}));
    SceneObject& driver = live.object("Driver");
    // Inactive while it is put together, so its first activation finds the anchor and the model
    // child already in place.
    driver.setActive(false);
    auto& follow = driver.addComponent<UpdatePosition>();
    follow.Anchor = &seat;
    follow.AnchorRotation = &seat;
    SceneObject& model = live.object("Model", &driver);
    model.addComponent<MeshRenderer>();
    driver.setActive(true);
    live.frames(1);
    EXPECT_EQ(driver.position(), (Vec3{1, 2, 3}));
    EXPECT_EQ(driver.rotation(), Quat{}) << "no turn without IsYRotate";

    follow.IsYRotate = true;
    live.frames(1);
    EXPECT_NEAR(driver.rotation().eulerAngles().y, 180, 0.1);
    // IsOnce records that the turn for the shown model has been made; hiding the model makes the
    // next turn and clears it.
    EXPECT_TRUE(follow.IsOnce);
    model.setActive(false);
    live.frames(1);
    EXPECT_FALSE(follow.IsOnce);
    // Two half turns make a full one, which a quaternion may hold as w = 1 or w = -1; both are the
    // same rotation, hence the absolute value.
    EXPECT_NEAR(std::abs(driver.rotation().w), 1, 1e-4) << "a second 180 degree turn puts it back";
}

TEST_F(AmbientAnimators, SetActiveStatusShowsOrHidesItsObjectAfterItsDelay) {
    struct Case {
        bool setTrue, setFalse, activeAfter;
    };
    // Hide alone hides; with neither flag set nothing changes; with both set the object ends up
    // shown.
    for (const Case c : {Case{false, true, false}, Case{false, false, true}, Case{true, true, true}}) {
        SceneObject& hint = live.object("Hint");
        auto& s = hint.addComponent<SetActiveStatus>();
        s.SetActiveTrue = c.setTrue;
        s.SetActiveFalse = c.setFalse;
        s.Delay = 2;
        // 110 frames are about 1.83 s, short of the 2 s delay; 15 more make about 2.08 s, just
        // past it.
        live.frames(110);
        EXPECT_TRUE(hint.activeSelf());
        live.frames(15);
        EXPECT_EQ(hint.activeSelf(), c.activeAfter) << c.setTrue << c.setFalse;
        // The old hint is removed, and a frame run, before the next case makes another object of
        // the same name.
        live.runtime.destroy(hint);
        live.frames(1);
    }
}

TEST_F(AmbientAnimators, AutoTimeScaleSetsTheTimeScaleWhenItStarts) {
    live.object("Slow").addComponent<AutoTimeScale>().TimeScale = 0.25f;
    live.frames(1);
    // 0.25 is exact in a float, so plain equality is enough.
    EXPECT_EQ(live.clock().timeScale(), 0.25f);
}

TEST_F(AmbientAnimators, EveryTypeIsRegisteredWithItsFields) {
    // Scenes name types and fields by these strings, so odd spellings such as "ofset" must stay as
    // registered. Only presence is checked: a field missing from this list goes unnoticed, and an
    // empty list checks the type alone.
    const std::vector<std::pair<std::string, std::vector<std::string>>> types = {
        {"AnimationScript", {"isAnimated", "isRotating", "isFloating", "isScaling", "rotationAngle", "rotationSpeed", "floatSpeed",
                             "goingUp", "floatRate", "floatTimer", "startScale", "endScale", "scalingUp", "scaleSpeed", "scaleRate", "scaleTimer"}},
        {"PoliceLights", {"activeLight", "time", "RedLights", "BlueLights", "timer", "lightNum"}},
        {"Emission", {"ThisMesh"}},
        {"OffsetMaterial", {"material", "ofset"}},
        {"SkyRotation", {"x", "offsetSpeed"}},
        {"MovementController", {"moveX", "moveY", "moveZ", "speed", "amplitude", "counter", "initialOffsets"}},
        {"AutoMoveAndRotate", {"moveUnitsPerSecond", "rotateDegreesPerSecond", "ignoreTimescale", "m_LastRealTime"}},
        {"UpdatePosition", {"Anchor", "AnchorRotation", "IsYRotate", "IsOnce"}},
        {"SetActiveStatus", {"SetActiveTrue", "SetActiveFalse", "Delay"}},
        {"AutoTimeScale", {"TimeScale"}},
        {"GizmoObject", {"GColor", "GSize", "shape"}},
        {"SeparatorAttribute", {"title"}},
        {"StoryOfGame", {"Level_1", "Level_2", "Level_3", "Level_4", "Level_5", "Level_6", "Level_7", "Level_8", "Level_9", "Level_10"}},
        {"UsingThirdPerson", {}},
        {"WayPoints", {"wayPoints", "wayPointsRoot", "Stop", "wayPointIndex", "speed"}},
        {"NavWayPoints", {"wayPoints", "wayPointIndex", "IsReach", "IsAttack", "IsEnemyGotFirstBullet"}},
        {"moveToPoint", {"WayPoint", "Index", "Stop", "speed", "isReached"}},
        {"AILook", {"TargetTag", "target"}},
        {"SmoothLookAt", {"target"}},
        {"MoveTowards", {"force"}},
        {"NavigationAgent", {"speed", "stoppingDistance", "destination", "remainingDistance", "velocity", "hasArrived"}},
        {"NavMeshSurface", {"size", "cellSize", "built", "polygonCount", "buildMilliseconds"}},
    };
    for (const auto& [name, fields] : types) {
        const ComponentType* type = TypeRegistry::get().find(name);
        // Stops the test here, since the type is used on the next line; a missing field only
        // reports itself, so one run lists them all.
        ASSERT_NE(type, nullptr) << name;
        for (const std::string& f : fields) EXPECT_NE(type->findField(f), nullptr) << name << "." << f;
    }
    EXPECT_NE(TypeRegistry::get().find("Emission")->findOp("OnEmission"), nullptr);
    const TypeDesc* shape = TypeRegistry::get().findEnum(typeid(Shape));
    ASSERT_NE(shape, nullptr);
    // Starts at a value the lookup should not give, so an untouched result can't pass for 1.
    int32_t sphare = -1;
    EXPECT_TRUE(shape->enumValue("Sphare", sphare));
    EXPECT_EQ(sphare, 1);
}

}  // namespace
}  // namespace th

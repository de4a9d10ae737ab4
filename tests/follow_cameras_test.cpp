// The chase cameras' damped swing and height, their frozen pose without a target, the driven-vehicle
// lookup, and the camera switcher's cycle, logs and empty list.
#include <gtest/gtest.h>

#include <cmath>

#include "cameras/camera_follow_script.h"
#include "cameras/camera_index_change.h"
#include "cameras/follow_step.h"
#include "cameras/smooth_follow_camera.h"
#include "platform/core/log.h"
#include "platform/vehicle/vehicle_camera.h"
#include "platform/visual/camera.h"
#include "tests/test_support.h"

namespace th {
namespace {

// Degrees folded into [0, 360).
float folded(float degrees) {
    // fmod keeps the sign of its first argument, so -10 stays -10 and needs the added turn to
    // become 350.
    float d = std::fmod(degrees, 360.0f);
    return d < 0 ? d + 360.0f : d;
}
// The angle between two headings the shorter way, from 0 to 180. For 350 and 10 the folded
// difference is 340, which becomes 20; swapping the arguments gives 20 as well.
float headingDifference(float a, float b) {
    float d = folded(a - b);
    return d > 180.0f ? 360.0f - d : d;
}

TEST(FollowCameraAngles, InterpolatesTheShortWayAndClampsTheFactor) {
    struct Case {
        float from, to, t, expected;
    } cases[] = {
        {350, 10, 0.5f, 360},  // through 0, not back across 180
        {10, 350, 0.5f, 0},
        {350, 10, 0.25f, 355},
        {0, 90, 2.0f, 90},     // factor above 1 stops at the goal
        {0, 90, -1.0f, 0},     // below 0 stays put
        {90, 270, 1.0f, 270},  // half way round either way: lands on the goal
    };
    // Both sides are folded, since 360 and 0 are the same heading and the interpolation may give
    // either.
    for (const Case& c : cases)
        EXPECT_NEAR(folded(lerpAngle(c.from, c.to, c.t)), folded(c.expected), 1e-3f) << c.from << " -> " << c.to << " by " << c.t;
}

// A truck to follow and an object to carry the camera under test, both without components until a
// test adds them. The truck starts unmoved and unturned, so positions in the tests can be worked
// out from the origin.
struct ChaseFixture : ::testing::Test {
    void SetUp() override { test::registerTestTypes(); }
    // Declared before truck and eye, which are made from it: members are initialised in the order
    // of their declaration.
    test::LiveRuntime live;
    SceneObject& truck = live.object("Truck");
    SceneObject& eye = live.object("Eye");

    // Sets the target and the two dampings and leaves the other fields at their defaults, which
    // the tests see as 15 behind and 5 above. Each frame the part of the way covered is damping
    // times frame time, so 3 over 0.4 s gives 1.2 and arrives at once.
    SmoothFollowCamera& smooth(float rotationDamping, float heightDamping) {
        auto& c = eye.addComponent<SmoothFollowCamera>();
        c.target = &truck;
        c.rotationDamping = rotationDamping;
        c.heightDamping = heightDamping;
        return c;
    }
};

TEST_F(ChaseFixture, SwingsTwentyDegreesThroughZeroWhenTheTargetTurnsFrom350To10) {
    truck.setRotation(Quat::euler({0, 350, 0}));
    smooth(3, 3);
    live.runtime.frame(0.4);  // factor 1.2: snapped behind at 350
    ASSERT_LT(headingDifference(headingOf(eye), 350), 0.01f);

    truck.setRotation(Quat::euler({0, 10, 0}));
    std::vector<float> headings;
    for (int i = 0; i < 5; ++i) {
        // The first step covers 0.15 of 20 degrees, from 350 to 353. After five steps about 20 ×
        // 0.85^5 = 8.9 degrees are left, so the camera is closer but not there.
        live.runtime.frame(0.05);  // factor 0.15 each frame
        headings.push_back(headingOf(eye));
    }
    // A swing the long way would pass through 180, outside the narrow arc allowed here; the extra
    // 0.1 is for rounding.
    for (float h : headings) EXPECT_TRUE(folded(h) >= 349.9f || folded(h) <= 10.1f) << "swung the long way: " << h;
    EXPECT_LT(headingDifference(headings.back(), 10), headingDifference(headings.front(), 10));
}

TEST_F(ChaseFixture, WithoutRotationDampingKeepsItsHeadingButFollowsThePosition) {
    // Damping 0 gives factor 0 for any frame time, so the heading cannot move, while the position
    // is still set from the target.
    smooth(0, 3);
    live.runtime.frame(0.4);
    const float start = headingOf(eye);
    truck.setRotation(Quat::euler({0, 90, 0}));
    truck.setPosition({5, 0, 0});
    live.runtime.frame(0.4);
    EXPECT_LT(headingDifference(headingOf(eye), start), 0.01f);
    // Still 15 behind on the old heading (+z), now behind the moved target.
    EXPECT_NEAR(eye.position().x, 5, 1e-3f);
    EXPECT_NEAR(eye.position().z, -15, 1e-3f);
}

TEST_F(ChaseFixture, AFactorReachingOneSnapsBehindAndAtHeight) {
    truck.setPosition({0, 2, 0});
    truck.setRotation(Quat::euler({0, 90, 0}));  // facing +x
    smooth(3, 3);
    live.runtime.frame(0.4);
    // Behind a truck facing +x is -15 along x, and the height is the truck's 2 plus 5.
    EXPECT_NEAR(eye.position().x, -15, 1e-3f);
    EXPECT_NEAR(eye.position().y, 7, 1e-3f);
    EXPECT_NEAR(eye.position().z, 0, 1e-3f);
    // Aims at the target itself.
    const Vec3 toTarget = normalized(truck.position() - eye.position());
    // The dot product of two unit vectors is 1 only when they point the same way, so this checks
    // the downward tilt as well as the heading.
    EXPECT_NEAR(dot(eye.forward(), toTarget), 1, 1e-4f);
}

TEST_F(ChaseFixture, HeightEasesByTheDampingFactor) {
    smooth(3, 1);
    // Already 15 behind on the right heading, so only the height has a way to go: 0.25 of the 5
    // units is 1.25.
    eye.setPosition({0, 0, -15});
    live.runtime.frame(0.25);  // a quarter of the way to 5
    EXPECT_NEAR(eye.position().y, 1.25f, 1e-3f);
}

TEST_F(ChaseFixture, ADestroyedTargetFreezesTheCameraUntilANewOneIsSet) {
    auto& c = smooth(3, 3);
    live.runtime.frame(0.4);
    const Vec3 pose = eye.position();
    const Quat turn = eye.rotation();
    // Nothing below may use truck again, as its object is destroyed; the camera has to cope with
    // its target being gone.
    live.runtime.destroy(truck);
    live.runtime.frame(0.4);
    live.runtime.frame(0.4);
    // Compared exactly, without a tolerance: a camera with no target must leave its pose
    // untouched.
    EXPECT_EQ(eye.position(), pose);
    EXPECT_EQ(eye.rotation(), turn);

    SceneObject& other = live.object("Other");
    other.setPosition({40, 0, 0});
    c.target = &other;
    live.runtime.frame(0.4);
    // The new target is taken up in the next frame, and the factor of 1.2 covers the 40 units at
    // once.
    EXPECT_NEAR(eye.position().x, 40, 1e-3f);
}

TEST_F(ChaseFixture, FollowScriptAimsAboveTheTargetLateInTheFrame) {
    auto& c = eye.addComponent<CameraFollowScript>();
    c.target = &truck;
    c.rotationDamping = 3;
    c.heightDamping = 3;
    // Raises the point looked at by 2 units above the target; it is a height, not an angle. The
    // camera itself still settles at 10 behind and 5 above.
    c.changeAngle = 2;
    live.runtime.frame(0.4);
    EXPECT_NEAR(eye.position().z, -10, 1e-3f);
    EXPECT_NEAR(eye.position().y, 5, 1e-3f);
    const Vec3 toAim = normalized(truck.position() + Vec3{0, 2, 0} - eye.position());
    EXPECT_NEAR(dot(eye.forward(), toAim), 1, 1e-4f);
}

TEST_F(ChaseFixture, FindBikeTargetFollowsTheTruckTheRigFollows) {
    SceneObject& rig = live.object("Rig");
    rig.addComponent<VehicleCamera>().target = &truck;
    SceneObject& decoy = live.object("Decoy");
    auto& c = eye.addComponent<CameraFollowScript>();
    c.target = &decoy;
    // With this set, the target held by the scene's vehicle camera replaces the one given to the
    // script, so the decoy must give way to the truck.
    c.findBikeTarget = true;
    live.runtime.frame(0.1);
    EXPECT_EQ(c.target.get(), &truck);

    // A rig without a truck yet: the scene's target stays until the rig gets one.
    SceneObject& lone = live.object("Lone");
    rig.getComponent<VehicleCamera>()->target = nullptr;
    auto& d = lone.addComponent<CameraFollowScript>();
    d.target = &decoy;
    d.findBikeTarget = true;
    live.runtime.frame(0.1);
    EXPECT_EQ(d.target.get(), &decoy);
    rig.getComponent<VehicleCamera>()->target = &truck;
    // The rig got its truck only after a frame had gone by without one, so the look-up has to be
    // repeated and not done once at the start.
    live.runtime.frame(0.1);
    EXPECT_EQ(d.target.get(), &truck);
}

struct SwitcherFixture : ::testing::Test {
    void SetUp() override { test::registerTestTypes(); }
    test::LiveRuntime live;
    // Taken before a switcher exists, so the line logged for the first camera falls within the
    // range searched.
    uint64_t logStart = Log::get().nextSerial();

    // Makes the cameras View0, View1 and so on, and fills the list before the first frame, in
    // which the switcher picks its starting camera.
    CameraIndexChange& switcher(int count) {
        auto& s = live.object("Switcher").addComponent<CameraIndexChange>();
        for (int i = 0; i < count; ++i) s.cameras.push_back(&live.object("View" + std::to_string(i)).addComponent<Camera>());
        return s;
    }
    bool active(const CameraIndexChange& s, int i) const { return s.cameras[i].get()->object().activeSelf(); }
    // One frame with the key down and one with it up, so that the next call is a fresh press and
    // not a key still held.
    void pressC() {
        live.runtime.input().keyDown("C");
        live.frames(1);
        live.runtime.input().keyUp("C");
        live.frames(1);
    }
};

TEST_F(SwitcherFixture, StartsOnTheFirstCameraAndCyclesOnCAndTheButton) {
    auto& s = switcher(3);
    live.frames(1);
    EXPECT_TRUE(active(s, 0));
    EXPECT_FALSE(active(s, 1));
    EXPECT_FALSE(active(s, 2));
    EXPECT_TRUE(test::loggedSince(logStart, "Camera with name: View0, is now enabled"));

    pressC();
    EXPECT_EQ(s.activeIndex(), 1);
    EXPECT_FALSE(active(s, 0));
    EXPECT_TRUE(active(s, 1));
    EXPECT_TRUE(test::loggedSince(logStart, "C button has been pressed. Switching to the next camera"));
    EXPECT_TRUE(test::loggedSince(logStart, "Camera with name: View1, is now enabled"));

    // The button and C in the same frame switch twice: past the end and round to the first.
    s.changeCamera();
    pressC();
    // The two switches go from 1 to 2 and from 2 round to 0.
    EXPECT_EQ(s.activeIndex(), 0);
    EXPECT_TRUE(active(s, 0));
    EXPECT_FALSE(active(s, 1));
    EXPECT_FALSE(active(s, 2));
}

TEST_F(SwitcherFixture, OneCameraIsSwitchedOffAndOnAgain) {
    auto& s = switcher(1);
    live.frames(1);
    // A new starting point, because the first frame has already logged View0 as enabled and that
    // line would satisfy the check below.
    const uint64_t before = Log::get().nextSerial();
    // Takes effect within the call, as no frame runs before the checks. The log speaks of the C
    // button even when the switch comes from here.
    s.changeCamera();
    EXPECT_EQ(s.activeIndex(), 0);
    EXPECT_TRUE(active(s, 0));
    EXPECT_TRUE(test::loggedSince(before, "C button has been pressed. Switching to the next camera"));
    EXPECT_TRUE(test::loggedSince(before, "Camera with name: View0, is now enabled"));
}

TEST_F(SwitcherFixture, WithNoCamerasLogsNoCameraAndReadsNothingOutsideTheList) {
    auto& s = switcher(0);
    live.frames(1);
    s.changeCamera();
    pressC();
    // The index stays 0 although no camera has that place, so it must not be used to read an empty
    // list.
    EXPECT_EQ(s.activeIndex(), 0);
    EXPECT_FALSE(test::loggedSince(logStart, "is now enabled"));
    EXPECT_TRUE(test::errorsSince(logStart).empty());
}

}  // namespace
}  // namespace th

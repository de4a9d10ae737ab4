// The vehicle package's state: speed, driver input, reset, and the camera's views. How the truck drives
// is in vehicle_driving_test.cpp and handling_test.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/reflection.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/vehicle_camera.h"
#include "platform/vehicle/vehicle_controller.h"
#include "tests/test_support.h"

namespace th {
namespace {

// Sets a value or a pose, then reads back what the truck or the camera makes of it. Truck results
// are read straight after the call, with no frame run, while the camera is read only after
// live.frames has let it take its new place. Some calls go through callOperation by name, others
// straight to the method. Vectors are compared one component at a time with non-fatal checks, so a
// failure on one axis still reports the other two.
void expectNear(Vec3 a, Vec3 b, const std::string& what, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

class Vehicle : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the objects one test makes are not there
    // in the next.
    test::LiveRuntime live;
};

TEST_F(Vehicle, SpeedWithoutABodyIsTheLastOneGivenAndNeverNegative) {
    VehicleController& truck = live.object("Truck").addComponent<VehicleController>();
    EXPECT_FLOAT_EQ(truck.speed(), 0);
    // Pairs of the value given and the speed read back: a negative one comes back as its size, -20
    // as 20, and NaN as 0.
    const std::pair<float, float> cases[] = {
        {50, 50}, {-20, 20}, {0, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}, {130.5f, 130.5f}};
    for (auto [given, read] : cases) {
        ASSERT_TRUE(callOperation(truck, "SetSpeed", {given}));
        EXPECT_FLOAT_EQ(truck.speed(), read) << given;
    }
}

TEST_F(Vehicle, SpeedComesFromTheBodyWhenThereIsOne) {
    SceneObject& o = live.object("Truck");
    VehicleController& truck = o.addComponent<VehicleController>();
    RigidBody& body = o.addComponent<RigidBody>();
    // A value the body must win over: if it leaked through, the next check would read 99 instead
    // of 18.
    truck.overrideSpeed(99);
    body.setVelocity({3, 0, -4});  // 5 m/s
    // The length of (3, 0, -4) is 5 m/s, and 5 * 3.6 = 18 km/h. The unturned truck faces +z, so
    // its forward speed is the z part alone with its sign: -4 * 3.6 = -14.4.
    EXPECT_NEAR(truck.speed(), 18, 1e-4);
    EXPECT_NEAR(truck.forwardSpeed(), -14.4f, 1e-4) << "backing up along its heading";
    ASSERT_TRUE(callOperation(truck, "ResetCar", {}));
    expectNear(body.velocity(), {}, "velocity after reset");
    EXPECT_FLOAT_EQ(truck.speed(), 0);
}

TEST_F(Vehicle, DriverInputStaysInRange) {
    VehicleController& truck = live.object("Truck").addComponent<VehicleController>();
    struct Case {
        float given, throttle, brake, steer;
    };
    // Throttle and steer are held to -1..1 but brake to 0..1, so -3 gives -1, 0, -1, and a gentle
    // -0.25 still brakes by 0.
    const Case cases[] = {{0.5f, 0.5f, 0.5f, 0.5f}, {2, 1, 1, 1}, {-3, -1, 0, -1}, {-0.25f, -0.25f, 0, -0.25f}};
    for (const Case& c : cases) {
        truck.setThrottleInput(c.given);
        truck.setBrakeInput(c.given);
        truck.setSteerInput(c.given);
        EXPECT_FLOAT_EQ(truck.throttleInput(), c.throttle) << c.given;
        EXPECT_FLOAT_EQ(truck.brakeInput(), c.brake) << c.given;
        EXPECT_FLOAT_EQ(truck.steerInput(), c.steer) << c.given;
    }
}

TEST_F(Vehicle, ResetStandsTheTruckUprightKeepingItsHeading) {
    VehicleController& truck = live.object("Truck").addComponent<VehicleController>();
    SceneObject& o = truck.object();
    struct Case {
        const char* pose;
        Vec3 euler;
        float heading;  // degrees about y after the reset
    };
    // In the last two poses the nose points straight down or up, so the forward direction has no
    // flat part to take a heading from, yet the yaw given must still come back.
    const Case cases[] = {
        {"upright", {0, 30, 0}, 30},
        {"tilted", {20, 120, -15}, 120},
        {"on its roof", {0, 30, 180}, 30},
        {"on its side", {0, 300, 90}, 300},
        {"on its nose", {90, 45, 0}, 45},
        {"on its tail", {-90, 200, 0}, 200},
    };
    for (const Case& c : cases) {
        // Place, rotation and speed are set afresh for each pose, because the reset before it has
        // already levelled the truck and zeroed its speed.
        o.setPosition({5, 2, -7});
        o.setRotation(Quat::euler(c.euler));
        truck.overrideSpeed(40);
        truck.ResetCar();
        expectNear(o.position(), {5, 2, -7}, c.pose);
        expectNear(o.up(), {0, 1, 0}, c.pose);
        float h = c.heading * kDegToRad;
        // Heading 0 is +z and 90 is +x, so 30 degrees gives (0.5, 0, 0.866).
        expectNear(o.forward(), {std::sin(h), 0, std::cos(h)}, c.pose);
        EXPECT_FLOAT_EQ(truck.speed(), 0) << c.pose;
    }
}

TEST_F(Vehicle, CameraStandsWhereItsViewSaysAndLooksAtTheTarget) {
    SceneObject& target = live.object("Truck");
    target.setPosition({10, 1, 5});
    target.setRotation(Quat::euler({0, 90, 0}));  // heading along +x
    VehicleCamera& camera = live.object("Camera").addComponent<VehicleCamera>();
    camera.target = &target;
    camera.distance = 6;
    camera.height = 2;
    struct Case {
        const char* op;
        std::vector<OpArg> args;
        Vec3 place;
    };
    // With the truck at (10, 1, 5) heading +x, the default view stands the full distance behind
    // and the full height up: (10 - 6, 1 + 2, 5). Chase halves both, giving (7, 2, 5). The chase
    // row comes last because every later check expects that view.
    const Case cases[] = {
        {"SetView", {std::string("Default")}, {4, 3, 5}},
        {"ChangeToChase", {}, {7, 2, 5}},
        {"ChangeToCinematic", {}, {10, 2, -1}},  // off the right side, which is -z when heading +x
        {"SetView", {std::string("Chase")}, {7, 2, 5}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(callOperation(camera, c.op, c.args)) << c.op;
        // One frame is enough for the camera to reach its place; easing towards it would fail
        // these checks.
        live.frames(1);
        expectNear(camera.object().position(), c.place, c.op);
        expectNear(camera.object().forward(), normalized(target.position() - c.place), c.op);
    }

    // It follows the target as it drives on.
    target.setPosition({20, 1, 5});
    live.frames(1);
    expectNear(camera.object().position(), {17, 2, 5}, "after the target moved");

    // Aiming above the truck tilts the view up, not the camera's place.
    camera.lookHeight = 3;
    live.frames(1);
    expectNear(camera.object().position(), {17, 2, 5}, "aiming higher");
    // The aim point is the target's y plus lookHeight, 1 + 3 = 4.
    expectNear(camera.object().forward(), normalized(Vec3{20, 4, 5} - Vec3{17, 2, 5}), "aiming higher");
    camera.lookHeight = 0;

    // A wall between the truck and its place brings the camera in to just short of it; a trigger volume
    // there is seen through.
    camera.distance = 16;  // close on the tail: 8 m behind, at (12, 2, 5)
    SceneObject& wall = live.runtime.createObject("Wall");
    wall.setPosition({15, 2, 5});
    auto& wallShape = wall.addComponent<BoxShape>();
    // Thin along x, the line of sight, and wide enough in y and z to cross it whatever the slope
    // from (20, 1, 5) to (12, 2, 5).
    wallShape.size = {0.2f, 6, 6};
    wallShape.isTrigger = true;
    live.frames(1);
    expectNear(camera.object().position(), {12, 2, 5}, "a trigger in the way");
    // Removed before the solid goes in at the same spot, so the next result is down to the solid
    // alone.
    live.runtime.destroyImmediate(wall);
    SceneObject& solid = live.runtime.createObject("Rock");
    solid.setPosition({15, 2, 5});
    solid.addComponent<BoxShape>().size = {0.2f, 6, 6};
    live.frames(1);
    // The solid is 0.2 thick around x = 15, so its face towards the truck is at 15.1, and the
    // camera stops 0.4 short of that.
    EXPECT_NEAR(camera.object().position().x, 15.1f + 0.4f, 0.02f);
    expectNear(camera.object().forward(), normalized(target.position() - camera.object().position()), "brought in");
    live.runtime.destroyImmediate(solid);
    live.frames(1);
    expectNear(camera.object().position(), {12, 2, 5}, "the way clear again");
    camera.distance = 6;
    // Brings the camera back to (17, 2, 5) while the target still exists; the last check expects
    // it to hold that place.
    live.frames(1);

    // Without a target it stays where it is.
    live.runtime.destroy(target);
    // The test does not clear camera.target itself, so the camera has to cope with the target's
    // destruction.
    live.frames(2);
    expectNear(camera.object().position(), {17, 2, 5}, "without a target");
}

}  // namespace
}  // namespace th

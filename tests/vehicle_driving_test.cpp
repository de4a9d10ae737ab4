// The shipped Hauler on the test track: the manners a player relies on at low speed, the controls
// doing what they say, the reset, mud, and no input that can break the simulation.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "tests/test_track.h"

namespace th {
namespace {

using namespace test;

Json hauler() { return shippedTrucks().at(0); }

float groundDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

TEST(TruckDriving, AParkedTruckStaysPutOnFlatGroundAndOnA20DegreeSlope) {
    struct Case {
        float grade;
        bool handbrake;
    };
    for (const Case c : {Case{0, false}, Case{20, false}, Case{20, true}}) {
        TestTrack track(hauler(), c.grade);
        track.run(2);  // settles on its springs
        track.truck().setHandbrakeInput(c.handbrake);
        const Vec3 settled = track.object().position();
        track.run(20);
        EXPECT_LT(distance(track.object().position(), settled), 0.02f) << c.grade << "° handbrake " << c.handbrake;
        EXPECT_LT(track.truck().speed(), 0.05f) << c.grade << "°";
        EXPECT_EQ(track.truck().wheelsOnGround(), 4) << c.grade << "°";
        // No jitter either: the springs have come to rest.
        float lowest = 1, highest = 0;
        track.run(1, [&] {
            lowest = std::min(lowest, track.truck().wheels[0]->compression);
            highest = std::max(highest, track.truck().wheels[0]->compression);
            return false;
        });
        EXPECT_LT(highest - lowest, 1e-3f) << c.grade << "°";
    }
}

TEST(TruckDriving, BrakeHeldAtAStandstillBacksUpAndThrottleDrivesAwayAgain) {
    TestTrack track(hauler());
    track.run(1);
    track.drive(1);
    track.run(3);
    EXPECT_GT(track.truck().forwardSpeed(), 20);
    EXPECT_GE(track.truck().gear(), 1);
    track.drive(0, 1);  // brakes to a stop, then backs up
    track.run(6);
    EXPECT_LT(track.truck().forwardSpeed(), -5);
    EXPECT_EQ(track.truck().gear(), -1);
    EXPECT_LE(track.truck().speed(), track.truck().reverseMaxSpeed + 1);
    track.drive(1);  // brakes the reversing truck, then pulls away
    track.run(5);
    EXPECT_GT(track.truck().forwardSpeed(), 5);
    EXPECT_GE(track.truck().gear(), 1);
}

TEST(TruckDriving, SteeringTurnsTheWayItSaysAndTheLockNarrowsWithSpeed) {
    for (float steer : {1.0f, -1.0f}) {
        TestTrack track(hauler());
        track.run(1);
        track.drive(0.5f, 0, steer);
        track.run(4);
        // Facing +z, a right turn heads toward +x, the truck's right.
        EXPECT_GT(track.object().forward().x * steer, 0.3f) << steer;
    }
    TestTrack slow(hauler()), fast(hauler());
    slow.drive(0, 0, 1);
    slow.run(2);
    fast.drive(1);
    fast.run(12);
    fast.drive(1, 0, 1);
    fast.run(2);
    EXPECT_NEAR(slow.truck().wheels[0]->steerAngle, slow.truck().maxSteerAngle, 0.5f);
    EXPECT_LT(fast.truck().wheels[0]->steerAngle, slow.truck().wheels[0]->steerAngle * 0.8f);
    fast.drive(1, 0, 0);
    fast.run(1);
    EXPECT_NEAR(fast.truck().wheels[0]->steerAngle, 0, 0.01f) << "the wheel returns to straight";
}

// The lock narrows with speed far enough that the tippiest truck, at full lock and swerving from one
// lock to the other, runs wide rather than over.
TEST(TruckDriving, FullLockAtSpeedNeverRollsTheTruckOnFlatGround) {
    const Json wide = Json::array({box("Wide", {0, -0.5f, 0}, {}, {3000, 1, 3000})});
    for (float kmh : {30.0f, 50.0f, 70.0f, 85.0f}) {
        TestTrack track(hauler(), 0, wide);
        track.run(1);
        track.drive(1);
        track.run(60, [&] { return track.truck().speed() >= kmh; });
        float lowest = 1;
        const auto watch = [&] {
            lowest = std::min(lowest, track.object().up().y);
            return false;
        };
        track.drive(0.3f, 0, 1);
        track.run(4, watch);
        for (int swerve = 0; swerve < 6; ++swerve) {
            track.drive(1, 0, swerve % 2 ? 1.0f : -1.0f);
            track.run(1.5f, watch);
        }
        EXPECT_GT(lowest, 0.9f) << kmh << " km/h";
        EXPECT_EQ(track.truck().wheelsOnGround(), 4) << kmh << " km/h";
    }
}

TEST(TruckDriving, OffTheThrottleTheEngineHoldsTheTruckBack) {
    float after[2] = {};
    for (int braking = 0; braking < 2; ++braking) {
        TestTrack track(hauler());
        if (!braking) track.truck().engineBraking = 0;
        track.run(1);
        track.drive(1);
        track.run(60, [&] { return track.truck().speed() >= 50; });
        track.drive(0);
        track.run(5);
        after[braking] = track.truck().speed();
    }
    EXPECT_LT(after[1], after[0] - 5) << "coasting with and without the engine's hold";
    EXPECT_GT(after[1], 10) << "a coasting truck still rolls on";
}

TEST(TruckDriving, TheHandbrakeStopsARollingTruck) {
    TestTrack track(hauler());
    track.run(1);
    track.drive(1);
    track.run(60, [&] { return track.truck().speed() >= 50; });
    track.drive(0);
    track.truck().setHandbrakeInput(true);
    track.run(4);
    EXPECT_LT(track.truck().speed(), 1);
    EXPECT_EQ(track.truck().wheelsOnGround(), 4);
}

// Square across a log at speed, the truck bumps over it and keeps its line: both front wheels meet the
// log at the same height.
TEST(TruckDriving, ALogSquareAcrossTheRoadIsCrossedWithoutSwerving) {
    Json log = box("Log", {0, 0.25f, 60}, {0, 0, 90}, {0.5f, 6.5f, 0.5f});
    log["components"] = Json::array({{{"type", "CapsuleShape"}, {"fields", {{"radius", 0.5}, {"height", 1}}}}});
    TestTrack track(hauler(), 0, Json::array({log}));
    track.run(1);
    track.drive(0.8f);
    track.run(20, [&] { return track.object().position().z > 90; });
    ASSERT_GT(track.object().position().z, 90);
    const Vec3 ahead = track.object().forward();
    EXPECT_LT(std::fabs(std::atan2(ahead.x, ahead.z) * kRadToDeg), 0.05f) << "heading after the log";
    EXPECT_LT(std::fabs(track.object().position().x), 0.05f);
}

TEST(TruckDriving, AnEngineSwitchedOffGivesNoDrive) {
    TestTrack track(hauler());
    track.run(1);
    track.truck().KillEngine();
    track.drive(1);
    track.run(3);
    EXPECT_LT(track.truck().speed(), 0.5f);
}

TEST(TruckDriving, ResetStandsARolledTruckUprightJustAboveTheGround) {
    TestTrack track(hauler());
    track.run(1);
    track.object().setRotation(Quat::euler({0, 30, 170}));
    track.object().setPosition({0, 3, 0});
    track.run(3);  // lands on its roof
    ASSERT_LT(track.object().up().y, 0);
    track.truck().ResetCar();
    EXPECT_GT(track.object().up().y, 0.999f);
    EXPECT_NEAR(track.object().forward().x, std::sin(30 * kDegToRad), 0.05f) << "the heading is kept";
    EXPECT_GT(track.object().position().y, 0.1f);
    EXPECT_LT(track.object().position().y, 0.6f);
    EXPECT_LT(track.truck().speed(), 0.01f);
    track.run(2);
    EXPECT_EQ(track.truck().wheelsOnGround(), 4);
    EXPECT_GT(track.object().up().y, 0.99f);
}

// A 200 m mud patch 10 m ahead: the truck pulls away through it at full throttle for 8 s.
float distanceThroughMud(bool mudTyres) {
    Json mud = box("MudPatch", {0, 0.5f, 110}, {}, {20, 1, 200});
    mud["tag"] = "Mud";
    mud["components"][0]["fields"] = {{"isTrigger", true}};
    TestTrack track(hauler(), 0, Json::array({mud}));
    track.truck().mudTyres->setActive(mudTyres);
    track.run(1);
    const Vec3 from = track.object().position();
    track.drive(1);
    track.run(8);
    EXPECT_EQ(track.truck().wheels[2]->surface, SurfaceKind::Mud) << "still in the mud after 8 s";
    return groundDistance(track.object().position(), from);
}

TEST(TruckDriving, MudSlowsATruckWithoutMudTyresMoreThanOneWithThemButNeverStopsIt) {
    const float bare = distanceThroughMud(false);
    const float tyres = distanceThroughMud(true);
    EXPECT_GT(bare, 10) << "mud is drivable, not a wall";
    EXPECT_GT(tyres, bare * 1.15f);
}

TEST(TruckDriving, TheWheelObjectsFollowTheSuspensionTheSteeringAndTheSpin) {
    TestTrack track(hauler());
    track.run(1);
    track.drive(0.6f, 0, 0.8f);
    track.run(1.5f);
    const SceneObject& truck = track.object();
    for (const Ref<VehicleWheel>& w : track.truck().wheels) {
        const Vec3 local = truck.rotation().inverse() * (w->object().position() - truck.position());
        const Vec3 rise = local - w->mountPosition;
        EXPECT_NEAR(rise.x, 0, 1e-3f) << w->object().name();
        EXPECT_NEAR(rise.z, 0, 1e-3f) << w->object().name();
        EXPECT_NEAR(rise.y, w->compression * w->suspensionTravel, 1e-3f) << w->object().name();
        EXPECT_GT(w->compression, 0.05f) << w->object().name() << " carries the truck";
        // The tyre's axle turns with the steering; the tyre itself has rolled.
        const Quat relative = truck.rotation().inverse() * w->object().rotation();
        const Vec3 axle = relative * Vec3{1, 0, 0};
        EXPECT_NEAR(std::atan2(-axle.z, axle.x) * kRadToDeg, w->steered ? w->steerAngle : 0.0f, 0.05f) << w->object().name();
        if (w->steered) {
            EXPECT_GT(w->steerAngle, 5) << w->object().name();
        }
        EXPECT_NE(w->spinAngle, 0) << w->object().name();
    }
}

// The same input gives the same drive, bit for bit.
TEST(TruckDriving, TheSameInputDrivesTheSameWayEveryTime) {
    TestTrack first(hauler()), second(hauler());
    std::mt19937 a(7), b(7);
    std::uniform_real_distribution<float> any(-1, 1);
    for (int i = 0; i < 3000; ++i) {
        for (auto [track, random] : {std::pair{&first, &a}, std::pair{&second, &b}})
            if (i % 40 == 0) track->drive(std::max(0.2f, any(*random)), 0, any(*random) * 0.5f);
        first.run(1.0f / kFramesPerSecond);
        second.run(1.0f / kFramesPerSecond);
        const Vec3 p = first.object().position(), q = second.object().position();
        const Quat r = first.object().rotation(), t = second.object().rotation();
        ASSERT_TRUE(p.x == q.x && p.y == q.y && p.z == q.z && r == t) << "frame " << i;
    }
    EXPECT_GT(distance(first.object().position(), first.start()), 50) << "it went somewhere";
}

// Level 1's ramps, logs and boulders, from the shipped scene, on the test track's wide ground.
// The obstacles a truck meets on a level: two ramps, a log across the road and a boulder beside it.
Json trackObstacles() {
    auto shaped = [](const std::string& name, Vec3 at, Vec3 turn, Vec3 size, Json collider) {
        Json o = box(name, at, turn, size);
        o["components"] = Json::array({collider});
        return o;
    };
    return Json::array({
        shaped("Ramp1", {0, 0.2f, 51.25f}, {-12, 0, 0}, {12, 0.6f, 9}, {{"type", "BoxShape"}}),
        shaped("Log", {0, 0.25f, 103.75f}, {0, 0, 90}, {0.5f, 6.5f, 0.5f},
               {{"type", "CapsuleShape"}, {"fields", {{"radius", 0.5}, {"height", 1}}}}),
        shaped("Boulder", {-5.5f, 0.6f, 156.25f}, {}, {2.4f, 2, 2.4f}, {{"type", "SphereShape"}}),
        shaped("Ramp2", {0, 0.2f, 208.75f}, {-12, 0, 0}, {12, 0.6f, 9}, {{"type", "BoxShape"}}),
    });
}

// Whatever the player does, the simulation holds: no NaN, no flinging, nothing through the ground.
TEST(TruckDriving, TwentyThousandStepsOfRandomInputAndResetsAmongObstaclesKeepTheTruckSane) {
    TestTrack track(hauler(), 0, trackObstacles());
    VehicleController& truck = track.truck();
    std::mt19937 random(18);
    std::uniform_real_distribution<float> any(-1, 1);
    // Dropped onto each obstacle in turn: the ramps, the log, the boulder.
    const Vec3 spots[] = {{0, 2, 51.25f}, {0, 2, 103.75f}, {-5.5f, 3, 156.25f}, {0, 2, 208.75f}};
    const int frames = 20000 * 6 / 5;  // 5 physics steps every 6 frames
    float highest = 0;
    for (int i = 0; i < frames; ++i) {
        if (i % 30 == 0) {
            truck.setThrottleInput(any(random) * 1.5f);
            truck.setSteerInput(any(random) * 1.5f);
            truck.setBrakeInput(any(random));
            truck.setHandbrakeInput(any(random) > 0.7f);
        }
        if (i % 1200 == 600) truck.ResetCar();
        if (i % 1200 == 0) track.object().setPosition(spots[(i / 1200) % 4]);
        track.run(1.0f / kFramesPerSecond);
        const Vec3 p = track.object().position();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "frame " << i;
        ASSERT_LT(truck.speed(), truck.maxSpeed + 30) << "frame " << i;
        ASSERT_GT(track.body().worldCenterOfMass().y, 0.3f) << "frame " << i;
        for (const Ref<VehicleWheel>& w : truck.wheels)
            ASSERT_GT(w->object().position().y, -0.05f) << "wheel " << w->object().name() << ", frame " << i;
        if (i % 1200 > 60) highest = std::max(highest, p.y);  // settled after a drop
    }
    EXPECT_GT(highest, 0.5f) << "the truck never got onto an obstacle";
}

}  // namespace
}  // namespace th

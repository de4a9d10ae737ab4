// The autopilot drives the shipped trucks along roads laid out on flat ground: it keeps to the road,
// slows for the bends, stops at the end, gets itself out when stuck, and a script hands it the truck.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/terrain/road_path.h"
#include "platform/vehicle/autopilot.h"
#include "tests/test_track.h"

namespace th {
namespace {

using namespace test;

// A stretch of road: straight on (turn 0) or an arc turning that many degrees (positive right).
struct Leg {
    float length;  // m
    float turn;    // degrees
};

// The road's control points, every 4 m along the legs, from the origin heading along +z.
std::vector<Vec3> course(std::initializer_list<Leg> legs) {
    std::vector<Vec3> points{{0, 0, 0}};
    Vec3 at{}, heading{0, 0, 1};
    for (const Leg& leg : legs) {
        const int steps = std::max(1, static_cast<int>(std::ceil(leg.length / 4)));
        const float step = leg.length / static_cast<float>(steps);
        const float turn = leg.turn * kDegToRad / static_cast<float>(steps);
        for (int i = 0; i < steps; ++i) {
            // Along the chord of each bit of arc, turning half before and half after.
            heading = Quat::angleAxis(turn * 0.5f * kRadToDeg, {0, 1, 0}) * heading;
            at += heading * step;
            heading = Quat::angleAxis(turn * 0.5f * kRadToDeg, {0, 1, 0}) * heading;
            points.push_back(at);
        }
    }
    return points;
}

RoadPath roadThrough(const std::vector<Vec3>& points) {
    RoadPath road;
    road.build(points);
    return road;
}

struct Drive {
    bool arrived = false;   // stopped past the road's end
    float seconds = 0;      // to the road's end
    float worstOffset = 0;  // m from the centreline, the most it strayed
    float topSpeed = 0;     // km/h
    int32_t backUps = 0, resets = 0;
    Vec3 end{};             // where the truck stopped
};

// The truck as the game drives it: the autopilot's controls go through the driving input.
Drive driveAlong(const Json& truck, const RoadPath& road, float seconds, const Json& extra = Json::array()) {
    Json objects = extra;
    objects.push_back(box("Wide", {0, -0.5f, 0}, {}, {3000, 1, 3000}));
    TestTrack track(truck, 0, objects);
    track.truck().playerInput = true;
    Autopilot pilot;
    Drive d;
    DrivingInput& driving = track.runtime().driving();
    driving.setAutopilot([&](float dt) {
        const DrivingControls c = pilot.update(road, track.truck(), dt);
        d.worstOffset = std::max(d.worstOffset, std::fabs(pilot.offset()));
        d.topSpeed = std::max(d.topSpeed, track.truck().speed());
        if (!d.seconds && pilot.phase() == Autopilot::Phase::Arrived) d.seconds = static_cast<float>(track.runtime().clock().time());
        return c;
    });
    track.run(seconds, [&] { return pilot.phase() == Autopilot::Phase::Arrived && track.truck().speed() < 0.1f; });
    driving.setAutopilot({});
    d.arrived = pilot.phase() == Autopilot::Phase::Arrived && track.truck().speed() < 0.1f;
    d.backUps = pilot.backUps();
    d.resets = pilot.resets();
    d.end = track.object().position();
    return d;
}

TEST(Autopilot, EveryTruckDrivesAnSBendAndSwitchbacksWithinTheRoad) {
    struct Course {
        const char* name;
        std::vector<Vec3> points;
        float minAverage;  // km/h from start to end
    };
    const Course courses[] = {
        {"S-bend", course({{40, 0}, {50, 90}, {50, -90}, {40, -30}, {60, 45}, {60, 0}}), 30},
        // Two hairpins 20 m apart: the legs run side by side, so the station must not jump between them.
        {"switchbacks", course({{40, 0}, {31.4f, -180}, {50, 0}, {31.4f, 180}, {50, 0}}), 18},
    };
    const float halfRoad = 4;  // an 8 m road
    for (const Course& c : courses) {
        const RoadPath road = roadThrough(c.points);
        for (const Json& truck : shippedTrucks()) {
            const std::string name = std::string(c.name) + ", " + truck.value("name", "?");
            const Drive d = driveAlong(truck, road, 120);
            std::printf("%s: %.0f m in %.1f s (%.0f km/h on average, top %.0f km/h), %.2f m off at worst\n",
                        name.c_str(), road.length(), d.seconds, road.length() / d.seconds * 3.6f, d.topSpeed,
                        d.worstOffset);
            EXPECT_TRUE(d.arrived) << name;
            EXPECT_LT(d.worstOffset, halfRoad) << name;
            EXPECT_GT(road.length() / d.seconds * 3.6f, c.minAverage) << name;
            EXPECT_EQ(d.backUps + d.resets, 0) << name;
            // It stopped just past the end.
            const RoadSample end = road.at(road.length());
            const float past = dot(d.end - end.position, end.tangent);
            EXPECT_GT(past, -1) << name;
            EXPECT_LT(past, 12) << name;
        }
    }
}

// A wall right across the road: the truck backs up and tries again, then asks for a reset, and never
// gets through.
TEST(Autopilot, AWallAcrossTheRoadIsTriedAgainAfterBackingUpThenReset) {
    const RoadPath road = roadThrough(course({{120, 0}}));
    const Json wall = Json::array({box("Wall", {0, 1.5f, 40}, {}, {30, 3, 1})});
    const Drive d = driveAlong(shippedTrucks().at(0), road, 40, wall);
    EXPECT_FALSE(d.arrived);
    EXPECT_LT(d.end.z, 40);
    EXPECT_GE(d.backUps, 2);
    EXPECT_GE(d.resets, 1);
}

}  // namespace
}  // namespace th

// The five trucks of the gameplay scene driven on a flat test track: how fast they pull away, how fast
// they go, how steep a grade they climb from a standstill, how short they stop and how much cornering
// force tips them. The garage's stat bars must rank them the same way, or a player who pays for a better
// truck does not get one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/reflection.h"
#include "platform/core/scene_object.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_wheel.h"
#include "tests/test_support.h"
#include "tests/test_track.h"

namespace th {

void test::registerHandlingTestTypes() { registerComponent<test::SideLoad>("HandlingSideLoad"); }

namespace {

using namespace test;

struct Handling {
    std::string name;
    float zeroTo50 = 0;   // s
    float topSpeed = 0;   // km/h
    float climb = 0;      // degrees
    float braking = 0;    // m from 50 km/h
    float rollsAt = 0;    // g of cornering force when a wheel first leaves the ground
};

float zeroTo50(const Json& truck) {
    TestTrack track(truck);
    track.run(1);  // settle on the springs
    track.drive(1);
    return track.run(60, [&] { return track.truck().speed() >= 50; });
}

float topSpeed(const Json& truck) {
    TestTrack track(truck);
    track.run(1);
    track.drive(1);
    float best = 0, lastBest = 0;
    for (int second = 0; second < 120; ++second) {
        track.run(1);
        best = std::max(best, track.truck().speed());
        if (second % 10 == 9) {
            if (best - lastBest < 0.2f) break;
            lastBest = best;
        }
    }
    return best;
}

float brakingFrom50(const Json& truck) {
    TestTrack track(truck);
    track.run(1);
    track.drive(1);
    track.run(60, [&] { return track.truck().speed() >= 50; });
    const Vec3 from = track.object().position();
    track.drive(0, 1);
    track.run(20, [&] { return track.truck().speed() < 0.5f; });
    const Vec3 d = track.object().position() - from;
    return std::sqrt(d.x * d.x + d.z * d.z);
}

// Pulls away on the ramp for 8 seconds: it climbs when it has gained 8 m up the slope.
bool climbs(const Json& truck, float grade) {
    TestTrack track(truck, grade);
    track.run(1.5f);  // parked: the brakes hold it
    const Vec3 from = track.object().position();
    track.drive(1);
    track.run(8);
    return dot(track.object().position() - from, track.uphill()) >= 8;
}

float steepestClimb(const Json& truck) {
    // Halves of a degree, found by bisection: climbing is lost for good past some grade.
    int lo = 10, hi = 100;  // half degrees: lo climbs (checked), hi does not
    if (!climbs(truck, lo * 0.5f)) return 0;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (climbs(truck, mid * 0.5f)) lo = mid;
        else hi = mid;
    }
    return lo * 0.5f;
}

float rollsAt(const Json& truck) {
    TestTrack track(truck);
    track.run(1.5f);
    track.drive(0, 0);
    track.truck().setHandbrakeInput(true);
    track.side().rate = 0.05f * kG;
    const auto lifted = [&] { return track.truck().wheelsOnGround() < static_cast<int32_t>(track.truck().wheels.size()); };
    track.run(40, lifted);
    return lifted() ? track.side().acceleration / kG : 0;
}

Handling measure(const Json& truck) {
    Handling h;
    h.name = truck.value("name", "?");
    h.zeroTo50 = zeroTo50(truck);
    h.topSpeed = topSpeed(truck);
    h.climb = steepestClimb(truck);
    h.braking = brakingFrom50(truck);
    h.rollsAt = rollsAt(truck);
    return h;
}

// Measured once for every check below.
const std::vector<Handling>& shippedHandling() {
    static const std::vector<Handling> measured = [] {
        std::vector<Handling> all;
        for (const Json& t : shippedTrucks()) all.push_back(measure(t));
        return all;
    }();
    return measured;
}

// The first component of `type` anywhere in a scene file's objects, or nullptr.
const Json* findComponent(const Json& objects, const std::string& type) {
    for (const Json& o : objects) {
        if (o.contains("components"))
            for (const Json& c : o["components"])
                if (c.value("type", "") == type) return &c;
        if (o.contains("children"))
            if (const Json* found = findComponent(o["children"], type)) return found;
    }
    return nullptr;
}

// For every two trucks whose bars differ, the one with the longer bar measures better.
void expectRankedAlike(const std::vector<float>& bars, const std::vector<float>& measured, bool higherIsBetter,
                       const std::string& what) {
    ASSERT_EQ(bars.size(), measured.size()) << what;
    const std::vector<Handling>& h = shippedHandling();
    for (size_t i = 0; i < bars.size(); ++i)
        for (size_t j = 0; j < bars.size(); ++j) {
            if (!(bars[i] < bars[j])) continue;
            const bool better = higherIsBetter ? measured[j] > measured[i] : measured[j] < measured[i];
            EXPECT_TRUE(better) << what << ": " << h[j].name << " has the longer bar (" << bars[j] << " against "
                                << bars[i] << ") but measures " << measured[j] << " against " << h[i].name << "'s "
                                << measured[i];
        }
}

template <class F>
std::vector<float> each(F f) {
    std::vector<float> out;
    for (const Handling& h : shippedHandling()) out.push_back(f(h));
    return out;
}

TEST(Handling, TheFiveTrucksDriveAndTheirFiguresArePrinted) {
    const std::vector<Handling>& all = shippedHandling();
    ASSERT_EQ(all.size(), 5u);
    std::printf("| truck | 0–50 km/h | top speed | steepest climb from a standstill | braking from 50 km/h | "
                "starts to roll at |\n|---|---|---|---|---|---|\n");
    for (const Handling& h : all) {
        std::printf("| %s | %.1f s | %.0f km/h | %.1f° | %.1f m | %.2f g |\n", h.name.c_str(), h.zeroTo50, h.topSpeed,
                    h.climb, h.braking, h.rollsAt);
        // Every truck is a truck: it pulls away, climbs a real hill, stops and rolls over only when pushed.
        EXPECT_LT(h.zeroTo50, 20) << h.name;
        EXPECT_GT(h.topSpeed, 60) << h.name;
        EXPECT_GE(h.climb, 25) << h.name;
        EXPECT_LT(h.braking, 40) << h.name;
        EXPECT_GT(h.rollsAt, 0.5f) << h.name;
    }
}

TEST(Handling, TheItemStoresBarsRankTheTrucksAsTheyDrive) {
    const Json menu = readJson(scenesDir() + "/MainMenu.json");
    const Json* store = findComponent(menu["objects"], "StoreManager");
    ASSERT_TRUE(store);
    std::vector<float> engine, speed, stability, brakes;
    for (const Json& m : (*store)["fields"]["ModelSpecs"]) {
        engine.push_back(m.value("EngineRPM", 0.0f));
        speed.push_back(m.value("Speed", 0.0f));
        stability.push_back(m.value("Stability", 0.0f));
        brakes.push_back(m.value("Brakes", 0.0f));
    }
    expectRankedAlike(engine, each([](const Handling& h) { return h.zeroTo50; }), false, "EngineRPM, 0-50 km/h");
    expectRankedAlike(engine, each([](const Handling& h) { return h.climb; }), true, "EngineRPM, climbing");
    expectRankedAlike(speed, each([](const Handling& h) { return h.topSpeed; }), true, "Speed, top speed");
    expectRankedAlike(stability, each([](const Handling& h) { return h.rollsAt; }), true, "Stability, rolling");
    expectRankedAlike(brakes, each([](const Handling& h) { return h.braking; }), false, "Brakes, braking distance");
}

TEST(Handling, TheTruckStoresBarsRankTheTrucksAsTheyDrive) {
    const Json store = readJson(scenesDir() + "/TruckStore.json");
    const Json* manager = findComponent(store["objects"], "playerStoreManager");
    ASSERT_TRUE(manager);
    const Json& f = (*manager)["fields"];
    const auto bars = [&](const char* name) { return f[name].get<std::vector<float>>(); };
    expectRankedAlike(bars("FirstValues"), each([](const Handling& h) { return h.zeroTo50; }), false, "engine, 0-50 km/h");
    expectRankedAlike(bars("FirstValues"), each([](const Handling& h) { return h.climb; }), true, "engine, climbing");
    expectRankedAlike(bars("SecondValues"), each([](const Handling& h) { return h.topSpeed; }), true, "speed");
    expectRankedAlike(bars("ThirdValues"), each([](const Handling& h) { return h.rollsAt; }), true, "stability");
}

}  // namespace
}  // namespace th

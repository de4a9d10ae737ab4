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

namespace th {
namespace {

using Json = nlohmann::json;

constexpr float kG = 9.81f;
constexpr int kFramesPerSecond = 60;

// Pushes the body sideways at its centre of mass, harder every step: the same load a bend puts on it.
class SideLoad : public Component {
public:
    float acceleration = 0;  // m/s², to the truck's right
    float rate = 0;          // m/s² gained per second
    void onPhysicsStep() override {
        RigidBody* body = getComponent<RigidBody>();
        if (!body) return;
        acceleration += rate * runtime().clock().physicsStep();
        body->AddForce(object().right() * (body->mass * acceleration));
    }
};

}  // namespace

void test::registerHandlingTestTypes() { registerComponent<SideLoad>("HandlingSideLoad"); }

namespace {

Json readJson(const std::string& path) {
    std::ifstream in(path);
    return Json::parse(in);
}

std::string scenesDir() { return std::string(TRAILHAUL_SOURCE_CONTENT) + "/scenes"; }

const Json* findNamed(const Json& objects, const std::string& name) {
    for (const Json& o : objects)
        if (o.value("name", "") == name) return &o;
    return nullptr;
}

// The trucks as the gameplay scene lists them, in the garage's order.
std::vector<Json> shippedTrucks() {
    const Json scene = readJson(scenesDir() + "/GamePlay.json");
    const Json* players = findNamed(scene["objects"], "Players");
    return players ? std::vector<Json>((*players)["children"].begin(), (*players)["children"].end()) : std::vector<Json>{};
}

Json box(const std::string& name, Vec3 position, Vec3 rotation, Vec3 scale) {
    return {{"name", name},
            {"position", {position.x, position.y, position.z}},
            {"rotation", {rotation.x, rotation.y, rotation.z}},
            {"scale", {scale.x, scale.y, scale.z}},
            {"components", Json::array({{{"type", "BoxShape"}}})}};
}

// A long flat ground, and, when grade > 0, a ramp of that many degrees rising ahead of the truck.
class TestTrack {
public:
    TestTrack(const Json& truck, float grade = 0) {
        Json objects = Json::array();
        objects.push_back(box("Ground", {0, -0.5f, 2900}, {}, {60, 1, 6200}));
        Json entry = truck;
        entry["active"] = true;
        Vec3 start{0, 0.05f, 0};
        Vec3 pitch{};
        if (grade > 0) {
            // A 2 m thick slab through the origin; the truck stands on it 30 m up from its foot.
            const Quat q = Quat::euler({-grade, 0, 0});
            const Vec3 along = q * Vec3{0, 0, 1}, normal = q * Vec3{0, 1, 0};
            objects.push_back(box("Ramp", normal * -1.0f, {-grade, 0, 0}, {40, 2, 200}));
            start = along * 0.0f + normal * 0.05f;
            pitch = {-grade, 0, 0};
            uphill_ = along;
        }
        entry["position"] = {start.x, start.y, start.z};
        entry["rotation"] = {pitch.x, pitch.y, pitch.z};
        objects.push_back(entry);
        const Json scene = {{"scene", "HandlingTrack"}, {"objects", objects}};
        live_.loadSceneText(scene.dump(), std::string(TRAILHAUL_SOURCE_CONTENT), "HandlingTrack.json");
        truck_ = live_.runtime.find(entry.value("name", "Truck"));
        controller_ = truck_->getComponent<VehicleController>();
        body_ = truck_->getComponent<RigidBody>();
        side_ = &static_cast<SideLoad&>(truck_->attach(std::make_unique<SideLoad>()));
        controller_->playerInput = false;
        start_ = truck_->position();
    }

    bool ready() const { return controller_ && body_ && side_; }
    VehicleController& truck() { return *controller_; }
    SceneObject& object() { return *truck_; }
    SideLoad& side() { return *side_; }
    float mass() const { return body_->mass; }
    Vec3 uphill() const { return uphill_; }
    Vec3 start() const { return start_; }

    void drive(float throttle, float brake = 0, float steer = 0) {
        controller_->setThrottleInput(throttle);
        controller_->setBrakeInput(brake);
        controller_->setSteerInput(steer);
    }
    // Runs up to `seconds`, or until `done` says so; the seconds it ran.
    float run(float seconds, const std::function<bool()>& done = {}) {
        const int frames = static_cast<int>(seconds * kFramesPerSecond);
        for (int i = 0; i < frames; ++i) {
            live_.runtime.frame();
            if (done && done()) return static_cast<float>(i + 1) / kFramesPerSecond;
        }
        return seconds;
    }

private:
    test::LiveRuntime live_;
    SceneObject* truck_ = nullptr;
    VehicleController* controller_ = nullptr;
    RigidBody* body_ = nullptr;
    SideLoad* side_ = nullptr;
    Vec3 start_{};
    Vec3 uphill_{0, 0, 1};
};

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

// The autopilot drives the shipped trucks along roads laid out on flat ground: it keeps to the road,
// slows for the bends, stops at the end, gets itself out when stuck, and a script hands it the truck.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/script_driver.h"
#include "platform/core/log.h"
#include "platform/physics/physics_world.h"
#include "platform/scene_files/scene_file.h"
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
        const Quat halfTurn = Quat::angleAxis(leg.turn / static_cast<float>(steps) / 2, {0, 1, 0});
        for (int i = 0; i < steps; ++i) {
            // Along the chord of each bit of arc, turning half before and half after.
            heading = halfTurn * heading;
            at += heading * step;
            heading = halfTurn * heading;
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

// What the truck did at one physics step.
struct Step {
    float station = 0;  // m along the road
    float offset = 0;   // m right of the centreline
    float speed = 0;    // km/h
    DrivingControls controls;
    th::Autopilot::Phase phase = th::Autopilot::Phase::Driving;
};

struct Drive {
    std::vector<Step> steps;
    bool arrived = false;  // stopped past the road's end
    float seconds = 0;     // to the road's end
    int32_t backUps = 0, resets = 0;
    Vec3 end{};            // where the truck stopped

    float worstOffset() const {
        float worst = 0;
        for (const Step& s : steps)
            if (s.phase == th::Autopilot::Phase::Driving) worst = std::max(worst, std::fabs(s.offset));
        return worst;
    }
    // The fastest it went with its middle between two stations.
    float fastestBetween(float from, float to) const {
        float fastest = 0;
        for (const Step& s : steps)
            if (s.station >= from && s.station <= to) fastest = std::max(fastest, s.speed);
        return fastest;
    }
};

// The truck as the game drives it, on wide flat ground with `extra` objects: the autopilot's controls
// go through the driving input. `prepare` may tell the autopilot more of the road, or move the truck,
// before the first step.
Drive driveAlong(const Json& truck, const RoadPath& road, float seconds, const Json& extra = Json::array(),
                 const std::function<void(th::Autopilot&, TestTrack&)>& prepare = {}) {
    Json objects = extra;
    objects.push_back(box("Wide", {0, -0.5f, 0}, {}, {3000, 1, 3000}));
    TestTrack track(truck, 0, objects);
    track.truck().playerInput = true;
    th::Autopilot pilot;
    if (prepare) prepare(pilot, track);
    Drive d;
    d.steps.reserve(static_cast<size_t>(seconds * 50) + 10);
    DrivingInput& driving = track.runtime().driving();
    driving.setAutopilot([&](float dt) {
        const DrivingControls c = pilot.update(road, track.truck(), dt);
        d.steps.push_back({pilot.station(), pilot.offset(), track.truck().speed(), c, pilot.phase()});
        if (!d.seconds && pilot.phase() == th::Autopilot::Phase::Arrived) d.seconds = static_cast<float>(track.runtime().clock().time());
        return c;
    });
    const auto stopped = [&] { return pilot.phase() == th::Autopilot::Phase::Arrived && track.truck().speed() < 0.1f; };
    track.run(seconds, stopped);
    driving.setAutopilot({});
    d.arrived = stopped();
    d.backUps = pilot.backUps();
    d.resets = pilot.resets();
    d.end = track.object().position();
    return d;
}

// The suite's fixture. The script cases play scenes of their own, by name, in a game made on first use.
class Autopilot : public ::testing::Test {
protected:
    void SetUp() override {
        registerTestTypes();
        Log::get().setEcho(false);
    }
    LiveGame& game() {
        if (!game_) {
            game_ = std::make_unique<LiveGame>();
            game_->live.runtime.setSceneSource([this](const std::string& name, std::string& error) -> std::unique_ptr<Scene> {
                const auto found = scenes.find(name);
                if (found == scenes.end()) {
                    error = "no scene " + name;
                    return nullptr;
                }
                return SceneFileLoader(TRAILHAUL_SOURCE_CONTENT).loadText(found->second.dump(), name + ".json", error);
            });
        }
        return *game_;
    }
    Runtime& runtime() { return game().live.runtime; }
    void load(const std::string& scene) {
        std::string problem;
        ASSERT_TRUE(runtime().loadSceneNow(scene, problem)) << problem;
    }
    std::string run(const std::string& script) {
        std::ostringstream out;
        ScriptDriver driver(runtime(), game().prefs, out);
        driver.run(script, "auto.script");
        return out.str();
    }
    int logCount(const std::string& text) {
        int n = 0;
        for (const LogLine& line : Log::get().since(game().logStart)) n += line.text.find(text) != std::string::npos;
        return n;
    }
    VehicleController& truck() { return *runtime().find("Hauler")->getComponent<VehicleController>(); }

    std::map<std::string, Json> scenes;

private:
    std::unique_ptr<LiveGame> game_;
};

TEST_F(Autopilot, EveryTruckDrivesAnSBendAndSwitchbacksWithinTheRoad) {
    struct Course {
        const char* name;
        std::vector<Vec3> points;
        float minAverage;  // km/h from start to end
    };
    const Course courses[] = {
        {"S-bend", course({{40, 0}, {50, 90}, {50, -90}, {40, -30}, {60, 45}, {60, 0}}), 30},
        // Two hairpins of 10 m radius: the legs run side by side 20 m apart, and the station follows its own.
        {"switchbacks", course({{40, 0}, {31.4f, -180}, {50, 0}, {31.4f, 180}, {50, 0}}), 18},
    };
    const float halfRoad = 4;  // an 8 m road
    for (const Course& c : courses) {
        const RoadPath road = roadThrough(c.points);
        for (const Json& truck : shippedTrucks()) {
            const std::string name = std::string(c.name) + ", " + truck.value("name", "?");
            const Drive d = driveAlong(truck, road, 120);
            float top = 0;
            for (const Step& s : d.steps) top = std::max(top, s.speed);
            std::printf("%s: %.0f m in %.1f s (%.0f km/h on average, top %.0f km/h), %.2f m off at worst\n",
                        name.c_str(), road.length(), d.seconds, road.length() / d.seconds * 3.6f, top, d.worstOffset());
            EXPECT_TRUE(d.arrived) << name;
            EXPECT_LT(d.worstOffset(), halfRoad) << name;
            EXPECT_GT(road.length() / d.seconds * 3.6f, c.minAverage) << name;
            EXPECT_EQ(d.backUps + d.resets, 0) << name;
            // It never went back along the road, and stopped just past the end.
            float furthest = 0;
            for (const Step& s : d.steps) {
                EXPECT_GT(s.station, furthest - 0.5f) << name;
                furthest = std::max(furthest, s.station);
            }
            const RoadSample end = road.at(road.length());
            const float past = dot(d.end - end.position, end.tangent);
            EXPECT_GT(past, -1) << name;
            EXPECT_LT(past, 12) << name;
        }
    }
}

// Slower where the road asks for it, and slow already on arriving there: a steep descent (on the
// brakes), and a snow drift, a ledge and a log across the road the level tells it of.
TEST_F(Autopilot, ItSlowsBeforeASteepDescentASnowDriftALedgeAndALog) {
    // 40 m of deck 20 m up, then 15 degrees down to the ground, then flat.
    const float drop = 20, slope = 15 * kDegToRad, ramp = drop / std::sin(slope);
    const float foot = 40 + drop / std::tan(slope);
    const Quat pitch = Quat::euler({15, 0, 0});
    const Vec3 rampMiddle = Vec3{0, drop / 2, (40 + foot) / 2} - pitch * Vec3{0, 1, 0};
    const Json hill = Json::array({box("Deck", {0, drop / 2, 19}, {}, {20, drop, 42}),
                                   box("Ramp", rampMiddle, {15, 0, 0}, {20, 2, ramp})});
    Json log = Json::array({box("Log", {0, 0.12f, 255}, {0, 0, 90}, {0.5f, 7.5f, 0.5f})});
    log[0]["components"] = Json::array({{{"type", "CapsuleShape"}, {"fields", {{"radius", 0.5}, {"height", 1}}}}});
    struct Case {
        const char* name;
        std::vector<Vec3> points;
        Json extra;
        std::function<void(th::Autopilot&, TestTrack&)> prepare;
        float from, to;   // the stretch
        float limit;      // km/h it keeps below there
        std::optional<bool> brakes;  // on the brakes there, or not (it slowed before)
    };
    const Case cases[] = {
        {"descent", {{0, drop, 0}, {0, drop, 40}, {0, 0, foot}, {0, 0, foot + 80}}, hill,
         [&](th::Autopilot&, TestTrack& t) { t.object().setPosition({0, drop + 0.05f, 0}); }, 40, foot - 40, 30, true},
        {"snow", course({{150, 0}, {60, 0}, {60, 0}}), Json::array(),
         [](th::Autopilot& a, TestTrack&) { a.surfaceAt = [](Vec3 p) { return p.z > 150 && p.z < 210 ? SurfaceKind::Snow : SurfaceKind::Dry; }; },
         147, 210, 35, false},
        {"ledge", course({{150, 0}, {60, 0}, {60, 0}}), Json::array(),
         [](th::Autopilot& a, TestTrack&) { a.widthAt = [](float s) { return s > 150 && s < 210 ? 5.0f : 8.0f; }; },
         147, 210, 50, false},
        // Seen by looking down at the road, as the game's driver does.
        {"log", course({{250, 0}, {60, 0}}), log,
         [](th::Autopilot& a, TestTrack& t) {
             a.groundAt = [&t](Vec3 p) {
                 RaycastHit hit;
                 return t.runtime().scene().physics->raycast(p + Vec3{0, 3, 0}, {0, -1, 0}, 5, hit) ? hit.point.y : std::nanf("");
             };
         },
         245, 256, 45, std::nullopt},
    };
    for (const Case& c : cases) {
        const RoadPath road = roadThrough(c.points);
        const Drive d = driveAlong(shippedTrucks().at(0), road, 90, c.extra, c.prepare);
        EXPECT_TRUE(d.arrived) << c.name;
        EXPECT_LT(d.fastestBetween(c.from, c.to), c.limit) << c.name;
        EXPECT_GT(d.fastestBetween(0, c.from - 20), c.limit) << c.name << ": it goes faster elsewhere";
        bool braked = false;
        for (const Step& s : d.steps) braked = braked || (s.station > c.from && s.station < c.to && s.controls.brake > 0.2f);
        if (c.brakes) {
            EXPECT_EQ(braked, *c.brakes) << c.name;
        }
    }
}

// A wall right across the road: the truck backs up and tries again, then asks for a reset, and never
// gets through.
TEST_F(Autopilot, AWallAcrossTheRoadIsTriedAgainAfterBackingUpThenReset) {
    const RoadPath road = roadThrough(course({{120, 0}}));
    const Json wall = Json::array({box("Wall", {0, 1.5f, 40}, {}, {30, 3, 1})});
    const Drive d = driveAlong(shippedTrucks().at(0), road, 40, wall);
    EXPECT_FALSE(d.arrived);
    EXPECT_LT(d.end.z, 40);
    // Each back-up goes a few metres back the way it came, in reverse, before the next try.
    int backUps = 0;
    bool reset = false;
    float from = 0, least = 0;
    th::Autopilot::Phase last = th::Autopilot::Phase::Driving;
    for (const Step& s : d.steps) {
        if (s.phase == th::Autopilot::Phase::BackingUp) {
            if (last != s.phase) ++backUps, from = least = s.station;
            least = std::min(least, s.station);
            EXPECT_LT(s.controls.throttle, 0);
        } else if (last == th::Autopilot::Phase::BackingUp && !reset) {
            EXPECT_GT(from - least, 3) << "back-up " << backUps;
        }
        if (s.controls.reset && !reset) {
            reset = true;
            EXPECT_EQ(backUps, 2) << "the reset comes after two tries";
        }
        last = s.phase;
    }
    EXPECT_TRUE(reset);
    EXPECT_EQ(d.backUps, backUps);
    EXPECT_GE(d.resets, 1);
}

// Dropped on its roof beside the road: it presses reset once, and drives the road from there.
TEST_F(Autopilot, OnItsRoofItPressesResetThenDrivesOn) {
    const RoadPath road = roadThrough(course({{40, 0}, {40, 90}, {40, 0}}));
    const Drive d = driveAlong(shippedTrucks().at(0), road, 60, Json::array(), [](th::Autopilot&, TestTrack& t) {
        t.object().setRotation(Quat::euler({0, 30, 170}));
        t.object().setPosition({3, 3, 5});
    });
    EXPECT_EQ(d.resets, 1);
    EXPECT_TRUE(d.arrived);
    float resetAt = -1;
    for (size_t i = 0; i < d.steps.size() && resetAt < 0; ++i)
        if (d.steps[i].controls.reset) resetAt = static_cast<float>(i) * 0.02f;
    EXPECT_GT(resetAt, 1) << "it waits to see the truck is not righting itself";
    EXPECT_LT(resetAt, 4);
}

// Facing back along an 8 m road, too narrow to turn in one sweep: it turns round in forward and
// backward legs without leaving the road, then drives it.
TEST_F(Autopilot, FacingTheWrongWayItTurnsRoundOnTheRoad) {
    const RoadPath road = roadThrough(course({{20, 0}, {80, 0}}));
    const Drive d = driveAlong(shippedTrucks().at(0), road, 90, Json::array(), [](th::Autopilot&, TestTrack& t) {
        t.object().setPosition({0, 0.05f, 20});
        t.object().setRotation(Quat::euler({0, 180, 0}));
    });
    EXPECT_TRUE(d.arrived);
    int legs = 0;
    float worst = 0;
    for (size_t i = 0; i < d.steps.size(); ++i) {
        const Step& s = d.steps[i];
        if (s.phase != th::Autopilot::Phase::TurningAround) continue;
        worst = std::max(worst, std::fabs(s.offset));
        // Each leg turns the other lock.
        if (i > 0 && s.controls.steer * d.steps[i - 1].controls.steer < 0) ++legs;
    }
    EXPECT_GE(legs, 2) << "forward, back and forward again at least";
    EXPECT_LT(worst, 4 - 1) << "the truck's middle keeps well inside the road";
    EXPECT_EQ(d.resets, 0);
}

// ----- `drive auto` in a script -----

// A level of its own: a Terrain around the course's road on flat land, and the Hauler at its start.
Json levelScene(const std::string& name, const std::vector<Vec3>& points) {
    Vec3 low{1e9f, 0, 1e9f}, high{-1e9f, 0, -1e9f};
    for (Vec3 p : points) {
        low = {std::min(low.x, p.x), 0, std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), 0, std::max(high.z, p.z)};
    }
    const Vec3 centre = (low + high) * 0.5f;
    Json local = Json::array();
    for (Vec3 p : points) local.push_back({p.x - centre.x, 0, p.z - centre.z});
    const float cell = 2, margin = 40;
    const Json terrain = {
        {"name", "Ground"},
        {"position", {centre.x, 0, centre.z}},
        {"components",
         {{{"type", "Terrain"},
           {"fields",
            {{"gridSize", {std::ceil((high.x - low.x + margin) / cell), std::ceil((high.z - low.z + margin) / cell)}},
             {"cellSize", cell},
             {"road", {{"points", local}, {"width", 8}, {"shoulder", 4}}},
             {"land", {{"hills", 0}, {"sideSlope", 0.1}}}}}}}}};
    Json truck = shippedTrucks().at(0);
    truck["active"] = true;
    truck["position"] = {0, 0.1, 0};
    return {{"scene", name}, {"objects", Json::array({terrain, truck})}};
}

TEST_F(Autopilot, WithNoRoadInTheSceneItLetsGoOfTheControlsAndSaysSoOnceUntilTheNextDriveLine) {
    Json noRoad = levelScene("NoRoad", course({{100, 0}}));
    noRoad["objects"][0] = box("Flat", {0, -0.5f, 0}, {}, {200, 1, 200});
    scenes["NoRoad"] = noRoad;
    load("NoRoad");
    EXPECT_EQ(run("drive auto\nkey Up down\nwait 2"), "0 passed, 0 failed\n");
    EXPECT_TRUE(runtime().driving().autopilotOn());
    EXPECT_EQ(runtime().driving().controls().throttle, 0.0f) << "the held key does not drive";
    EXPECT_LT(truck().speed(), 0.5f);
    EXPECT_EQ(logCount("autopilot: no road to follow in this scene"), 1);
    run("drive 0 0\nframes 3");
    EXPECT_FALSE(runtime().driving().autopilotOn());
    EXPECT_EQ(runtime().driving().controls().throttle, 1.0f) << "let go: the held key drives again";
}

// `drive auto` drives one level's truck along its road to the end, and after a scene load, still on,
// the next level's truck along that level's road; `drive 0 0` takes the truck back.
TEST_F(Autopilot, DriveAutoDrivesTheLevelsTruckAlongItsRoadAndCarriesOnAfterASceneLoad) {
    const std::vector<Vec3> first = course({{30, 0}, {40, 90}, {40, -90}, {30, 0}});
    const std::vector<Vec3> second = course({{30, 0}, {31.4f, -180}, {40, 0}});
    scenes["RoadOne"] = levelScene("RoadOne", first);
    scenes["RoadTwo"] = levelScene("RoadTwo", second);
    load("RoadOne");
    const std::pair<const char*, const std::vector<Vec3>*> legs[] = {{"drive auto", &first}, {"scene RoadTwo", &second}};
    for (const auto& [line, points] : legs) {
        EXPECT_EQ(run(std::string(line) + "\nwait 40\nexpect VehicleController.speed < 0.1"), "1 passed, 0 failed\n") << line;
        const RoadPath road = roadThrough(*points);
        const RoadSample end = road.at(road.length());
        const Vec3 stopped = truck().object().position();
        EXPECT_LT(std::hypot(stopped.x - end.position.x, stopped.z - end.position.z), 12) << line;
        EXPECT_GT(dot(stopped - end.position, end.tangent), -1) << line << ": stopped past the end";
    }
    EXPECT_EQ(logCount("autopilot:"), 0);
    run("drive 0 0");
    EXPECT_FALSE(runtime().driving().autopilotOn());
}

}  // namespace
}  // namespace th

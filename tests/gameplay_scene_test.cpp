// The shipped gameplay scene, level by level: each level starts on its road and is won at its goal;
// a truck dropped anywhere along the road settles on it; leaving the road on the ravine side or
// falling into a river ends in a fail volume; and each level's weather records match what it holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "levelplay/game_manager.h"
#include "levelplay/saved_keys.h"
#include "platform/core/reflection.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene_files/scene_file.h"
#include "platform/terrain/terrain.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_wheel.h"
#include "tests/test_support.h"

namespace th {
namespace {

// Rides on the truck's fail sensor and notes the trigger volumes it enters.
class VolumeProbe : public Component {
public:
    void onTriggerEnter(Collider& other) override {
        tags.insert(other.tag());
        names.insert(other.object().name());
    }
    std::set<std::string> tags, names;
};

}  // namespace

void test::registerGameplaySceneTestTypes() { registerComponent<VolumeProbe>("VolumeProbe"); }

namespace {

constexpr int kLevels = 15;

class ShippedLevels : public test::LiveGame {
protected:
    ShippedLevels() { live.runtime.setSceneSource(SceneFileLoader(TRAILHAUL_SOURCE_CONTENT).source()); }

    // Plays level index `level` and returns its controller once set up, its clock stopped so a long
    // test never runs out of time.
    gameManager& play(int level) {
        prefs.setInt(keys::Level_Number, level + 1);
        std::string error;
        EXPECT_TRUE(live.runtime.loadSceneNow("GamePlay", error)) << error;
        live.frames(1);
        gameManager& gm = *gameManager::instance.get();
        gm.IsGameStart = false;
        return gm;
    }
    static Terrain& ground(gameManager& gm) {
        return *gm.AllLevelsData[static_cast<size_t>(gm.LevelNumber)].Levels->find("Ground")->getComponent<Terrain>();
    }
    VolumeProbe& probe(gameManager& gm) { return gm.SelectedPlayer->find("FailSensor")->addComponent<VolumeProbe>(); }
    void seconds(double s) { live.frames(static_cast<int>(s * 60)); }
    // Stands the truck at rest at a point, facing along the road.
    void place(gameManager& gm, Vec3 at, Vec3 facing) {
        gm.SelectedPlayer->setPosition(at);
        gm.SelectedPlayer->setRotation(lookRotation(facing));
        gm.SelectedPlayer->getComponent<RigidBody>()->setVelocity({0, 0, 0});
        gm.SelectedPlayer->getComponent<RigidBody>()->setAngularVelocity({0, 0, 0});
    }
    static bool holdsTag(const SceneObject& o, const std::string& tag) {
        if (o.tag() == tag) return true;
        for (auto& child : o.children())
            if (holdsTag(*child, tag)) return true;
        return false;
    }
};

class EveryLevel : public ShippedLevels, public ::testing::TestWithParam<int> {};

TEST_P(EveryLevel, StartsOnItsRoadAndIsWonAtItsGoal) {
    const int level = GetParam();
    gameManager& gm = play(level);
    ASSERT_EQ(gm.LevelNumber, level);
    const RoadPath& road = ground(gm).roadPath();
    EXPECT_GE(road.length(), 480);
    EXPECT_LE(road.length(), 2600);
    // The marker stands at the road's start, facing along it; the goal stands at its end.
    SceneObject& marker = *gm.PlayerPosition[static_cast<size_t>(level)];
    EXPECT_LT(road.nearestStation(marker.position()), 20);
    EXPECT_GT(dot(marker.forward(), road.at(5).tangent), 0.99f);
    SceneObject& goal = *gm.AllLevelsData[static_cast<size_t>(level)].Levels->find("Goal");
    EXPECT_GT(road.nearestStation(goal.position()), road.length() - 20);
    VolumeProbe& seen = probe(gm);
    seconds(1);
    EXPECT_EQ(seen.names.count("Goal"), 0u);  // not already in it at the start
    EXPECT_EQ(seen.tags.count("Fail"), 0u);
    EXPECT_EQ(gm.SelectedPlayer->getComponent<VehicleController>()->wheelsOnGround(), 4);
    place(gm, goal.position() + Vec3{0, 0.3f, 0}, goal.forward());
    seconds(0.5);
    EXPECT_EQ(seen.names.count("Goal"), 1u);
    EXPECT_TRUE(gm.IsCompleted);
}

// A hundred drops along the road, short of the goal: each truck lands on its wheels, on the road, and
// comes to rest there on its handbrake, in no fail volume.
TEST_P(EveryLevel, TrucksDroppedAlongTheRoadSettleOnIt) {
    const int level = GetParam();
    gameManager& gm = play(level);
    const Terrain& t = ground(gm);
    const RoadPath& road = t.roadPath();
    VolumeProbe& seen = probe(gm);
    auto* truck = gm.SelectedPlayer->getComponent<VehicleController>();
    truck->playerInput = false;
    truck->setHandbrakeInput(true);
    const float last = road.length() - 25;
    for (int i = 0; i < 100; ++i) {
        const float station = 10 + (last - 10) * static_cast<float>(i) / 99;
        const RoadSample r = road.at(station);
        place(gm, r.position + Vec3{0, 0.6f, 0}, r.tangent);
        seconds(2);
        const Vec3 at = gm.SelectedPlayer->position();
        const float s = road.nearestStation(at, station);
        SCOPED_TRACE("level " + std::to_string(level + 1) + ", dropped at station " + std::to_string(station));
        EXPECT_EQ(seen.tags.count("Fail"), 0u);
        EXPECT_LT(std::fabs(road.lateralOffset(at, s)), t.roadWidthAt(s) / 2);
        EXPECT_NEAR(at.y, road.at(s).position.y, 0.8f);
        EXPECT_GT(gm.SelectedPlayer->up().y, 0.8f);
        EXPECT_LT(truck->speed(), 2.0f);
        if (seen.tags.count("Fail")) return;  // the level is lost; the rest would say nothing new
    }
}

// Beyond the ravine's lip and beside each ford or bridge, the truck falls into a fail volume.
TEST_P(EveryLevel, LeavingTheRoadOnTheRavineSideOrIntoARiverFails) {
    const int level = GetParam();
    struct Drop {
        float station;
        float offset;
        std::string what;
    };
    std::vector<Drop> drops;
    {
        gameManager& gm = play(level);
        const Terrain& t = ground(gm);
        ASSERT_FALSE(t.ravines.empty()) << "every level has a ravine";
        for (const TerrainRavine& r : t.ravines) {
            const float a = r.from + 20, b = std::max(a, r.to - 20);
            for (const float s : {a, (a + b) / 2, b})
                drops.push_back({s, r.side * (t.roadWidthAt(s) / 2 + std::max(0.0f, r.edge) + 3), "the ravine"});
        }
        for (const TerrainRiver& r : t.rivers)
            for (const float side : {-1.0f, 1.0f})
                drops.push_back({r.station, side * (t.roadWidthAt(r.station) / 2 + 5), "the river"});
    }
    for (const Drop& d : drops) {
        SCOPED_TRACE("level " + std::to_string(level + 1) + ": into " + d.what + " at station " + std::to_string(d.station));
        gameManager& gm = play(level);
        const RoadSample r = ground(gm).roadPath().at(d.station);
        VolumeProbe& seen = probe(gm);
        place(gm, r.position + r.right * d.offset + Vec3{0, 1, 0}, r.tangent);
        seconds(5);
        EXPECT_EQ(seen.tags.count("Fail"), 1u);
        EXPECT_TRUE(gm.isGameOver);
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, EveryLevel, ::testing::Range(0, kLevels),
                         [](const ::testing::TestParamInfo<int>& p) { return "Level" + std::to_string(p.param + 1); });

class TheCatalogue : public ShippedLevels, public ::testing::Test {};

TEST_F(TheCatalogue, MudAndSnowRecordsMatchTheLevelsSurfaces) {
    gameManager& gm = play(0);
    ASSERT_EQ(gm.EnvironmentFactors.size(), 15u);
    int timed = 0, rainy = 0, muddy = 0, snowy = 0;
    for (int level = 0; level < kLevels; ++level) {
        SCOPED_TRACE("level index " + std::to_string(level));
        const EnvironmentElements& e = gm.EnvironmentFactors[static_cast<size_t>(level)];
        const SceneObject& root = *gm.LevelParent->child(static_cast<size_t>(level));
        EXPECT_EQ(holdsTag(root, "Mud"), e.IsMud);
        EXPECT_EQ(holdsTag(root, "Snow"), e.IsSnow);
        EXPECT_TRUE(e.skyBox);
        const PlayerCoinsGet& c = gm.CoinsData[static_cast<size_t>(level)];
        EXPECT_GT(c.Coins01, c.Coins02);
        EXPECT_GT(c.Coins02, c.Coins03);
        EXPECT_GT(c.Coins03, 0);
        timed += gm.AllLevelsData[static_cast<size_t>(level)].IfLevelConsistTime;
        rainy += e.HavingRain;
        muddy += e.IsMud;
        snowy += e.IsSnow;
    }
    EXPECT_GT(timed, 0);
    EXPECT_LT(timed, 15);
    EXPECT_GT(rainy, 0);
    EXPECT_GT(muddy, 0);
    EXPECT_GT(snowy, 0);
}

}  // namespace
}  // namespace th

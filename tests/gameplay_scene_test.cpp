// The shipped gameplay scene, level by level: the truck can reach and win each goal, driving off the
// road loses it in a fail volume, and each level's weather records match what the level holds.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "levelplay/game_manager.h"
#include "levelplay/saved_keys.h"
#include "platform/core/reflection.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene_files/scene_file.h"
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

class ShippedLevels : public ::testing::Test, public test::LiveGame {
protected:
    ShippedLevels() { live.runtime.setSceneSource(SceneFileLoader(TRAILHAUL_SOURCE_CONTENT).source()); }

    // Plays level index `level` and returns its controller once set up.
    gameManager& play(int level) {
        prefs.setInt(keys::Level_Number, level + 1);
        std::string error;
        EXPECT_TRUE(live.runtime.loadSceneNow("GamePlay", error)) << error;
        live.frames(1);
        return *gameManager::instance.get();
    }
    VolumeProbe& probe(gameManager& gm) { return gm.SelectedPlayer->find("FailSensor")->addComponent<VolumeProbe>(); }
    void seconds(double s) { live.frames(static_cast<int>(s * 60)); }
    // Puts the truck at a point of the level, given in the level's own frame, at rest.
    void place(gameManager& gm, Vec3 local) {
        SceneObject& root = *gm.AllLevelsData[gm.LevelNumber].Levels;
        gm.SelectedPlayer->setPosition(root.transformPoint(local));
        gm.SelectedPlayer->setRotation(root.rotation());
        gm.SelectedPlayer->getComponent<RigidBody>()->setVelocity({0, 0, 0});
    }
    static bool holdsTag(const SceneObject& o, const std::string& tag) {
        if (o.tag() == tag) return true;
        for (auto& child : o.children())
            if (holdsTag(*child, tag)) return true;
        return false;
    }
};

TEST_F(ShippedLevels, EveryGoalIsAheadOfItsStartAndReachable) {
    for (int level = 0; level < 15; ++level) {
        SCOPED_TRACE("level index " + std::to_string(level));
        gameManager& gm = play(level);
        ASSERT_EQ(gm.LevelNumber, level);
        SceneObject& root = *gm.AllLevelsData[level].Levels;
        SceneObject* goal = root.find("Goal");
        ASSERT_TRUE(goal);
        // Ahead of the marker, along the way the truck faces.
        SceneObject& marker = *gm.PlayerPosition[level];
        Vec3 ahead = goal->position() - marker.position();
        EXPECT_GT(dot(ahead, marker.forward()), 200.0f);
        VolumeProbe& seen = probe(gm);
        seconds(1);
        EXPECT_EQ(seen.names.count("Goal"), 0u);  // not already in it at the start
        EXPECT_EQ(seen.tags.count("Fail"), 0u);
        place(gm, root.find("Goal")->localPosition());
        seconds(0.5);
        EXPECT_EQ(seen.names.count("Goal"), 1u);
        EXPECT_TRUE(gm.IsCompleted);
    }
}

TEST_F(ShippedLevels, DrivingOffTheRoadOrIntoTheRiverEndsInAFailVolume) {
    for (int level = 0; level < 15; ++level) {
        SCOPED_TRACE("level index " + std::to_string(level));
        gameManager& gm = play(level);
        SceneObject& root = *gm.AllLevelsData[level].Levels;
        const float halfWidth = root.find("Ground")->localScale().x / 2;
        const float dropSide = root.find("Ravine")->localPosition().x > 0 ? 1.0f : -1.0f;
        VolumeProbe& seen = probe(gm);
        place(gm, {dropSide * (halfWidth + 3), 0.5f, 60});
        seconds(3);
        EXPECT_EQ(seen.tags.count("Fail"), 1u);
        EXPECT_TRUE(gm.isGameOver);
        if (SceneObject* river = root.find("River")) {
            const Vec3 riverAt = river->localPosition();  // the reload below replaces the level's objects
            gameManager& again = play(level);
            VolumeProbe& wet = probe(again);
            place(again, riverAt + Vec3{4.5f, 3, 0});  // beside the bridge
            seconds(3);
            EXPECT_EQ(wet.names.count("River"), 1u);
            EXPECT_TRUE(again.isGameOver);
        }
    }
}

TEST_F(ShippedLevels, MudAndSnowRecordsMatchTheLevelsSurfaces) {
    gameManager& gm = play(0);
    ASSERT_EQ(gm.EnvironmentFactors.size(), 15u);
    int timed = 0, rainy = 0, muddy = 0, snowy = 0;
    for (int level = 0; level < 15; ++level) {
        SCOPED_TRACE("level index " + std::to_string(level));
        const EnvironmentElements& e = gm.EnvironmentFactors[level];
        const SceneObject& root = *gm.LevelParent->child(level);
        EXPECT_EQ(holdsTag(root, "Mud"), e.IsMud);
        EXPECT_EQ(holdsTag(root, "Snow"), e.IsSnow);
        EXPECT_TRUE(e.skyBox);
        if (level > 0) {
            EXPECT_GT(gm.AllLevelsData[level].LevelsTime, gm.AllLevelsData[level - 1].LevelsTime);
        }
        const PlayerCoinsGet& c = gm.CoinsData[level];
        EXPECT_GT(c.Coins01, c.Coins02);
        EXPECT_GT(c.Coins02, c.Coins03);
        EXPECT_GT(c.Coins03, 0);
        timed += gm.AllLevelsData[level].IfLevelConsistTime;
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

// Every level can be won in time by the truck a new player owns: the autopilot drives each level from
// its start marker with the player's own controls, in the Hauler and in the Goliath. On a timed level
// the Hauler wins with at least a quarter of the limit left (the 200 tier) and needs at least 40% of
// it (no level is a formality); the Goliath, as a practised player would, wins with half left (the 500
// tier). Each level prints its row of the table in the README.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "app/autopilot_driver.h"
#include "levelplay/game_manager.h"
#include "levelplay/saved_keys.h"
#include "platform/scene_files/scene_file.h"
#include "platform/terrain/terrain.h"
#include "tests/test_support.h"

namespace th {
namespace {

constexpr int kHauler = 0;
constexpr int kGoliath = 4;

struct LevelDrive {
    bool won = false;
    bool lost = false;
    float seconds = 0;   // from the level's set-up to the win
    float timeLeft = 0;  // on the clock at the win
    int32_t resets = 0;
};

const char* surfaceName(SurfaceKind k) {
    switch (k) {
        case SurfaceKind::Dry: return "dirt";
        case SurfaceKind::Mud: return "mud";
        case SurfaceKind::Snow: return "snow";
        case SurfaceKind::Rock: return "rock";
        case SurfaceKind::Grass: return "grass";
    }
    return "?";
}

class LevelProof : public test::LiveGame, public ::testing::TestWithParam<int> {
protected:
    LevelProof() { live.runtime.setSceneSource(SceneFileLoader(TRAILHAUL_SOURCE_CONTENT).source()); }

    gameManager& play(int level, int truck) {
        prefs.setInt(keys::Level_Number, level + 1);
        prefs.setInt(keys::EquipedItem, truck);
        std::string error;
        EXPECT_TRUE(live.runtime.loadSceneNow("GamePlay", error)) << error;
        live.frames(1);
        return *gameManager::instance.get();
    }

    // Hands the truck to the autopilot from the level's set-up on, as `drive auto` does, and drives
    // until the level is won or lost, or for twice its limit.
    LevelDrive drive(int level, int truck) {
        gameManager& gm = play(level, truck);
        const AutopilotDriver& pilot = engageAutopilot(live.runtime);
        const float limit = gm.AllLevelsData[static_cast<size_t>(level)].LevelsTime;
        const int most = static_cast<int>(std::max(2 * limit, 300.0f) * 60);
        LevelDrive d;
        for (int frame = 1; frame <= most; ++frame) {
            live.runtime.frame();
            if (gm.IsLevelComplete) {
                d.won = true;
                d.seconds = static_cast<float>(frame + 1) / 60;
                d.timeLeft = gm.gameTime;
                break;
            }
            if (gm.isGameOver) {
                d.lost = true;
                d.seconds = static_cast<float>(frame + 1) / 60;
                break;
            }
        }
        d.resets = pilot.pilot().resets();
        live.runtime.driving().setAutopilot({});  // lets go of the autopilot, and the autopilot with it
        return d;
    }
};

TEST_P(LevelProof, TheHaulerWinsInTimeAndAPractisedDriverTakesTheTopTier) {
    const int level = GetParam();
    // What the level is: its length, its climb and the surfaces of its road.
    gameManager& gm = play(level, kHauler);
    const LevelsData record = gm.AllLevelsData[static_cast<size_t>(level)];
    const Terrain& ground = *record.Levels->find("Ground")->getComponent<Terrain>();
    const RoadPath& road = ground.roadPath();
    float climb = 0;
    std::set<std::string> surfaces;
    for (size_t i = 1; i < road.samples().size(); ++i) {
        climb += std::max(0.0f, road.samples()[i].position.y - road.samples()[i - 1].position.y);
        const Vec3 p = road.samples()[i].position;
        surfaces.insert(surfaceName(ground.surfaceAt(p.x, p.z)));
    }
    const float length = road.length();
    std::string kinds;
    for (const std::string& s : surfaces) kinds += (kinds.empty() ? "" : ", ") + s;

    const LevelDrive hauler = drive(level, kHauler);
    const LevelDrive goliath = drive(level, kGoliath);
    const float limit = record.LevelsTime;
    auto tier = [&](const LevelDrive& d) -> std::string {
        if (!record.IfLevelConsistTime) return "untimed";
        return d.timeLeft >= 0.5f * limit ? "500" : d.timeLeft >= 0.25f * limit ? "200" : "100";
    };
    std::printf("| %d | %.2f km | %.0f m | %s | %.0f s (%s) | %.0f s (%s) | %s | %d |\n", level + 1, length / 1000, climb,
                kinds.c_str(), hauler.seconds, tier(hauler).c_str(), goliath.seconds, tier(goliath).c_str(),
                record.IfLevelConsistTime ? (std::to_string(static_cast<int>(limit)) + " s").c_str() : "none",
                hauler.resets);

    ASSERT_TRUE(hauler.won) << "the Hauler " << (hauler.lost ? "lost" : "did not finish") << " level " << level + 1
                            << " after " << hauler.seconds << " s";
    ASSERT_TRUE(goliath.won) << "the Goliath " << (goliath.lost ? "lost" : "did not finish") << " level " << level + 1;
    if (record.IfLevelConsistTime) {
        EXPECT_GE(hauler.timeLeft, 0.25f * limit) << "the Hauler wins level " << level + 1 << " in " << hauler.seconds << " s of " << limit;
        EXPECT_GE(hauler.seconds, 0.4f * limit) << "level " << level + 1 << " is over too soon for its limit of " << limit << " s";
        EXPECT_GE(goliath.timeLeft, 0.5f * limit) << "the Goliath wins level " << level + 1 << " in " << goliath.seconds << " s of " << limit;
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, LevelProof, ::testing::Range(0, 15),
                         [](const ::testing::TestParamInfo<int>& p) { return "Level" + std::to_string(p.param + 1); });

}  // namespace
}  // namespace th

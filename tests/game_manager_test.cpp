// Level set-up on small gameplay scenes built for each case: what is shown, which truck is driven, and
// how saved values and scene lists that do not fit are handled.
#include <gtest/gtest.h>

#include <string>

#include "levelplay/game_manager.h"
#include "levelplay/saved_keys.h"
#include "platform/vehicle/vehicle_camera.h"
#include "tests/test_support.h"

namespace th {
namespace {

// Three levels (the last one has no coin record), two trucks, a dialog list with an empty entry.
const char* kScene = R"({
  "scene": "GamePlay",
  "objects": [
    { "name": "Controller", "components": [ { "type": "gameManager", "fields": {
        "_camera": "@Camera", "hud": "@Hud", "Car_Hud": "@CarHud", "TimeUi": "@TimeUi",
        "LevelParent": "@Levels", "LevelPositionParent": "@Markers", "BgmSFX": "@Music", "Rain": "@Music",
        "Dialogs": ["@Pause", null, "@Failed"],
        "Player": ["@Trucks/A", "@Trucks/B"],
        "AllLevelsData": [ { "LevelsTime": 30 }, { "IfLevelConsistTime": true, "LevelsTime": 60 }, { "LevelsTime": 90 } ],
        "CoinsData": [ { "Coins01": 1 }, { "Coins01": 2 } ],
        "EnvironmentFactors": [ { "skyBox": "@Sky" }, { "skyBox": "@Sky" }, { "skyBox": "@Sky" } ] } } ] },
    { "name": "Sky", "components": [ { "type": "SkyMaterial" } ] },
    { "name": "Camera", "components": [ { "type": "VehicleCamera" } ] },
    { "name": "Music", "components": [ { "type": "AudioSource", "fields": { "playOnAwake": false } } ] },
    { "name": "Hud", "active": false }, { "name": "CarHud", "active": false }, { "name": "TimeUi" },
    { "name": "Pause" }, { "name": "Failed" },
    { "name": "Levels", "children": [ { "name": "L0", "active": false }, { "name": "L1", "active": false },
                                      { "name": "L2", "active": false } ] },
    { "name": "Markers", "children": [ { "name": "M0", "position": [1, 0, 0] }, { "name": "M1", "position": [2, 0, 5], "rotation": [0, 90, 0] },
                                       { "name": "M2", "position": [3, 0, 0] } ] },
    { "name": "Trucks", "children": [ { "name": "A", "active": false }, { "name": "B", "active": false } ] }
  ]
})";

class GameManagerSetUp : public ::testing::Test, public test::LiveGame {
protected:
    // Loads `text` as the running scene; the controller is created, not yet started.
    gameManager& load(const std::string& text = kScene) {
        loadScene(text);
        return *at("Controller").getComponent<gameManager>();
    }
    SceneObject& object(const char* path) { return at(path); }
};

TEST_F(GameManagerSetUp, ShowsTheSavedLevelWithTheSavedTruckOnItsMarker) {
    prefs.setInt(keys::Level_Number, 2);
    prefs.setInt(keys::EquipedItem, 1);
    gameManager& gm = load();
    EXPECT_EQ(gm.LevelNumber, 1);
    EXPECT_EQ(gameManager::instance.get(), &gm);
    live.frames(1);
    EXPECT_FALSE(object("Levels/L0").activeSelf());
    EXPECT_TRUE(object("Levels/L1").activeSelf());
    EXPECT_FALSE(object("Levels/L2").activeSelf());
    EXPECT_EQ(gm.AllLevelsData[2].Levels.get(), &object("Levels/L2"));
    SceneObject& truck = object("Trucks/B");
    EXPECT_TRUE(truck.activeSelf());
    EXPECT_FALSE(object("Trucks/A").activeSelf());
    EXPECT_EQ(gm.SelectedPlayer.get(), &truck);
    EXPECT_NEAR(truck.position().z, 5, 1e-5);
    EXPECT_NEAR(truck.rotation().eulerAngles().y, 90, 1e-3);
    EXPECT_EQ(gm._camera->target.get(), &truck);
    EXPECT_TRUE(gm.IsGameStart);
    EXPECT_NEAR(gm.gameTime, 60 - 1.0f / 60, 1e-4);  // armed at the start, one frame already counted
    EXPECT_EQ(live.clock().targetFrameRate(), 60);
    EXPECT_EQ(prefs.getInt(keys::Music), 1);
}

TEST_F(GameManagerSetUp, HidesEveryPresentDialogAndSkipsEmptyEntries) {
    prefs.setInt(keys::Level_Number, 1);
    gameManager& gm = load();
    ASSERT_EQ(gm.Dialogs.size(), 3u);
    EXPECT_FALSE(gm.Dialogs[1]);
    live.frames(1);
    EXPECT_FALSE(object("Pause").activeSelf());
    EXPECT_FALSE(object("Failed").activeSelf());
    EXPECT_FALSE(object("TimeUi").activeSelf());
    EXPECT_TRUE(object("Trucks/A").activeSelf());  // set-up ran past the empty entry to its end
}

TEST_F(GameManagerSetUp, PlaysOnlyLevelsEveryListHasAnEntryFor) {
    // Level 3 has no coin record: the nearest level with one is played, and stored as the one played.
    prefs.setInt(keys::Level_Number, 3);
    gameManager& gm = load();
    EXPECT_EQ(gm.playableLevelCount(), 2);
    EXPECT_EQ(gm.LevelNumber, 1);
    EXPECT_EQ(prefs.getInt(keys::Level_Number), 2);
    EXPECT_TRUE(logged("saved level number 3 is outside 1..2; playing level 2"));
    live.frames(1);
    EXPECT_TRUE(object("Levels/L1").activeSelf());
}

TEST_F(GameManagerSetUp, ALevelIndexChangedBeforeTheStartIsBroughtIntoRange) {
    prefs.setInt(keys::Level_Number, 1);
    gameManager& gm = load();
    gm.LevelNumber = -4;
    live.frames(1);
    EXPECT_EQ(gm.LevelNumber, 0);
    EXPECT_TRUE(object("Levels/L0").activeSelf());
    EXPECT_TRUE(logged("level index -4 is outside 0..1"));
}

TEST_F(GameManagerSetUp, ASceneWithoutLevelsIsReportedAndNothingIsShown) {
    std::string text = kScene;
    size_t at = text.find(R"({ "name": "Levels", )");
    size_t end = text.find("] },", at);
    text.replace(at, end + 4 - at, R"({ "name": "Levels" },)");
    prefs.setInt(keys::Level_Number, 1);
    gameManager& gm = load(text);
    EXPECT_EQ(gm.playableLevelCount(), 0);
    EXPECT_TRUE(logged("the scene has no playable level"));
    live.frames(2);
    EXPECT_FALSE(object("Trucks/A").activeSelf());
    EXPECT_FALSE(gm.IsGameStart);
    gm.OK_Objective();  // a script may still call it: no level record is read
    live.frames(1);
}

TEST_F(GameManagerSetUp, AnEmptyTruckListDrivesNothingAndDoesNotCrash) {
    std::string text = kScene;
    size_t at = text.find(R"("Player": ["@Trucks/A", "@Trucks/B"])");
    text.replace(at, std::string(R"("Player": ["@Trucks/A", "@Trucks/B"])").size(), R"("Player": [])");
    prefs.setInt(keys::Level_Number, 1);
    prefs.setInt(keys::EquipedItem, 1);
    gameManager& gm = load(text);
    live.frames(1);
    EXPECT_FALSE(gm.SelectedPlayer);
    EXPECT_TRUE(logged("saved truck 1 is not one of the 0 trucks; driving truck 0"));
    EXPECT_TRUE(gm.IsGameStart);  // the rest of the set-up goes on
}

TEST_F(GameManagerSetUp, AControllerFromAnEarlierLoadIsReplacedButASecondOneInTheSameSceneIsNot) {
    prefs.setInt(keys::Level_Number, 1);
    gameManager& first = load();
    EXPECT_EQ(gameManager::instance.get(), &first);
    SceneObject& extra = live.runtime.createObject("Second");
    extra.addComponent<gameManager>();
    EXPECT_EQ(gameManager::instance.get(), &first);
    gameManager& next = load();  // the scene loaded again destroys the first controller with it
    EXPECT_EQ(gameManager::instance.get(), &next);
}

}  // namespace
}  // namespace th

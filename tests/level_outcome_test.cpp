// The end of a level on a small gameplay scene: the clock text, the coin tiers, the progress a win
// writes and what a lost level can no longer do.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "levelplay/clock_text.h"
#include "levelplay/game_manager.h"
#include "levelplay/saved_keys.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui_text_label.h"
#include "tests/test_support.h"

namespace th {
namespace {

// Each number is rounded before it is padded, so 42.6 reads 43 and -0.4 reads a plain 00 with no
// minus sign. Padding counts digits and not the sign: -3 becomes -03, while 100 keeps its three
// digits.
TEST(ClockText, RoundsEachFieldHalfAwayFromZeroToAtLeastTwoDigits) {
    struct Case {
        float minutes, seconds, miliseconds;
        const char* shown;
    } cases[] = {
        {2, 5, 42.6f, "02:05:43"},  {0, 0, 0, "00:00:00"},     {100, 0, 0, "100:00:00"},
        {0, 0, 0.5f, "00:00:01"},   {0, 0, 2.5f, "00:00:03"},  // halves go up, not to the even number
        {1, 59, 90.4f, "01:59:90"}, {0, 0, -0.4f, "00:00:00"}, {-3, 0, 0, "-03:00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(clockText(c.minutes, c.seconds, c.miliseconds), c.shown) << c.shown;
    const float inf = std::numeric_limits<float>::infinity();
    // Values that are not finite come out as words, without padding, and each field is formatted
    // on its own.
    EXPECT_EQ(clockText(std::nanf(""), inf, -inf), "NaN:Infinity:-Infinity");
    // Powers of two are exact in a float, so every digit can be expected. Both are beyond 32 bits,
    // so a narrower integer on the way to text would spoil them.
    EXPECT_EQ(clockText(0x1p60f, 0x1p40f, -7), "1152921504606846976:1099511627776:-07");  // 2^60, 2^40: exact
}

// The label shown every frame reads what clockText gives at each step, whichever field moves: the
// hundredths every frame, the seconds and minutes at their turns, and values that are no numbers.
TEST(ClockText, ShownEveryFrameReadsTheSameAsFormattingAfresh) {
    const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
    // The order of the steps matters, since each is shown right after the one before. Repeated
    // rows ask for the same text twice, 1.6 then 1.4 must go from 02 back to 01, and nan never
    // compares equal to itself, even when nothing moved. 1e20 lies beyond the range of a 64-bit
    // integer.
    struct Step {
        float minutes, seconds, miliseconds;
    } steps[] = {
        {0, 0, 0},    {0, 0, 0},       {0, 0, 1.6f},   {0, 0, 1.4f},    {0, 0, 2.5f},    {0, 59, 2.5f},
        {1, 59, 2.5f}, {1, 0, 90.4f},  {1, 0, -0.4f},  {1, 0, 0.4f},    {-3, 0, 0},      {nan, 0, 0},
        {nan, 0, 0},  {2, inf, -inf},  {2, inf, -inf}, {1e20f, 0, 0},   {1e20f, 0, 0.6f}, {2, 5, 42.6f},
    };
    // One object serves all the steps, so whatever it keeps from one call meets the next; a new
    // one for each step would test only the first showing.
    ClockText clock;
    for (const Step& s : steps)
        EXPECT_EQ(clock.show(s.minutes, s.seconds, s.miliseconds), clockText(s.minutes, s.seconds, s.miliseconds))
            << s.minutes << " " << s.seconds << " " << s.miliseconds;
}

// Two timed levels of 100 seconds; the first pays 11/22/33 by tier, the second 44/55/66.
const char* kScene = R"({
  "scene": "GamePlay",
  "objects": [
    { "name": "Controller", "components": [ { "type": "gameManager", "fields": {
        "_camera": "@Camera", "hud": "@Hud", "Car_Hud": "@CarHud", "TimeUi": "@TimeUi", "timeAlarm": "@Alarm",
        "gamePlayTime": "@TimeUi/Clock", "GetCoinsTxt": "@Panels/Complete/Won", "TotalCoinsTxt": "@Panels/Complete/Total",
        "LevelParent": "@Levels", "LevelPositionParent": "@Markers", "Loading": "@Loading",
        "BgmSFX": "@Sound", "Rain": "@Sound", "BtnSFX": "@Sound", "LevelFail": "@Sound", "LevelWinFireWorks": "@Sound",
        "LevelWinSFx": "@Sound",
        "Dialogs": ["@Panels/Pause", "@Panels/Complete", "@Panels/Final", "@Panels/Failed", "@Panels/Settings"],
        "Player": ["@Truck"],
        "AllLevelsData": [ { "IfLevelConsistTime": true, "LevelsTime": 100 }, { "IfLevelConsistTime": true, "LevelsTime": 100 } ],
        "CoinsData": [ { "Coins01": 11, "Coins02": 22, "Coins03": 33 }, { "Coins01": 44, "Coins02": 55, "Coins03": 66 } ],
        "EnvironmentFactors": [ {}, {} ] } } ] },
    { "name": "Camera", "components": [ { "type": "VehicleCamera" } ] },
    { "name": "Sound", "components": [ { "type": "AudioSource", "fields": { "playOnAwake": false } } ] },
    { "name": "Hud", "active": false }, { "name": "CarHud", "active": false }, { "name": "Alarm", "active": false },
    { "name": "Loading", "active": false },
    { "name": "TimeUi", "children": [ { "name": "Clock", "components": [ { "type": "TextLabel" } ] } ] },
    { "name": "Panels", "children": [ { "name": "Pause" }, { "name": "Final" }, { "name": "Failed" }, { "name": "Settings" },
        { "name": "Complete", "children": [ { "name": "Won", "components": [ { "type": "TextLabel" } ] },
                                            { "name": "Total", "components": [ { "type": "TextLabel" } ] } ] } ] },
    { "name": "Levels", "children": [ { "name": "L0", "active": false }, { "name": "L1", "active": false } ] },
    { "name": "Markers", "children": [ { "name": "M0" }, { "name": "M1" } ] },
    { "name": "Truck", "active": false, "components": [ { "type": "VehicleController" } ] }
  ]
})";

class LevelOutcome : public ::testing::Test, public test::LiveGame {
protected:
    // Loads the scene on level `number` (one-based) and runs its first frame.
    gameManager& start(int32_t number) {
        // Must come before the scene loads: the saved number decides which level is played, and so
        // which CoinsData entry pays. Other saved values a test needs, such as Cash, are likewise
        // set before start().
        prefs.setInt(keys::Level_Number, number);
        loadScene(kScene);
        live.frames(1);
        return *gameManager::instance;
    }
    std::string text(const char* path) { return at(path).getComponent<TextLabel>()->text; }
    bool active(const char* path) { return at(path).activeSelf(); }
};

// On this 100-second level the tiers change at 50 and 25 seconds left, and the boundary itself
// belongs to the better tier: 50 pays 11, 49.9 pays 22. The label's 500, 200 or 100 goes with the
// tier, while the balance moves by the CoinsData amount.
TEST_F(LevelOutcome, TheTierFollowsTheTimeLeftAndTheLabelShowsItsFixedAmount) {
    struct Case {
        float timeLeft;
        const char* shown;
        int32_t paid;
    } cases[] = {{100, "500", 11}, {50, "500", 11}, {49.9f, "200", 22}, {25, "200", 22}, {24.9f, "100", 33}, {0.1f, "100", 33}};
    for (const Case& c : cases) {
        // Saved values outlive a round, so the balance is put back; otherwise the second round
        // would start from 1011.
        prefs.setInt(keys::Cash, 1000);
        gameManager& gm = start(1);
        // Set directly, with no frame run before the win, so the clock cannot tick a boundary
        // value such as 50 into the next tier.
        gm.gameTime = c.timeLeft;
        gm.OnLevelComplete();
        EXPECT_EQ(text("Panels/Complete/Won"), c.shown) << c.timeLeft;
        EXPECT_EQ(prefs.getInt(keys::Cash), 1000 + c.paid) << c.timeLeft;
        EXPECT_EQ(text("Panels/Complete/Total"), std::to_string(1000 + c.paid)) << c.timeLeft;
    }
}

TEST_F(LevelOutcome, AWinPaysOnceAndCountsOnce) {
    gameManager& gm = start(2);
    // The counter is static and keeps wins from earlier tests in the same process, so only its
    // growth is checked.
    const int32_t wins = gameManager::RateCounter;
    gm.OnLevelComplete();
    gm.OnLevelComplete();
    live.frames(3);
    // The first repeat falls in the same frame as the win, this one three frames later; neither
    // may pay again.
    gm.OnLevelComplete();
    EXPECT_EQ(prefs.getInt(keys::Cash), 44);
    EXPECT_EQ(gameManager::RateCounter, wins + 1);
}

TEST_F(LevelOutcome, ABalanceAtTheLimitStaysThereInsteadOfWrapping) {
    // The win pays 11 with only 5 left below the limit, so a plain sum would overflow by 6.
    prefs.setInt(keys::Cash, std::numeric_limits<int32_t>::max() - 5);
    gameManager& gm = start(1);
    gm.OnLevelComplete();
    EXPECT_EQ(prefs.getInt(keys::Cash), std::numeric_limits<int32_t>::max());
}

TEST_F(LevelOutcome, ALostLevelIsNeitherPaidNorUnlockedByALateGoal) {
    gameManager& gm = start(1);
    gm.OnLevelFail();
    gm.OnLevelComplete();  // the truck rolls into the goal behind the failed panel
    // Ten seconds, longer than the wait the advance test below needs, so a delayed payment or
    // unlock would have shown by now.
    live.frames(60 * 10);
    EXPECT_FALSE(gm.IsCompleted);
    // Asks whether the key exists, because reading a value could not tell an absent balance from a
    // written zero.
    EXPECT_FALSE(prefs.hasKey(keys::Cash));
    EXPECT_FALSE(prefs.hasKey(keys::levelUnlock(0, 1)));
    EXPECT_EQ(prefs.getInt(keys::Level_Number), 1);
    EXPECT_FALSE(active("Panels/Complete"));
    EXPECT_TRUE(active("Panels/Failed"));
}

TEST_F(LevelOutcome, TheCompanionCounterMovesWithAnAdvance) {
    prefs.setInt(keys::Level_Completed, 2);  // exactly one above the level number: both move
    gameManager& gm = start(1);
    gm.OnLevelComplete();
    // 421 frames at 60 a second, just over seven seconds, give the advance time to be saved.
    live.frames(7 * 60 + 1);
    EXPECT_EQ(prefs.getInt(keys::Level_Number), 3);
    EXPECT_EQ(prefs.getInt(keys::Level_Completed), 3);
    EXPECT_EQ(prefs.getInt(keys::levelUnlock(0, 1)), 1);
    EXPECT_EQ(gm.LevelNumber, 1);
}

TEST_F(LevelOutcome, TheHundredthsCounterClimbsWithTimeAndWrapsAfterNinety) {
    gameManager& gm = start(1);
    float highest = 0;
    for (int i = 0; i < 120; ++i) {
        live.frames(1);
        highest = std::max(highest, gm.miliseconds);
        // Checked on every frame, as a single overshoot before the wrap would be missed at the
        // end. The check on the highest value then shows that the counter really climbs and does
        // not just sit at zero.
        EXPECT_LE(gm.miliseconds, 90.0f);
    }
    EXPECT_GT(highest, 85.0f);
    // 121 frames have passed: one inside start() and 120 here, leaving about 97.98 seconds. The
    // tolerance covers rounding built up by the repeated subtraction.
    EXPECT_NEAR(gm.gameTime, 100 - 121.0f / 60, 1e-3);
}

TEST_F(LevelOutcome, AMissingPanelEndsTheCallWithALogLineAndNothingElseBreaks) {
    gameManager& gm = start(1);
    // Keeps entries 0 and 1, the pause and complete panels; the failed panel was entry 3.
    gm.Dialogs.resize(2);
    // Less than one frame of 1/60 second, so the time runs out at once.
    gm.gameTime = 0.001f;
    // Taken before the loss, so that only lines logged from here on can match.
    const uint64_t before = Log::get().nextSerial();
    live.frames(2);  // the timeout's loss cannot show its panel
    EXPECT_TRUE(test::loggedSince(before, "Dialogs has no entry 3 (it holds 2)"));
    EXPECT_TRUE(gm.isGameOver);
    EXPECT_EQ(gm.gamePlayTime->text, "00:00:00");
    // Another second of frames must still run with the panel absent.
    live.frames(60);
}

}  // namespace
}  // namespace th

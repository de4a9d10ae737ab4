// The level world on a small gameplay scene with a real level controller: the goal and the fail sensor
// reached through real trigger contacts, the truck's mud and snow fittings, the task chain with its
// timed switch, the mission switcher, their singletons, the trigger volumes that raise scene events, and
// the colour pulse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "levelplay/game_manager.h"
#include "levelplay/saved_keys.h"
#include "platform/audio/audio_clips.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/trigger_event.h"
#include "platform/ui/ui_fade_group.h"
#include "platform/visual/animator.h"
#include "platform/visual/light.h"
#include "platform/visual/mesh_renderer.h"
#include "platform/visual/sprite_renderer.h"
#include "tests/test_support.h"
#include "world/check_triggers.h"
#include "world/fail_check.h"
#include "world/flasher.h"
#include "world/mission_controller.h"
#include "world/task_controller.h"

namespace th {
namespace {

// Four levels (no fittings, mud and snow, mud, snow); everything of the world stands in the first one:
// the goal ahead of the start (+z), two overlapping fail volumes behind it, a checkpoint to the side,
// a task chain and a mission switcher. The truck has two colliders tagged "Player", as the real one.
const char* kScene = R"({
  "scene": "GamePlay",
  "objects": [
    { "name": "Controller", "components": [ { "type": "gameManager", "fields": {
        "_camera": "@Camera", "hud": "@Hud", "Car_Hud": "@CarHud", "TimeUi": "@TimeUi",
        "LevelParent": "@Levels", "LevelPositionParent": "@Markers",
        "BgmSFX": "@Audio/Music", "LevelFail": "@Audio/Fail", "LevelWinFireWorks": "@Audio/Fireworks",
        "LevelWinSFx": "@Audio/Win", "GetCoinsTxt": "@Coins/Won", "TotalCoinsTxt": "@Coins/Total",
        "Fading": "@Fading", "Dialogs": ["@Dialogs/Pause", "@Dialogs/Complete", "@Dialogs/Final", "@Dialogs/Failed"],
        "Player": ["@Truck"],
        "AllLevelsData": [ { "LevelsTime": 60 }, { "LevelsTime": 60 }, { "LevelsTime": 60 }, { "LevelsTime": 60 } ],
        "CoinsData": [ { "Coins01": 30 }, { "Coins01": 30 }, { "Coins01": 30 }, { "Coins01": 30 } ],
        "EnvironmentFactors": [ {}, { "IsMud": true, "IsSnow": true }, { "IsMud": true }, { "IsSnow": true } ] } } ] },
    { "name": "Camera", "components": [ { "type": "VehicleCamera" } ] },
    { "name": "Hud", "active": false }, { "name": "CarHud", "active": false }, { "name": "TimeUi" },
    { "name": "Audio", "children": [
        { "name": "Music", "components": [ { "type": "AudioSource", "fields": { "playOnAwake": false } } ] },
        { "name": "Fail", "components": [ { "type": "AudioSource", "fields": { "clip": "world_sting", "playOnAwake": false } } ] },
        { "name": "Fireworks", "components": [ { "type": "AudioSource", "fields": { "playOnAwake": false } } ] },
        { "name": "Win", "components": [ { "type": "AudioSource", "fields": { "playOnAwake": false } } ] } ] },
    { "name": "Coins", "children": [ { "name": "Won", "components": [ { "type": "TextLabel" } ] },
                                     { "name": "Total", "components": [ { "type": "TextLabel" } ] } ] },
    { "name": "Fading", "components": [ { "type": "Animator", "fields": {
        "states": [ { "name": "Idle", "loop": true }, { "name": "Fade", "length": 1.5, "next": "Idle" } ],
        "transitions": [ { "from": "Idle", "to": "Fade", "parameter": "IsFade", "value": true } ] } } ] },
    { "name": "Dialogs", "children": [ { "name": "Pause" }, { "name": "Complete" }, { "name": "Final" }, { "name": "Failed" } ] },
    { "name": "Levels", "children": [
        { "name": "L0", "active": false, "children": [
            { "name": "Goal", "position": [0, 0, 30], "components": [
                { "type": "BoxShape", "fields": { "isTrigger": true, "size": [10, 5, 4], "center": [0, 2.5, 0] } },
                { "type": "CheckTriggers", "fields": { "WinFx": "@./WinFx" } } ],
              "children": [ { "name": "WinFx", "active": false } ] },
            { "name": "DropA", "tag": "Fail", "position": [0, 0, -30], "components": [
                { "type": "BoxShape", "fields": { "isTrigger": true, "size": [10, 5, 4], "center": [0, 2.5, 0] } } ] },
            { "name": "DropB", "tag": "Fail", "position": [0, 0, -31], "components": [
                { "type": "BoxShape", "fields": { "isTrigger": true, "size": [10, 5, 4], "center": [0, 2.5, 0] } } ] },
            { "name": "Checkpoint", "position": [30, 0, 0], "components": [
                { "type": "BoxShape", "fields": { "isTrigger": true, "size": [10, 5, 4], "center": [0, 2.5, 0] } },
                { "type": "TriggerEvent", "fields": { "onEnter": [
                    { "target": "@Levels/L0/Tasks", "component": "TaskController", "operation": "TaskUpdate", "arg": 1 } ] } } ] },
            { "name": "Tasks", "components": [ { "type": "TaskController", "fields": { "Tasks": ["@Hud"], "CurrentTaskNumber": 0 } } ],
              "children": [ { "name": "T1" }, { "name": "T2", "active": false }, { "name": "T3", "active": false } ] },
            { "name": "Missions", "components": [ { "type": "MissionController", "fields": { "MissionNum": 1 } } ],
              "children": [ { "name": "M0" }, { "name": "M1", "active": false } ] } ] },
        { "name": "L1", "active": false }, { "name": "L2", "active": false }, { "name": "L3", "active": false } ] },
    { "name": "Markers", "children": [ { "name": "S0" }, { "name": "S1" }, { "name": "S2" }, { "name": "S3" } ] },
    { "name": "Truck", "tag": "Player", "active": false,
      "components": [ { "type": "BoxShape", "fields": { "size": [2, 1.5, 4], "center": [0, 0.75, 0] } },
                      { "type": "RigidBody", "fields": { "useGravity": false } } ],
      "children": [ { "name": "FailSensor", "tag": "Player",
          "components": [ { "type": "BoxShape", "fields": { "isTrigger": true, "size": [2.2, 1.7, 4.4], "center": [0, 0.85, 0] } },
                          { "type": "FailCheck", "fields": { "mud": "@./MudTyres", "snow": "@./SnowChains" } } ],
          "children": [ { "name": "MudTyres", "active": false }, { "name": "SnowChains", "active": false } ] } ] },
    { "name": "Stray", "position": [-30, 0, 0],
      "components": [ { "type": "BoxShape", "fields": { "center": [0, 0.5, 0] } }, { "type": "RigidBody", "fields": { "useGravity": false } } ] }
  ]
})";

// Both drop volumes are 4 deep, centred at z -30 and -31, so they cover -32..-28 and -33..-29. At
// z -30.5 the truck's body reaches from -32.5 to -28.5 and so lies in both at once. kAway is the
// origin, well short of the goal, which begins at z 28, and of the checkpoint, which begins at x
// 25, so driving there ends the contacts.
const Vec3 kGoal{0, 0, 30}, kBothDrops{0, 0, -30.5f}, kCheckpoint{30, 0, 0}, kAway{0, 0, 0};

// The fixture works on one running scene at a time. A test calls play(), moves bodies with drive()
// and then reads the result through the small accessors. They look their object up on each call,
// so they follow the current scene, while a reference kept by a test belongs to the scene it was
// taken from.
class World : public ::testing::Test, public test::LiveGame {
protected:
    // The scene's Fail source names this clip, so it is registered before a test loads the scene.
    World() { AudioClips::get().add("world_sting", 2); }

    // Loads `text` as the running scene, playing level number `level`, and runs its first frame.
    gameManager& play(int level = 1, const std::string& text = kScene) {
        // The saved number counts from 1 while the controller's lists count from 0: level 2 plays
        // with the second entry of EnvironmentFactors. It is stored before the scene loads, so
        // that it is in place when the scene's objects start in the frame below.
        prefs.setInt(keys::Level_Number, level);
        loadScene(text);
        live.frames(1);
        // The reference is good until the next play(), which replaces the scene and its
        // controller.
        return *gameManager::instance.get();
    }
    // Puts a body at `place` and runs a few physics steps there.
    void drive(const char* body, Vec3 place) {
        at(body).setPosition(place);
        // Truck and Stray have gravity switched off, so with no speed left over from an earlier
        // contact the body rests where it was put while the contacts are reported.
        at(body).getComponent<RigidBody>()->setVelocity({0, 0, 0});
        live.frames(3);
    }
    // The component is dereferenced unchecked, here and in the accessors below, so the scene text
    // has to keep these paths and components.
    CheckTriggers& goal() { return *at("Levels/L0/Goal").getComponent<CheckTriggers>(); }
    TaskController& chain() { return *at("Levels/L0/Tasks").getComponent<TaskController>(); }
    MissionController& missions() { return *at("Levels/L0/Missions").getComponent<MissionController>(); }
    // The number of times the fail sound was started stands for the number of losses the
    // controller took.
    int failStings() { return at("Audio/Fail").getComponent<AudioSource>()->playCount(); }
    bool fadeRaised() { return at("Fading").getComponent<Animator>()->GetBool("IsFade"); }
    // Clears the flag by hand, so that a later fadeRaised() shows a new fade and not the earlier
    // one.
    void lowerFade() { at("Fading").getComponent<Animator>()->SetBool("IsFade", false); }
    // Which of T1, T2, T3 are active, as "100".
    std::string tasksShown() {
        std::string shown;
        for (const char* t : {"Levels/L0/Tasks/T1", "Levels/L0/Tasks/T2", "Levels/L0/Tasks/T3"})
            shown += at(t).activeSelf() ? '1' : '0';
        return shown;
    }
};

// ----- the goal -----

TEST_F(World, TheTruckWinsAtTheGoalOnceWhateverTouchesItAfterwards) {
    gameManager& gm = play();
    // RateCounter is static and outlives the scene, so tests running before this one may have
    // raised it. Only the difference from this starting value means anything.
    const int32_t wins = gameManager::RateCounter;
    drive("Truck", kGoal);  // body and fail sensor enter in the same step
    EXPECT_TRUE(goal().IsOnce);
    EXPECT_TRUE(at("Levels/L0/Goal/WinFx").activeSelf());
    EXPECT_TRUE(gm.IsCompleted);
    // Two colliders tagged "Player" entered the goal, yet the counter rises by one.
    EXPECT_EQ(gameManager::RateCounter, wins + 1);

    // Even with a controller ready to win again, leaving and coming back does nothing.
    gm.IsCompleted = false;
    // With the effect hidden and IsCompleted cleared, a second win would show in both, so only the
    // goal's own IsOnce is left to hold it back.
    at("Levels/L0/Goal/WinFx").setActive(false);
    // The truck has to leave first: a trigger reports an entry, and a body that stays inside does
    // not enter again.
    drive("Truck", kAway);
    drive("Truck", kGoal);
    EXPECT_FALSE(gm.IsCompleted);
    EXPECT_FALSE(at("Levels/L0/Goal/WinFx").activeSelf());
    EXPECT_EQ(gameManager::RateCounter, wins + 1);
    EXPECT_TRUE(errors().empty());
}

// The tag must match exactly: another case ("player") or a trailing space ("Player ") does not
// count. The truck then wins at the same goal, which shows that the stray contact did not use up
// its single win.
TEST_F(World, OnlyTheTagPlayerWinsAndOtherContactsLeaveTheGoalOpen) {
    for (const char* tag : {"player", "Enemy", "Untagged", "Player "}) {
        SCOPED_TRACE(tag);
        // The scene is loaded afresh for each tag, because the truck's win at the end of a round
        // closes the goal.
        gameManager& gm = play();
        at("Stray").setTag(tag);
        drive("Stray", kGoal);
        EXPECT_FALSE(goal().IsOnce);
        EXPECT_FALSE(at("Levels/L0/Goal/WinFx").activeSelf());
        EXPECT_FALSE(gm.IsCompleted);
        drive("Truck", kGoal);
        EXPECT_TRUE(gm.IsCompleted);
        EXPECT_TRUE(at("Levels/L0/Goal/WinFx").activeSelf());
    }
}

TEST_F(World, AGoalTheSceneMarksAsReachedNeverWins) {
    std::string text = kScene;
    const std::string winFx = R"("WinFx": "@./WinFx")";
    // Turns the fields into "WinFx": "@./WinFx", "IsOnce": true, so the goal loads as already
    // reached. The searched text must match the scene letter for letter; if it is not found,
    // replace() throws std::out_of_range and the test fails instead of running on an unchanged
    // scene.
    text.replace(text.find(winFx), winFx.size(), winFx + R"(, "IsOnce": true)");
    gameManager& gm = play(1, text);
    const int32_t wins = gameManager::RateCounter;
    drive("Truck", kGoal);
    EXPECT_FALSE(gm.IsCompleted);
    EXPECT_FALSE(at("Levels/L0/Goal/WinFx").activeSelf());
    EXPECT_EQ(gameManager::RateCounter, wins);
}

// ----- the fail sensor -----

TEST_F(World, TwoFailVolumesAtOnceStartOneLossAndEveryEntryReports) {
    gameManager& gm = play();
    drive("Truck", kBothDrops);
    EXPECT_TRUE(gm.isGameOver);
    EXPECT_TRUE(at("Dialogs/Failed").activeSelf());
    // The sensor entered two volumes but the sound started once: the first report sets isGameOver,
    // and the second finds the loss already taken.
    EXPECT_EQ(failStings(), 1);

    // The sensor keeps reporting; here a controller that has not taken the loss starts another.
    gm.isGameOver = false;
    // Leaving both volumes makes the return a new entry into each.
    drive("Truck", kAway);
    drive("Truck", kBothDrops);
    // The second pass again enters two volumes and adds one loss, so the count goes from 1 to 2
    // and not to 3.
    EXPECT_EQ(failStings(), 2);
}

// Once the win is recorded, the same drop that loses a running level leaves the game-over flag,
// the dialog and the sound alone.
TEST_F(World, AFailAfterTheGoalChangesNothing) {
    gameManager& gm = play();
    drive("Truck", kGoal);
    drive("Truck", kBothDrops);
    EXPECT_TRUE(gm.IsCompleted);
    EXPECT_FALSE(gm.isGameOver);
    EXPECT_FALSE(at("Dialogs/Failed").activeSelf());
    EXPECT_EQ(failStings(), 0);
}

TEST_F(World, TheTruckIsFittedForTheLevelsGround) {
    // The expected mud and snow are what is shown after the first frame, which can come either
    // from the level's factors or from the scene itself.
    struct Case {
        int level;
        bool fittedInScene;  // the scene itself shows the tyres and the chains
        bool mud, snow;
    };
    // Levels 1 to 4 go through the four entries of EnvironmentFactors in order. The last case
    // repeats level 1, which asks for no fittings, with both parts already shown: the sensor only
    // switches parts on, so they stay.
    const Case cases[] = {
        {1, false, false, false}, {2, false, true, true}, {3, false, true, false},
        {4, false, false, true},  {1, true, true, true},  // nothing is taken off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.fittedInScene ? ", fitted in the scene" : ""));
        std::string text = kScene;
        if (c.fittedInScene) {
            for (const char* part : {"MudTyres", "SnowChains"}) {
                // Builds the part's entry as it stands in the scene, such as { "name": "MudTyres",
                // "active": false }, and the line below swaps it for one without the active field,
                // so the part starts shown. The spacing has to match the scene text exactly.
                const std::string hidden = std::string(R"({ "name": ")") + part + R"(", "active": false })";
                text.replace(text.find(hidden), hidden.size(), std::string(R"({ "name": ")") + part + R"(" })");
            }
        }
        // The one frame that play() runs is enough, as the fitting happens when the sensor starts
        // and not on a contact.
        play(c.level, text);
        EXPECT_EQ(at("Truck/FailSensor/MudTyres").activeSelf(), c.mud);
        EXPECT_EQ(at("Truck/FailSensor/SnowChains").activeSelf(), c.snow);
    }
}

TEST_F(World, ASensorStartingOutsideTheLevelListFitsNothing) {
    // Level 2 asks for both fittings, so a sensor that went by the level loaded here, and not by
    // the index set below, would show its parts.
    gameManager& gm = play(2);
    // The list has entries 0 to 3, so 4 is the first index past its end and -1 lies just before
    // its beginning.
    for (int32_t index : {4, -1}) {
        SCOPED_TRACE(index);
        // Set before the new sensor is added, since the sensor reads the level when it starts in
        // the frame below.
        gm.LevelNumber = index;
        SceneObject& sensor = live.object("SpareSensor");
        SceneObject& tyres = live.object("Tyres", &sensor);
        SceneObject& chains = live.object("Chains", &sensor);
        // Both parts begin hidden, so a wrong fitting would be visible.
        tyres.setActive(false);
        chains.setActive(false);
        FailCheck& check = sensor.addComponent<FailCheck>();
        check.mud = &tyres;
        check.snow = &chains;
        live.frames(1);
        // Without this check the hidden parts would prove nothing, as a sensor that never started
        // would leave them hidden too.
        EXPECT_TRUE(check.started());
        EXPECT_FALSE(tyres.activeSelf());
        EXPECT_FALSE(chains.activeSelf());
    }
    EXPECT_TRUE(errors().empty());
}

// ----- the task chain -----

TEST_F(World, TheChainStartsOnItsFirstChildAndAdvancesOneTaskPerCallWhateverTheNumber) {
    play();
    TaskController& tc = chain();
    ASSERT_EQ(tc.Tasks.size(), 3u);  // the scene's own list is replaced by the children
    EXPECT_EQ(tc.Tasks[0].get(), &at("Levels/L0/Tasks/T1"));
    EXPECT_EQ(tc.Tasks[2].get(), &at("Levels/L0/Tasks/T3"));
    // Task numbers count from 1, so number 1 stands for Tasks[0]. The 0 given in the scene is
    // overwritten at the start.
    EXPECT_EQ(tc.CurrentTaskNumber, 1);
    EXPECT_EQ(tasksShown(), "100");

    // The argument does not choose the task: 7 here and 0 further down both move the chain on by
    // one.
    tc.TaskUpdate(7);
    // The number changes within the call, while the objects are switched about a second later.
    EXPECT_EQ(tc.CurrentTaskNumber, 2);
    EXPECT_TRUE(fadeRaised());  // the fade runs while the switch waits
    live.frames(30);
    EXPECT_EQ(tasksShown(), "100");
    // Sixty frames make one second, so 30 and 31 together end just past the moment of the switch.
    live.frames(31);
    EXPECT_EQ(tasksShown(), "010");

    tc.TaskUpdate(0);
    EXPECT_EQ(tc.CurrentTaskNumber, 3);
    live.frames(61);
    EXPECT_EQ(tasksShown(), "001");
    EXPECT_TRUE(errors().empty());
}

// A waiting switch looks up the current number when it fires, not when it was requested. The calls
// come at frames 0 and 30 and raise the number to 2 and then 3. The first switch fires around
// frame 60, already finds 3 and shows T3; the second, around frame 90, shows T3 again.
TEST_F(World, TwoAdvancesWithinASecondFadeTwiceAndSkipTheTaskBetween) {
    play();
    TaskController& tc = chain();
    tc.TaskUpdate(1);
    // With the flag down, the check after the second call can only pass if that call raised it
    // again.
    lowerFade();  // as the end of the first fade would
    live.frames(30);
    tc.TaskUpdate(2);
    EXPECT_TRUE(fadeRaised());
    // T2 is checked after each frame, because a short appearance between the two switches would be
    // gone by the end. The 90 frames run to frame 120, past both switches.
    for (int frame = 0; frame < 90; ++frame) {
        live.frames(1);
        ASSERT_FALSE(at("Levels/L0/Tasks/T2").activeSelf()) << "frame " << frame;
    }
    EXPECT_EQ(tasksShown(), "001");  // both switches are over and both showed the last task
}

TEST_F(World, APendingSwitchWaitsWhileTheGameIsPaused) {
    play();
    chain().TaskUpdate(1);
    // The wait is measured in game time, which stands still at scale 0, so 300 frames bring the
    // switch no closer.
    live.clock().setTimeScale(0);
    live.frames(300);
    EXPECT_EQ(tasksShown(), "100");
    live.clock().setTimeScale(1);
    // No game time passed between the call and the pause, so the full second is still to run.
    live.frames(61);
    EXPECT_EQ(tasksShown(), "010");
}

TEST_F(World, AdvancingPastTheLastTaskHidesThemAllAndAnEmptyChainIsHarmless) {
    play();
    TaskController& tc = chain();
    // Two calls with no frame between them take the number from 1 to 3, and both switches then
    // show T3.
    tc.TaskUpdate(1);
    tc.TaskUpdate(1);
    live.frames(61);
    EXPECT_EQ(tasksShown(), "001");
    tc.TaskUpdate(1);
    live.frames(61);
    // The number is not held at the last task. At 4 it matches none of the three, so the switch
    // hides them and shows nothing.
    EXPECT_EQ(tc.CurrentTaskNumber, 4);
    EXPECT_EQ(tasksShown(), "000");

    // This object has no children, so its list stays empty when it starts. Its number still counts
    // from 1 to 2, and the switch a second later finds nothing to hide or show.
    TaskController& empty = live.object("EmptyChain").addComponent<TaskController>();
    live.frames(1);
    EXPECT_TRUE(empty.Tasks.empty());
    empty.TaskUpdate(1);
    live.frames(61);
    EXPECT_EQ(empty.CurrentTaskNumber, 2);
    EXPECT_TRUE(errors().empty());
}

// ----- the mission switcher -----

TEST_F(World, TheSwitcherHidesTheMissionBeforeItsNumberAndShowsItsOwnWithinTheList) {
    // The arrays hold the active flags of M0 and M1, set before the call and expected after it.
    struct Case {
        int32_t missionNum;
        bool shownBefore[2], shownAfter[2];
    };
    // For number n the switcher hides mission n-1 and shows mission n, and leaves out whichever
    // falls outside the list. With two missions, 1 hides M0 and shows M1, 0 only shows M0, 2 only
    // hides M1, and -3 and 99 touch neither.
    const Case cases[] = {
        {1, {true, false}, {false, true}},
        {0, {false, false}, {true, false}},  // nothing before the first mission to hide
        {2, {true, true}, {true, false}},    // no mission after the last to show
        {-3, {true, false}, {true, false}},
        {99, {true, false}, {true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missionNum);
        play();
        MissionController& mc = missions();
        ASSERT_EQ(mc.Missions.size(), 2u);
        // Replaces the 1 given in the scene; OnMissionStart() reads the number at the time of the
        // call.
        mc.MissionNum = c.missionNum;
        at("Levels/L0/Missions/M0").setActive(c.shownBefore[0]);
        at("Levels/L0/Missions/M1").setActive(c.shownBefore[1]);
        for (int call = 0; call < 2; ++call) {  // a repeated call repeats the same switch
            mc.OnMissionStart();
            EXPECT_EQ(at("Levels/L0/Missions/M0").activeSelf(), c.shownAfter[0]);
            EXPECT_EQ(at("Levels/L0/Missions/M1").activeSelf(), c.shownAfter[1]);
        }
    }
    EXPECT_TRUE(errors().empty());
}

// ----- singletons -----

TEST_F(World, TheFirstChainAndSwitcherRegisterAndASecondLiveCopyDoesNotReplaceThem) {
    play();
    TaskController* firstChain = &chain();
    MissionController* firstSwitcher = &missions();
    EXPECT_EQ(TaskController::instance.get(), firstChain);
    EXPECT_EQ(MissionController::instance.get(), firstSwitcher);

    SceneObject& copies = live.object("Copies");
    // The copies live beside the scene's own pair, so the registered instances are still alive
    // when these two start.
    TaskController& otherChain = copies.addComponent<TaskController>();
    copies.addComponent<MissionController>();
    live.frames(1);
    // Makes sure the second chain really went through its start before the instance is compared.
    EXPECT_TRUE(otherChain.started());
    EXPECT_EQ(TaskController::instance.get(), firstChain);
    EXPECT_EQ(MissionController::instance.get(), firstSwitcher);

    play();  // the scene loaded again: the first ones went with the old scene
    // Compared with components looked up anew, as firstChain and firstSwitcher point into the
    // scene that was replaced.
    EXPECT_EQ(TaskController::instance.get(), &chain());
    EXPECT_EQ(MissionController::instance.get(), &missions());
}

// ----- trigger events -----

TEST_F(World, ACheckpointFiresOnceForTheTruckOrOnEveryEntryWhenAsked) {
    // The number of passes here is how many of them count, not how many are driven: the loop below
    // makes two in both cases, and a checkpoint set to fire once ignores the second.
    struct Case {
        bool once;
        int32_t advancesPerPass;  // the truck enters with two colliders tagged "Player"
        int32_t passes;
    };
    for (const Case c : {Case{true, 1, 1}, Case{false, 2, 2}}) {
        SCOPED_TRACE(c.once ? "once" : "every entry");
        play();
        auto& checkpoint = *at("Levels/L0/Checkpoint").getComponent<TriggerEvent>();
        checkpoint.once = c.once;
        at("Stray").setTag("Enemy");
        // A contact with another tag must neither advance the chain nor spend the single firing,
        // so the truck still finds the checkpoint ready.
        drive("Stray", kCheckpoint);
        EXPECT_FALSE(checkpoint.fired);
        EXPECT_EQ(chain().CurrentTaskNumber, 1);
        for (int pass = 0; pass < 2; ++pass) {
            drive("Truck", kCheckpoint);
            drive("Truck", kAway);
        }
        EXPECT_TRUE(checkpoint.fired);
        // The chain starts at 1 and the checkpoint calls TaskUpdate on it. Firing once gives 1 + 1
        // * 1 = 2; firing on every entry gives 1 + 2 * 2 = 5, which is past the three tasks, as
        // the number has no upper limit.
        EXPECT_EQ(chain().CurrentTaskNumber, 1 + c.advancesPerPass * c.passes);
    }
    EXPECT_TRUE(errors().empty());
}

// ----- the colour pulse -----

// A lamp that carries every part the pulse drives: sprite, mesh, light and fade group.
struct PulsingLamp {
    // The parts belong to the runtime's object and the lamp keeps only pointers to them, so the
    // runtime has to outlive the lamp.
    explicit PulsingLamp(test::LiveRuntime& live) : object(live.object("Lamp")) {
        sprite = &object.addComponent<SpriteRenderer>();
        mesh = &object.addComponent<MeshRenderer>();
        light = &object.addComponent<Light>();
        group = &object.addComponent<FadeGroup>();
        pulse = &object.addComponent<flasher>();
        // The two ends differ in green, blue and alpha, so a channel that is not blended shows up
        // at the middle of the swing.
        pulse->col1 = {0, 0, 1, 1};
        pulse->col2 = {0, 1, 0, 0.5f};
    }
    SceneObject& object;
    SpriteRenderer* sprite;
    MeshRenderer* mesh;
    Light* light;
    FadeGroup* group;
    flasher* pulse;
};

void expectColor(Color got, Color want) {
    EXPECT_NEAR(got.r, want.r, 1e-4);
    EXPECT_NEAR(got.g, want.g, 1e-4);
    EXPECT_NEAR(got.b, want.b, 1e-4);
    EXPECT_NEAR(got.a, want.a, 1e-4);
}

TEST(ColourPulse, EveryPartSwingsBetweenItsEndsOncePerTwoSecondsAtSpeedOne) {
    test::LiveRuntime live;
    PulsingLamp lamp(live);
    // Game time stands at 0 while paused: the first frame draws the start of the swing.
    live.clock().setTimeScale(0);
    // With the time at 0 this frame starts the pulse and lets it draw once without moving it
    // along.
    live.frames(1);
    struct Case {
        double t;
        Color sprite, warm;
        float alpha;
    };
    // The sprite runs between the pulse's own col1 and col2, the mesh and the light between the
    // fixed red and yellow, and the group's alpha between 0.4 and 1. At 0.5 seconds each is
    // halfway, so alpha is (0.4 + 1) / 2 = 0.7. The far end is reached at 1 second and the start
    // again at 2.
    const Case cases[] = {
        {0, {0, 0, 1, 1}, flasher::red, 0.4f},
        {0.5, {0, 0.5f, 0.5f, 0.75f}, lerp(flasher::red, flasher::yellow, 0.5f), 0.7f},
        {1, {0, 1, 0, 0.5f}, flasher::yellow, 1.0f},
        {2, {0, 0, 1, 1}, flasher::red, 0.4f},
    };
    live.clock().setTimeScale(1);
    // The clock only runs forward, so the cases must stay in rising order of t. The small
    // allowance in the loop below keeps rounding in the summed frame times from costing one frame
    // too many.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        while (live.clock().time() + 1e-9 < c.t) live.frames(1);
        expectColor(lamp.sprite->color, c.sprite);
        expectColor(lamp.mesh->color, c.warm);
        expectColor(lamp.light->color, c.warm);
        EXPECT_NEAR(lamp.group->alpha(), c.alpha, 1e-4);
    }
}

TEST(ColourPulse, StandsStillWhilePausedOrSwitchedOff) {
    test::LiveRuntime live;
    PulsingLamp lamp(live);
    // Halfway through the swing the colours are changing, so a pulse that went on running would
    // soon differ from the held colour.
    live.frames(30);  // half a second in
    const Color held = lamp.light->color;
    live.clock().setTimeScale(0);
    live.frames(30);
    expectColor(lamp.light->color, held);
    live.clock().setTimeScale(1);
    // The clock runs again here, so only the disabled component keeps the colours still.
    lamp.pulse->setEnabled(false);
    live.frames(30);
    expectColor(lamp.light->color, held);
    // 0.7 is the halfway value reached after the first 30 frames, so the fade group stood still
    // through both stops as well.
    EXPECT_NEAR(lamp.group->alpha(), 0.7f, 1e-4);
}

}  // namespace
}  // namespace th

// The script driver on a small scene built in code: its commands, its checks and what it prints.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/script_driver.h"

#include "app/device_input.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ad_sdk/simulated_ad_network.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/services/preference_store.h"
#include "tests/test_rig.h"
#include "tests/test_support.h"

namespace th {
namespace {

using test::TestRig;

// Runs short scripts through ScriptDriver against a small scene built in code, then checks the
// printed text, the exit code and the state left in the runtime. The helper run() makes a new
// driver for each script, so check counts and log checks start afresh, while the scene, input,
// preferences and frame count carry over from one run to the next within a test. Several expected
// values rest on that carry-over, so the order of runs matters. SetUp registers the component
// types before it builds the scene that uses them. The ad tests extend the same fixture with a
// simulated network driven by the runtime's clock.
class ScriptDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::registerTestTypes();
        Log::get().setEcho(false);
        // Scenes by name, as a scene source builds them: only "Garage" exists.
        runtime.setSceneSource([](const std::string& name, std::string& error) -> std::unique_ptr<Scene> {
            // An unknown name gives back a null scene with the reason in error. The driver repeats
            // that reason word for word after "cannot load scene", so the scene test depends on
            // this text.
            if (name != "Garage") {
                error = "no scene file for " + name;
                return nullptr;
            }
            auto scene = std::make_unique<Scene>("Garage");
            scene->create("Lift").addComponent<TestRig>().plate = "LIFT";
            return scene;
        });
        test::buildRigScene(runtime);
    }

    // Runs a script and returns everything it printed; the exit code lands in `code`.
    std::string run(const std::string& script) {
        std::ostringstream out;
        ScriptDriver driver(runtime, prefs, out);
        // Both pointers may be null, and by default they are. The driver then answers ads and tilt
        // lines with an error, which some tests check for.
        driver.setAdNetwork(adNetwork);
        driver.setDevices(devices);
        code = driver.run(script, "rig.script");
        return out.str();
    }
    static std::string lastLine(const std::string& output) {
        std::string trimmed = output.substr(0, output.size() - (output.ends_with('\n') ? 1 : 0));
        return trimmed.substr(trimmed.rfind('\n') == std::string::npos ? 0 : trimmed.rfind('\n') + 1);
    }
    // Dereferences both lookups without a check, so it may be called only while the runtime holds
    // an object "Truck" that has a TestRig.
    TestRig& truckRig() { return *runtime.find("Truck")->getComponent<TestRig>(); }

    Runtime runtime;
    // Must stay declared before prefs, whose initializer asks it for a path. Members are destroyed
    // in reverse order, so the store is gone before the directory object is.
    test::TempDir dir;
    PreferenceStore prefs{dir.file("prefs.sqlite")};
    SimulatedAdNetwork* adNetwork = nullptr;  // what the driver's ads lines act on
    DeviceInput* devices = nullptr;           // what its pad and tilt lines act on
    // Starts at -1, which is none of the codes expected here (0, 1 and 2), so a test that forgot
    // to run a script can't pass its exit code check by accident.
    int code = -1;
};

TEST_F(ScriptDriverTest, FailedChecksPrintTheLineTheExpectedAndTheFoundValue) {
    std::string out = run(
        "# the truck as the scene leaves it\n"
        "expect TestRig.gear == 3\n"
        "expect TestRig.gear == 4\n"
        "\n"
        "expect TestRig.plate == \"TH-02\"   # a trailing comment\n"
        "expect TestRig.load > 1\n"
        "expect TestRig#0.cab.name == \"Cab\"\n"
        "expect TestRig#1.terrain != Sand\n");
    EXPECT_EQ(out,
              "rig.script:3: expect failed: expect TestRig.gear == 4: expected 4, found 3\n"
              "rig.script:5: expect failed: expect TestRig.plate == \"TH-02\": expected \"TH-02\", found \"TH-01\"\n"
              "rig.script:6: expect failed: expect TestRig.load > 1: expected > 1, found 0.5\n"
              "rig.script:7: expect failed: expect TestRig#0.cab.name == \"Cab\": expected \"Cab\", found nothing "
              "(TestRig#0.cab is none)\n"
              "rig.script:8: expect failed: expect TestRig#1.terrain != Sand: expected != Sand, found Sand\n"
              "1 passed, 5 failed\n");
    // 1 means that every line ran but at least one check did not hold. A line that could not run
    // gives 2.
    EXPECT_EQ(code, 1);
}

// Filled by position in the table below, so the order of the fields matters.
struct ExitCase {
    const char* script;
    int code;
    const char* output;  // the whole output
};

// Separates a check that was false (1, counted as failed) from a line that made no sense (2,
// counted neither as passed nor as failed). Comparing a string with an integer is the second kind:
// it is an error, not a failed check. An empty script passes with 0. The cases share one scene,
// and the set lines among them are refused, so gear stays 3 throughout.
TEST_F(ScriptDriverTest, ExitCodeSaysWhetherEveryCheckPassedOrALineCouldNotRun) {
    const ExitCase cases[] = {
        {"", 0, "0 passed, 0 failed\n"},
        {"expect TestRig.gear == 3\nexpect TestRig.cab == {@Truck/Cab}\n", 0, "2 passed, 0 failed\n"},
        {"expect TestRig.gear < 3\n", 1, "rig.script:1: expect failed: expect TestRig.gear < 3: expected < 3, found 3\n"
                                        "0 passed, 1 failed\n"},
        {"honk TestRig\n", 2, "rig.script:1: error: unknown command \"honk\"\n0 passed, 0 failed\n"},
        {"expect @Garage/Lift.name == \"Lift\"\n", 2,
         "rig.script:1: error: no object at \"Garage/Lift\"\n0 passed, 0 failed\n"},
        {"expect TestRig.gear == 3x\n", 2, "rig.script:1: error: malformed value 3x\n0 passed, 0 failed\n"},
        {"expect TestRig.gear is 3\n", 2,
         "rig.script:1: error: \"is\" is not a comparison (== != < <= > >= contains)\n0 passed, 0 failed\n"},
        {"expect TestRig.plate == 3\n", 2,
         "rig.script:1: error: cannot compare a string with an integer\n0 passed, 0 failed\n"},
        {"set TestRig.gear \"fifth\"\n", 2,
         "rig.script:1: error: TestRig.gear takes an integer, not \"fifth\"\n0 passed, 0 failed\n"},
        {"set TestRig#0.cab.name \"x\"\n", 2, "rig.script:1: error: TestRig#0.cab is none\n0 passed, 0 failed\n"},
        {"expect TestRig.plate == \"open\n", 2,
         "rig.script:1: error: a quoted string has no closing quote\n0 passed, 0 failed\n"},
        {"ads offline\n", 2,
         "rig.script:1: error: there is no simulated ad network in this run\n0 passed, 0 failed\n"},
        {"expect ads.banner == visible\n", 2,
         "rig.script:1: error: there is no simulated ad network in this run\n0 passed, 0 failed\n"},
        {"screenshot end.png\n", 2,
         "rig.script:1: error: screenshot needs the window edition: run without --headless, with a display\n0 passed, 0 failed\n"},
    };
    for (const ExitCase& c : cases) {
        // The script has to run before code is compared, because run() is what stores the exit
        // code.
        EXPECT_EQ(run(c.script), c.output) << c.script;
        EXPECT_EQ(code, c.code) << c.script;
    }
}

// A value is read without nesting, so no line is too deep to read, and its message quotes a line of any
// length in a few words.
TEST_F(ScriptDriverTest, DeeplyNestedValuesAreRefusedWithAShortMessage) {
    // 20000 opening brackets, one digit and 20000 closing brackets: a reader that called itself
    // for each bracket would go 20000 calls deep here.
    const std::string deep = std::string(20000, '[') + "1" + std::string(20000, ']');
    // A quoted value is cut after 80 characters and marked with three dots. The short [1, [2, 3]]
    // in the third case is under that length, so it appears whole.
    const std::string shown = std::string(80, '[') + "...";
    const std::pair<std::string, std::string> cases[] = {
        {"expect TestRig.gear == " + deep, "a vector holds numbers separated by commas: " + shown},
        {"call TestRig.SetGear " + deep, "a vector holds numbers separated by commas: " + shown},
        {"set TestRig.gear [1, [2, 3]]", "a vector holds numbers separated by commas: [1, [2, 3]]"},
        {"expect TestRig.gear == " + std::string(20000, '7'), "the number " + std::string(80, '7') + "... is out of range"},
    };
    for (const auto& [script, message] : cases) {
        // Only the first 40 characters of the script go into the test's own failure text, as some
        // of these scripts are over 40000 characters long.
        EXPECT_EQ(run(script + "\n"), "rig.script:1: error: " + message + "\n0 passed, 0 failed\n") << script.substr(0, 40);
        EXPECT_EQ(code, 2);
    }
}

TEST_F(ScriptDriverTest, EveryLineIsReadBeforeAnyRuns) {
    std::string out = run("call TestRig.Honk\nframes 10\nfly away\nwait soon\n");
    EXPECT_EQ(out,
              "rig.script:3: error: unknown command \"fly\"\n"
              "rig.script:4: error: expected a number, found soon\n"
              "0 passed, 0 failed\n");
    EXPECT_EQ(code, 2);
    EXPECT_EQ(truckRig().honks, 0);
    EXPECT_EQ(runtime.clock().frameCount(), 0u);
}

TEST_F(ScriptDriverTest, TheRunEndsAtALineThatCannotRun) {
    std::string out = run("expect TestRig.gear == 3\ncall TestRig.Fly\ncall TestRig.Honk\n");
    EXPECT_EQ(out, "rig.script:2: error: TestRig has no operation Fly\n1 passed, 0 failed\n");
    EXPECT_EQ(code, 2);
    EXPECT_EQ(truckRig().honks, 0);
}

// Frames are seconds times 60, rounded up for each wait by itself: 0.01 gives 0.6 and so 1 frame,
// and two waits of 0.1 give 6 + 6 = 12. The 4.15 case guards the rounding: in double arithmetic
// 4.15 * 60 comes out a hair above 249, and a bare ceiling would make that 250.
TEST_F(ScriptDriverTest, WaitRunsSixtyFramesASecondRoundedUp) {
    const std::pair<const char*, uint64_t> cases[] = {
        {"wait 1", 60},   {"wait 7", 420},     {"wait 0.5", 30},          {"wait 0.01", 1}, {"wait 0", 0},
        {"frames 5", 5},  {"frames 0", 0},     {"wait 0.1\nwait 0.1", 12}, {"wait 4.15", 249},
    };
    for (auto& [script, frames] : cases) {
        // The frame count keeps growing from case to case in the shared runtime, so each case is
        // measured as a difference.
        uint64_t before = runtime.clock().frameCount();
        EXPECT_EQ(run(script), "0 passed, 0 failed\n") << script;
        EXPECT_EQ(runtime.clock().frameCount() - before, frames) << script;
    }
    // Negative amounts, a fraction of a frame, a missing number and a surplus one are all refused.
    // Here only the exit code is compared, not the message.
    for (const char* bad : {"wait -1", "frames -1", "frames 1.5", "frames", "wait 1 2"}) {
        run(bad);
        EXPECT_EQ(code, 2) << bad;
    }
}

// Starting a script runs no frame by itself, and neither do expect and pref lines. Checks placed
// ahead of the first frames line therefore see the scene as it was built, with the rig's frame
// counter still at 0.
TEST_F(ScriptDriverTest, FirstFrameRunsWithTheFirstCommandThatRunsFrames) {
    run("expect TestRig.frames == 0\n"
        "pref int \"Coins\" 5\n"
        "expect TestRig.frames == 0\n"
        "frames 1\n"
        "expect TestRig.frames == 1\n");
    EXPECT_EQ(code, 0);
}

// Arguments are converted to the type the operation takes: the integer 2 serves for a load that
// also holds fractions, and an enum is given by name (Snow) or by number (1, which reads back as
// Sand). The call through partner lands on TestRig#0, which is why each of the two rigs ends with
// one honk.
TEST_F(ScriptDriverTest, CallsOperationsWithTheirArguments) {
    std::string out = run(
        "call TestRig.SetGear 5\n"
        "call TestRig.SetLoad 2\n"
        "call TestRig.Rename \"Big Rig\"\n"
        "call TestRig.Drive Snow\n"
        "call TestRig#0.Drive 1\n"
        "call @Truck.TestRig.Honk\n"
        "call TestRig.partner.Honk\n"
        "expect TestRig.gear == 5\n"
        "expect TestRig.load == 2\n"
        "expect TestRig.plate == \"Big Rig\"\n"
        "expect TestRig.terrain == Snow\n"
        "expect TestRig#0.terrain == Sand\n"
        "expect TestRig.honks == 1\n"
        "expect TestRig#0.honks == 1\n");
    EXPECT_EQ(out, "7 passed, 0 failed\n");
    EXPECT_EQ(code, 0);

    // The text "TestRig.gear is 5" relies on the SetGear 5 in the script above, since both runs
    // act on the same scene.
    const std::pair<const char*, const char*> refused[] = {
        {"call TestRig.SetGear", "TestRig.SetGear(int) takes 1 argument, given 0"},
        {"call TestRig.SetGear 2.5", "TestRig.SetGear: expected an integer, found 2.5"},
        {"call TestRig.Drive Gravel", "TestRig.Drive: \"Gravel\" is not a value of TestTerrain"},
        {"call @Truck.Honk", "@Truck is an object; name one of its components, as in @Truck.TypeName.Honk"},
        {"call TestRig.gear.Honk", "TestRig.gear is 5, not a component"},
        {"call TestRig", "expected call TARGET.OPERATION [ARG]"},
    };
    for (auto& [script, message] : refused) {
        EXPECT_EQ(run(script), "rig.script:1: error: " + std::string(message) + "\n0 passed, 0 failed\n") << script;
        EXPECT_EQ(code, 2) << script;
    }
}

// TestRig#0 has no cab, so the operation fails inside the game's code. That goes to the log as a
// missing reference and is not an error of the script: the next lines run and the exit code stays
// 0. A script that cares has to check the log.
TEST_F(ScriptDriverTest, FailureInsideACalledOperationIsLoggedAndTheScriptGoesOn) {
    std::string out = run(
        "call TestRig#0.HonkAtCab\n"
        "expect log \"missing reference\"\n"
        "expect TestRig.gear == 3\n");
    EXPECT_EQ(out, "2 passed, 0 failed\n");
    EXPECT_EQ(code, 0);
}

// Covers a number, a vector, an object's active flag and a reference, where {@Hud/Final} stands
// for the object at that path. The last expect reads a name through the cab reference just
// written, so it also shows that the reference leads to the new object.
TEST_F(ScriptDriverTest, SetWritesFieldsAndObjectMembers) {
    std::string out = run(
        "set TestRig.gear 6\n"
        "set TestRig.offset [1, 2, 3]\n"
        "set @Hud/Pause.active true\n"
        "set TestRig.cab {@Hud/Final}\n"
        "expect TestRig.gear == 6\n"
        "expect TestRig.offset == [1, 2, 3]\n"
        "expect @Hud/Pause.activeInHierarchy == true\n"
        "expect TestRig.cab.name == \"Final\"\n");
    EXPECT_EQ(out, "4 passed, 0 failed\n");
    // Read from C++ as well, so the test doesn't depend only on the driver reading back what it
    // wrote itself.
    EXPECT_EQ(truckRig().gear, 6);
    EXPECT_TRUE(runtime.find("Hud/Pause")->activeInHierarchy());
}

// A button that a player could not press gives a note and leaves the exit code at 0, so a script
// that relies on a tap should check its effect. Only the first of the three taps honks. A target
// with no Button or Toggle at all is an error with code 2.
TEST_F(ScriptDriverTest, TapPressesOnlyAShownInteractableButton) {
    std::string out = run(
        "tap @Hud/Play\n"
        "tap @Hud/Pause\n"
        "set @Hud/Play.Button.interactable false\n"
        "tap @Hud/Play\n"
        "expect TestRig.honks == 1\n");
    EXPECT_EQ(out,
              "rig.script:2: note: the button @Hud/Pause is hidden; nothing was pressed\n"
              "rig.script:4: note: the button @Hud/Play is not interactable; nothing was pressed\n"
              "1 passed, 0 failed\n");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(truckRig().honks, 1);

    EXPECT_EQ(run("tap @Truck\n"), "rig.script:1: error: no Button or Toggle on @Truck\n0 passed, 0 failed\n");
    EXPECT_EQ(code, 2);
}

// Either end may be given as an object path or as a component, which stands for the object it sits
// on: TestRig.label is a TextLabel on Hud/Speed, so the truck goes there. Braces around a path on
// the right side of a check read the value at that path. A path that ends in a plain number is
// refused.
TEST_F(ScriptDriverTest, MovePlacesAnObjectAtAnothersPositionAndRotation) {
    std::string out = run(
        "move @Truck/Cab to @Hud/Target\n"
        "expect @Truck/Cab.position == [5, 1, -2]\n"
        "expect @Truck/Cab.rotation == [0, 30, 0]\n"
        "move TestRig to TestRig.label\n"  // a component stands for its object
        "expect @Truck.position == {@Hud/Speed.position}\n");
    EXPECT_EQ(out, "3 passed, 0 failed\n");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(run("move @Truck to TestRig.gear\n"),
              "rig.script:1: error: TestRig.gear is 3, not an object\n0 passed, 0 failed\n");
}

// Key state belongs to the runtime's input, so a key stays down after the script that pressed it
// has ended. Three frames with Escape held count as one press; it takes a release and a new press
// to count a second.
TEST_F(ScriptDriverTest, KeysAreHeldUntilReleasedAndPressedOnce) {
    run("key Escape down\nframes 3\n");
    EXPECT_TRUE(runtime.input().held("Escape"));
    EXPECT_EQ(truckRig().escapes, 1);
    run("key Escape up\nframes 1\nkey Escape down\nframes 1\n");
    // The release was given a frame of its own before the second press, so a frame sees the key up
    // between the two presses.
    EXPECT_EQ(truckRig().escapes, 2);
    run("key Escape up\n");
    EXPECT_FALSE(runtime.input().held("Escape"));
}

// What a frame sees of the pointer and the touch screen.
class HandWatcher : public Component {
public:
    // The axes are multiplied by ten to get whole pixels: a pointer that moved 30 pixels reads 3.0
    // on the axis and is noted as x30. The cast drops fractions, so a move of half a pixel is
    // noted as x0.
    void onFrame() override {
        const Input& in = runtime().input();
        frames.push_back("x" + std::to_string(int(in.axis("Mouse X") * 10)) + " y" +
                         std::to_string(int(in.axis("Mouse Y") * 10)) + " touches " + std::to_string(in.touchCount()));
    }
    // Names Press and Drag, and writes any other event type as "release". Positions are cut to
    // whole pixels, so an x of 130.5 is noted as 130.
    void onPointerEvent(const PointerEvent& e) override {
        const char* type = e.type == PointerEventType::Press ? "press" : e.type == PointerEventType::Drag ? "drag" : "release";
        events.push_back(std::string(type) + " " + std::to_string(int(e.position.x)) + "," +
                         std::to_string(int(e.position.y)) + " at frame " +
                         std::to_string(runtime().clock().frameCount()));
    }
    // One entry in frames for each onFrame call and one in events for each pointer event, in order
    // of arrival. Nothing here empties them, so a test with several parts clears them itself.
    std::vector<std::string> frames, events;
};

}  // namespace

// The unnamed namespace is closed for this definition and opened again after it, because a
// function of the namespace test can't be defined from inside it. HandWatcher is local to this
// source file, so code elsewhere can register it only by way of this function.
void test::registerScriptDriverTestTypes() { registerComponent<HandWatcher>("HandWatcher"); }

namespace {

// Pointer lines wait for the next frame and are handed over together there: the press at 100,100
// and the move to 130,80 both arrive in frame 2, and the axes read 30 and -20. Frame 3 sees no
// movement. The release at x 130.5 moves half a pixel, which shows as x0 in frame 4.
TEST_F(ScriptDriverTest, PointerAndTouchLinesReachTheNextFrameThatRuns) {
    HandWatcher& hand = runtime.find("Hud")->addComponent<HandWatcher>();

    std::string out = run(
        "pointer move 100 100\n"
        "frames 1\n"
        "pointer down 100 100\n"
        "pointer move 130 80\n"  // dragged 30 across and 20 down in this frame
        "frames 2\n"
        "pointer up 130.5 80\n"
        "frames 1\n");
    EXPECT_EQ(out, "0 passed, 0 failed\n");
    EXPECT_EQ(hand.frames, (std::vector<std::string>{"x100 y100 touches 0", "x30 y-20 touches 0",
                                                     "x0 y0 touches 0", "x0 y0 touches 0"}));
    EXPECT_EQ(hand.events,
              (std::vector<std::string>{"press 100,100 at frame 2", "drag 130,80 at frame 2", "release 130,80 at frame 4"}));
    // Mouse input alone must not make the runtime count as a touch device; the touch lines below
    // do.
    EXPECT_FALSE(runtime.input().touchDevice());

    hand.frames.clear();
    hand.events.clear();
    // Frame numbers go on from the first script, so these are frames 5 to 8. A lifted finger still
    // counts in the frame that sees it lifted: two touches in frame 6, one in 7, none in 8. Finger
    // 3 alone produces pointer events; finger 4, which came down second, gives none. As touch up
    // carries no position, the release is reported at the last one, 16,4.
    out = run(
        "touch down 3 10 10\n"
        "touch down 4 50 50\n"
        "frames 1\n"
        "touch move 3 16 4\n"
        "touch up 4\n"
        "frames 1\n"
        "touch up 3\n"
        "frames 2\n");
    EXPECT_EQ(out, "0 passed, 0 failed\n");
    EXPECT_TRUE(runtime.input().touchDevice());
    EXPECT_EQ(hand.frames, (std::vector<std::string>{"x0 y0 touches 2", "x0 y0 touches 2", "x0 y0 touches 1",
                                                     "x0 y0 touches 0"}));
    EXPECT_EQ(hand.events,
              (std::vector<std::string>{"press 10,10 at frame 5", "drag 16,4 at frame 6", "release 16,4 at frame 7"}));
    EXPECT_EQ(runtime.input().touches().size(), 0u);
}

// Covers malformed lines as well as lines that are well formed but don't fit the current state,
// such as lifting a finger that is not down.
TEST_F(ScriptDriverTest, PointerAndTouchLinesThatCannotMeanAnythingAreErrors) {
    const std::pair<const char*, const char*> cases[] = {
        {"pointer down 10", "expected pointer down X Y, pointer move X Y or pointer up X Y"},
        {"pointer press 1 2", "expected pointer down X Y, pointer move X Y or pointer up X Y"},
        {"pointer move left 2", "expected a number, found left"},
        {"pointer move 1 2e9", "a screen position is within a million pixels, not 2e9"},
        {"pointer up 1 2", "the pointer is not down"},
        {"pointer down 1 2\npointer down 1 2", "the pointer is already down"},
        {"touch down 0 1", "expected touch down ID X Y, touch move ID X Y or touch up ID"},
        {"touch up 0 1 2", "expected touch down ID X Y, touch move ID X Y or touch up ID"},
        {"touch tap 0 1 2", "expected touch down ID X Y, touch move ID X Y or touch up ID"},
        {"touch down -1 1 2", "a finger's id is a whole number from 0, not -1"},
        {"touch down 1.5 1 2", "a finger's id is a whole number from 0, not 1.5"},
        {"touch move 7 1 2", "finger 7 is not down"},
        {"touch up 7", "finger 7 is not down"},
        {"touch down 7 1 2\ntouch down 7 3 4", "finger 7 is already down"},
    };
    for (auto& [script, message] : cases) {
        std::string out = run(script);
        EXPECT_NE(out.find(std::string(": error: ") + message + "\n"), std::string::npos) << script << "\n" << out;
        EXPECT_EQ(code, 2) << script;
        // A case with two down lines has run the first of them by the time it fails, which leaves
        // the pointer or finger 7 down in the shared runtime. Both are lifted after every case so
        // that the next one starts with nothing held.
        runtime.input().pointerUp({});
        runtime.input().touchUp(7);
    }
}

TEST_F(ScriptDriverTest, ClickPadAndTiltLinesPlayTheDevices) {
    // A button in the middle of the 1920 x 1080 screen a headless run has: click presses what is drawn
    // there, with the next frame.
    runtime.setScreenSize({1920, 1080});
    runtime.find("Hud")->setActive(false);  // its buttons fill the screen
    SceneObject& o = runtime.createObject("Go");
    auto& rect = o.addComponent<UiRect>();
    // Centred on 960,540, a size of 200 by 100 covers x 860 to 1060 and y 490 to 590. The first
    // click below falls inside that area and the one at 100,100 well outside it.
    rect.size = {200, 100};
    o.addComponent<Image>();
    Button& go = o.addComponent<Button>();
    // Pressing the button calls Honk on the truck's TestRig, so the rig's honk counter tells
    // whether a click arrived.
    go.onClick.bindings.push_back(Binding{runtime.find("Truck"), "TestRig", "Honk", {}});
    const int honks = truckRig().honks;
    EXPECT_EQ(run("click 960 540\nclick 100 100\nframes 1"), "0 passed, 0 failed\n");
    EXPECT_EQ(truckRig().honks, honks + 1);

    DeviceInput pad(runtime);
    // Handed to each driver that run() makes from here on. Until this is set, pad and tilt lines
    // have nothing to act on.
    devices = &pad;
    EXPECT_EQ(run("pad connect\npad axis righttrigger 1\npad axis leftx -1\ntilt 12.5\nframes 1"), "0 passed, 0 failed\n");
    EXPECT_TRUE(pad.padPresent());
    EXPECT_EQ(runtime.driving().gamePad().rightTrigger, 1.0f);
    EXPECT_EQ(runtime.driving().gamePad().leftStickX, -1.0f);
    EXPECT_TRUE(runtime.driving().tiltSensor());
    EXPECT_EQ(runtime.driving().tilt(), 12.5f);
    // No frame follows these two lines, so losing the pad and the tilt sensor must show at once.
    EXPECT_EQ(run("pad disconnect\ntilt none"), "0 passed, 0 failed\n");
    EXPECT_FALSE(pad.padPresent());
    EXPECT_FALSE(runtime.driving().tiltSensor());

    // A wrong button name, axis name or value is reported even with no pad connected, while a
    // valid button line without a pad gets the "no game pad" message. So the words of a line are
    // checked before the presence of the pad.
    const std::pair<const char*, const char*> errors[] = {
        {"click 1", "expected click X Y"},
        {"pad button a down", "no game pad is connected (pad connect)"},
        {"pad connect\npad connect", "a game pad is already connected"},
        {"pad button z down", "no pad button \"z\""},
        {"pad axis leftx 1.5", "a pad stick reads -1 to 1, not 1.5"},
        {"pad axis lefttrigger -0.5", "a pad trigger reads 0 to 1, not -0.5"},
        {"pad axis wheel 0", "no pad axis \"wheel\""},
        {"pad wiggle", "expected pad connect, pad disconnect, pad button NAME down|up or pad axis NAME VALUE"},
        {"tilt 95", "a tilt is -90 to 90 degrees, not 95"},
        {"drive pad", "no game pad is connected (pad connect)"},
    };
    for (auto& [script, message] : errors) {
        std::string out = run(script);
        EXPECT_NE(out.find(std::string(": error: ") + message), std::string::npos) << script << "\n" << out;
        EXPECT_EQ(code, 2) << script;
        // The case that connects twice leaves a pad connected, and the later drive pad case
        // expects none, so the pad is removed after each case.
        pad.padDisconnected();
    }
    // Takes the driver back to having no devices for the last check. It also keeps the fixture
    // from holding a pointer to the local pad once the test body ends.
    devices = nullptr;
    EXPECT_NE(run("tilt 5").find("error: this run has no device input"), std::string::npos);
}

// Values from a drive line take the place of the keys and stay in force over later frames and
// later scripts. A brake left out counts as 0. The line "drive 0 0" hands control back to the
// keys, as the Up key shows, which has been held all along.
TEST_F(ScriptDriverTest, DriveHoldsTheControlsUntilTheNextDriveAndTheKeysReachTheirBindings) {
    EXPECT_EQ(run("drive 0.5 -1\nframes 2"), "0 passed, 0 failed\n");  // the first step comes with the second frame
    // Kept as a reference so that the checks after each later run read the controls of that moment
    // and not a copy from this point.
    const DrivingControls& c = runtime.driving().controls();
    EXPECT_EQ(c.throttle, 0.5f);
    EXPECT_EQ(c.steer, -1.0f);
    EXPECT_EQ(c.brake, 0.0f);
    run("key Up down\ndrive 0 0.25 1\nframes 3");
    EXPECT_EQ(c.throttle, 0.0f);  // the script's values, not the key's
    EXPECT_EQ(c.steer, 0.25f);
    EXPECT_EQ(c.brake, 1.0f);
    run("drive 0 0\nframes 3");
    EXPECT_EQ(c.throttle, 1.0f);  // let go: the held key drives
    EXPECT_FALSE(c.handbrake);
    // Space goes up after the last frame, with no frame to follow, so the controls still show the
    // handbrake as the third frame left it.
    run("key Up up\nkey Space down\nframes 3\nkey Space up");
    EXPECT_EQ(c.throttle, 0.0f);
    EXPECT_TRUE(c.handbrake);

    const std::pair<const char*, const char*> errors[] = {
        {"drive 1.5 0", "throttle is from -1 to 1, not 1.5"},
        {"drive 0 -2", "steer is from -1 to 1, not -2"},
        {"drive 0 0 -0.5", "brake is from 0 to 1, not -0.5"},
        {"drive 1", "expected drive THROTTLE STEER [BRAKE], drive auto, drive keys or drive pad"},
        {"drive 1 0 0 0", "expected drive THROTTLE STEER [BRAKE], drive auto, drive keys or drive pad"},
        {"drive fast 0", "expected a number, found fast"},
        {"drive auto 1", "expected drive THROTTLE STEER [BRAKE], drive auto, drive keys or drive pad"},
    };
    for (auto& [script, message] : errors) {
        std::string out = run(std::string("frames 1\n") + script);
        EXPECT_NE(out.find(std::string("rig.script:2: error: ") + message + "\n"), std::string::npos) << script << "\n" << out;
        EXPECT_EQ(code, 2) << script;
    }
}

// Numbers are compared by value whichever kind was stored, so 250.0 matches an integer 250 and a
// literal 2 matches a float 2. A missing key does not pass for 0: the check on "Level" fails with
// "no saved key". Of the nine checks, the last three fail on purpose.
TEST_F(ScriptDriverTest, PrefsAreWrittenClearedAndChecked) {
    std::string out = run(
        "pref int \"Coins\" 250\n"
        "pref float \"Volume\" 0.5\n"
        "pref float \"Speed\" 2\n"
        "expect pref \"Coins\" == 250\n"
        "expect pref \"Coins\" >= 100\n"
        "expect pref \"Volume\" == 0.5\n"
        "expect pref \"Speed\" == 2\n"     // an integer literal against a float key
        "expect pref \"Coins\" == 250.0\n" // a float literal against an integer key
        "expect nopref \"Level\"\n"
        "expect pref \"Coins\" == 3\n"
        "expect pref \"Level\" == 0\n"
        "expect nopref \"Coins\"\n");
    EXPECT_EQ(out,
              "rig.script:10: expect failed: expect pref \"Coins\" == 3: expected 3, found 250\n"
              "rig.script:11: expect failed: expect pref \"Level\" == 0: expected 0, found no saved key\n"
              "rig.script:12: expect failed: expect nopref \"Coins\": expected no saved key, found 250\n"
              "6 passed, 3 failed\n");
    // Each key holds the kind of number its line wrote: the other kind reads 0.
    EXPECT_EQ(prefs.getInt("Coins"), 250);
    EXPECT_FLOAT_EQ(prefs.getFloat("Volume"), 0.5f);
    EXPECT_FLOAT_EQ(prefs.getFloat("Speed"), 2.0f);
    EXPECT_EQ(prefs.getInt("Speed"), 0);

    EXPECT_EQ(run("pref clear\nexpect nopref \"Coins\"\n"), "1 passed, 0 failed\n");
    for (const char* key : {"Coins", "Volume", "Speed"}) EXPECT_FALSE(prefs.hasKey(key)) << key;
    // All of these are errors and not failed checks: a fraction or a number past 2147483647 for an
    // int key, text for a float, a kind of preference the driver doesn't take, and comparisons
    // that have no meaning for numbers.
    for (const char* bad : {"pref int \"Coins\" 2.5", "pref int \"Coins\" 3000000000", "pref float \"V\" \"x\"",
                            "pref string \"Name\" 1", "expect pref \"Coins\" == \"x\"", "expect pref \"Coins\" contains 1"}) {
        run(bad);
        EXPECT_EQ(code, 2) << bad;
    }
}

// A log check matches any part of a line. When nolog fails, it quotes the line that was found,
// here "engine started".
TEST_F(ScriptDriverTest, LogChecksSeeOnlyLinesSinceTheScriptBegan) {
    // Logged before run() makes its driver. It contains both "old engine" and "engine", so it
    // would fail the first nolog check if lines from before the script were counted.
    logInfo("an old engine warning");
    std::string out = run(
        "call TestRig.Say \"engine started\"\n"
        "expect log \"engine started\"\n"
        "expect log \"started\"\n"
        "expect nolog \"old engine\"\n"
        "expect log \"engine stalled\"\n"
        "expect nolog \"engine\"\n");
    EXPECT_EQ(out,
              "rig.script:5: expect failed: expect log \"engine stalled\": expected a log line containing \"engine "
              "stalled\", found no such line\n"
              "rig.script:6: expect failed: expect nolog \"engine\": expected no log line containing \"engine\", found "
              "\"engine started\"\n"
              "3 passed, 2 failed\n");
}

// A reference is printed as the path of what it points to, and lists and structs are written out
// in full. Reading through the empty cab prints "nothing" with the reason and lets the script go
// on, whereas an expect on the same path fails and a set is an error. Print lines add nothing to
// the counts.
TEST_F(ScriptDriverTest, PrintShowsThePathAndItsValue) {
    std::string out = run(
        "print TestRig.gear\n"
        "print TestRig.label\n"
        "print TestRig.axles[1].spares\n"
        "print TestRig#0.cab.name\n");
    EXPECT_EQ(out,
              "TestRig.gear = 3\n"
              "TestRig.label = @Hud/Speed.TextLabel\n"
              "TestRig.axles[1].spares = [{grip = 0.75, bolts = 4}, {grip = 0.5, bolts = 8}]\n"
              "TestRig#0.cab.name = nothing (TestRig#0.cab is none)\n"
              "0 passed, 0 failed\n");
}

// The scene line runs one frame itself, so the new rig has counted one before any frames line.
// After the load, plain TestRig means the rig on the new Lift, and the rig with plate TH-77 from
// the earlier scene is still reachable as TestRig#1.
TEST_F(ScriptDriverTest, SceneLoadsByNameAndRunsOneFrame) {
    std::string out = run(
        "expect scene Test\n"
        "scene Garage\n"
        "expect scene \"Garage\"\n"
        "expect TestRig.plate == \"LIFT\"\n"
        "expect TestRig.frames == 1\n"
        "expect TestRig#1.plate == \"TH-77\"\n");  // the survivor is still there
    EXPECT_EQ(out, "5 passed, 0 failed\n");
    EXPECT_EQ(code, 0);

    // Marks the place in the log before the failing load, so that the check below counts only
    // lines written after it. A failed load must log exactly one line.
    size_t mark = Log::get().nextSerial();
    out = run("scene Nowhere\nexpect scene Garage\n");
    EXPECT_EQ(out, "rig.script:1: error: cannot load scene \"Nowhere\": no scene file for Nowhere\n0 passed, 0 failed\n");
    EXPECT_EQ(code, 2);
    EXPECT_EQ(runtime.sceneName(), "Garage");  // the current scene goes on
    auto lines = Log::get().since(mark);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "cannot load scene \"Nowhere\": no scene file for Nowhere");

    EXPECT_EQ(run("expect scene Test\n"),
              "rig.script:1: expect failed: expect scene Test: expected Test, found Garage\n0 passed, 1 failed\n");
}

TEST_F(ScriptDriverTest, TimeScaleAndVolumeChecks) {
    // 0.25 and 0 are exact in binary, so the == checks below are not troubled by rounding.
    runtime.clock().setTimeScale(0.25f);
    runtime.setListenerVolume(0);
    std::string out = run(
        "expect timescale == 0.25\n"
        "expect timescale < 1\n"
        "expect volume == 0\n"
        "expect volume > 0.5\n");
    EXPECT_EQ(out, "rig.script:4: expect failed: expect volume > 0.5: expected > 0.5, found 0\n3 passed, 1 failed\n");
}

// The runtime delivers the simulated network's events each frame, and the driver's ads lines act on it.
class ScriptDriverAdsTest : public ScriptDriverTest {
protected:
    // The base part goes first, since it prepares the runtime that the network is then attached
    // to.
    void SetUp() override {
        ScriptDriverTest::SetUp();
        // Ad delays are measured on the runtime's own clock, so a wait line is enough to bring a
        // load to its end and the test doesn't depend on how fast the machine is.
        ads.setClock([this] { return runtime.clock().realTime(); });
        runtime.setAdNetwork(&ads);
        adNetwork = &ads;
    }
    // The ads member belongs to the derived class and is destroyed before the runtime in the base
    // class, so the runtime has to let go of the network first.
    void TearDown() override { runtime.setAdNetwork(nullptr); }

    SimulatedAdNetwork ads;
};

// Field names are case sensitive ("Banner" is refused), and state words such as npa are written
// without quotes. Each field accepts only its own kind of value: online takes true or false and
// not 1. An unknown field gets a message that lists the valid ones.
TEST_F(ScriptDriverAdsTest, AdsLinesThatCannotMeanAnythingAreErrors) {
    const std::pair<const char*, const char*> refused[] = {
        {"ads", "expected ads online, ads offline, ads fill on, ads fill off, ads failshow, ads reward, ads close or "
                "ads latereward"},
        {"ads fill maybe", "expected ads online, ads offline, ads fill on, ads fill off, ads failshow, ads reward, "
                           "ads close or ads latereward"},
        {"expect ads.bogus == 1", "the ad network has no field \"bogus\" (it has banner, interstitials, rewardeds, "
                                  "loads, lastRequest, initializations, showing, mediationConsent, online and fill)"},
        {"print ads.Banner", "the ad network has no field \"Banner\" (it has banner, interstitials, rewardeds, loads, "
                             "lastRequest, initializations, showing, mediationConsent, online and fill)"},
        {"expect ads == 1", "expected ads.FIELD"},
        {"print ads", "expected ads.FIELD"},
        {"expect ads.loads 1", "expected expect ads.FIELD OP VALUE"},
        {"expect ads.loads == 1.5", "ads.loads is a whole number, not 1.5"},
        {"expect ads.loads contains 1", "\"contains\" is not a comparison (== != < <= > >=)"},
        {"expect ads.banner == shown", "ads.banner is visible or hidden, not shown"},
        {"expect ads.banner < visible", "ads.banner compares only by == and !="},
        {"expect ads.lastRequest == \"npa\"", "ads.lastRequest is npa, personalised or none, not \"npa\""},
        {"expect ads.mediationConsent == yes", "ads.mediationConsent is none, true or false, not yes"},
        {"expect ads.online == 1", "ads.online is true or false, not 1"},
    };
    for (auto& [script, message] : refused) {
        EXPECT_EQ(run(script), "rig.script:1: error: " + std::string(message) + "\n0 passed, 0 failed\n") << script;
        EXPECT_EQ(code, 2) << script;
    }
}

TEST_F(ScriptDriverAdsTest, ConditionsAndCountersAsTheGameLeftThem) {
    // Before any request both the last request and the consent read none. Of these lines only the
    // five expects are counted.
    std::string out = run(
        "expect ads.loads == 0\n"
        "expect ads.lastRequest == none\n"
        "expect ads.mediationConsent == none\n"
        "ads offline\n"
        "ads fill off\n"
        "expect ads.online == false\n"
        "expect ads.fill != true\n"
        "ads online\n"
        "ads fill on\n"
        "print ads.online\n"
        "print ads.fill\n");
    EXPECT_EQ(out, "ads.online = true\nads.fill = true\n5 passed, 0 failed\n");

    // As the game asks: consent given, a non-personalised banner request, then a personalised one.
    ads.initialize([](const AdInitStatus&) {});
    ads.setMediationConsent(true);
    auto banner = ads.createBanner("trailhaul-local-test-banner", AdSize::SmartBanner, AdPosition::Bottom);
    // Asked to show before anything is loaded, so the banner reads hidden at first and becomes
    // visible during the wait of 30 frames.
    banner->show();
    banner->loadAd(AdRequestBuilder().addExtra("npa", "1").build());
    out = run(
        "expect ads.lastRequest == npa\n"
        "expect ads.mediationConsent == true\n"
        "expect ads.initializations == 1\n"
        "expect ads.banner == hidden\n"  // not loaded yet
        "wait 0.5\n"
        "expect ads.banner == visible\n"
        "expect ads.banner == hidden\n"
        "expect ads.loads >= 2\n"
        "print ads.banner\n"
        "print ads.lastRequest\n");
    EXPECT_EQ(out,
              "rig.script:7: expect failed: expect ads.banner == hidden: expected hidden, found visible\n"
              "rig.script:8: expect failed: expect ads.loads >= 2: expected >= 2, found 1\n"
              "ads.banner = visible\n"
              "ads.lastRequest = npa\n"
              "5 passed, 2 failed\n");
    // A request without the npa extra is reported as personalised. It is counted when it is made,
    // so the script needs no wait before its checks.
    banner->loadAd(AdRequest{});
    EXPECT_EQ(run("expect ads.lastRequest == personalised\nexpect ads.loads == 2\n"), "2 passed, 0 failed\n");
}

// The handlers run inside the ads lines themselves, so the next line already sees the honk and the
// closed ad without a frame in between.
TEST_F(ScriptDriverAdsTest, ThePlayersDoingReachesTheHandlersBeforeTheNextLine) {
    // A game that shows its rewarded ad as soon as it is loaded, and pays a honk for each reward.
    TestRig& rig = truckRig();
    auto rewarded = ads.createRewarded("trailhaul-local-test-rewarded");
    std::vector<std::string> heard;
    // Shows the ad from inside the loaded handler, so a show is asked for during a frame of the
    // wait line and no script line has to do it.
    rewarded->onAdLoaded.attach(this, [&] { rewarded->show(); });
    rewarded->onUserEarnedReward.attach(this, [&](const AdReward&) { rig.Honk(); });
    rewarded->onAdClosed.attach(this, [&] { heard.push_back("closed at frame " + std::to_string(rig.frames)); });
    rewarded->onAdFailedToShow.attach(this, [&](const std::string& m) { heard.push_back(m); });
    rewarded->loadAd(AdRequest{});
    // The wait takes 30 frames and the ad comes up. The reward line pays one honk and closes the
    // ad, still at frame 30. The late reward pays again with no ad on show. The failshow line
    // changes nothing yet: it arms the next show to fail. The direct call brings the honks to 3.
    std::string out = run(
        "wait 0.5\n"
        "expect ads.rewardeds == 1\n"
        "expect ads.showing == 1\n"
        "ads reward\n"
        "expect TestRig.honks == 1\n"
        "expect ads.showing == 0\n"
        "ads latereward\n"
        "expect TestRig.honks == 2\n"  // the game's handler was left attached: it pays again
        "ads failshow\n"
        "call TestRig.Honk\n");
    EXPECT_EQ(out, "5 passed, 0 failed\n");
    EXPECT_EQ(heard, std::vector<std::string>{"closed at frame 30"});

    // The second load meets the armed failure, so the handler for a failed show is called and no
    // ad is showing. The count of rewarded ads stays at 1.
    rewarded->loadAd(AdRequest{});
    out = run(
        "wait 0.5\n"
        "frames 1\n"  // the show asked in the loaded handler reports with the next frame
        "expect ads.rewardeds == 1\n"  // the armed show failed
        "expect ads.showing == 0\n");
    EXPECT_EQ(out, "2 passed, 0 failed\n");
    EXPECT_EQ(heard, (std::vector<std::string>{"closed at frame 30", "the ad could not be shown"}));

    // Closing without a reward pays nothing, so the honks stay at 3. The frame in the message adds
    // up over the three scripts: 30, then 30 + 1, then 30 more make 91.
    rewarded->loadAd(AdRequest{});
    run("wait 0.5\nads close\nexpect ads.showing == 0\nexpect TestRig.honks == 3\n");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(heard.back(), "closed at frame 91");
}

// A script that can't be opened ends with 2 like any line that can't run, but the message names
// the file without a line number. The summary line is printed all the same.
TEST_F(ScriptDriverTest, UnreadableScriptFileIsAnError) {
    std::ostringstream out;
    ScriptDriver driver(runtime, prefs, out);
    EXPECT_EQ(driver.runFile("/nonexistent/trailhaul/none.script"), 2);
    EXPECT_EQ(out.str(), "/nonexistent/trailhaul/none.script: error: cannot read the script\n0 passed, 0 failed\n");
}

TEST_F(ScriptDriverTest, ScriptFilePastItsSizeIsRefusedUnread) {
    const std::string path = dir.file("huge.script");
    // Creates an empty file, because resize_file needs one that exists.
    std::ofstream(path).close();
    // One byte over the limit: 16 << 20 is 16777216, the number the message names. Growing the
    // file this way spares the test from writing 16 MB of text.
    std::filesystem::resize_file(path, (16u << 20) + 1);
    std::ostringstream out;
    ScriptDriver driver(runtime, prefs, out);
    EXPECT_EQ(driver.runFile(path), 2);
    EXPECT_EQ(out.str(), path + ": error: the script is larger than 16777216 bytes\n0 passed, 0 failed\n");
}

}  // namespace
}  // namespace th

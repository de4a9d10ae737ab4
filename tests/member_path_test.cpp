// Member paths of the script driver: where they lead, the values found there, writing them and
// comparing them.
#include <gtest/gtest.h>

#include "app/path_write.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/visual/sky_material.h"
#include "tests/test_rig.h"
#include "tests/test_support.h"

namespace th {
namespace {

using test::TestRig;

// Runs the script driver's text through the whole chain: a path or literal is parsed, resolved
// against a live scene, then printed, written to or compared. Each test of the fixture gets its
// own runtime with the rig scene built into it, and most are tables of texts with the outcome
// expected for each. The helpers turn failures into text, so a row that goes wrong shows why. The
// static TestRig::fleetSize is the one value here that outlives a fixture, so a test that writes
// it must put it back. The two syntax tests at plain TEST level need no scene.
class MemberPaths : public ::testing::Test {
protected:
    void SetUp() override {
        test::registerTestTypes();
        Log::get().setEcho(false);
        test::buildRigScene(runtime);
    }

    // A path that does not parse fails the test at once, but the call still evaluates what the
    // parser left. Failures in following a path are not test failures here: they come back in the
    // status and message for the caller to judge.
    Evaluation eval(const std::string& text) {
        MemberPath path;
        std::string error;
        EXPECT_TRUE(parseMemberPath(text, path, error)) << text << ": " << error;
        return evaluatePath(path, runtime);
    }
    std::string read(const std::string& text) {
        Evaluation e = eval(text);
        // A failure is shown in angle brackets, as in <no live TestRig>, so it cannot pass for a
        // printed value and the mismatch names its cause.
        return e.status == Resolved::Status::Ok ? formatValue(e.value) : "<" + e.message + ">";
    }
    // Writes a literal at a path; the error, or "" when the write took.
    std::string write(const std::string& pathText, const std::string& literalText) {
        MemberPath path;
        Literal literal;
        std::string error;
        // The prefixes parse, resolve and value tell which stage stopped. An error from the write
        // itself comes back bare, so a table that expects bare messages also proves that the
        // earlier stages went through.
        if (!parseMemberPath(pathText, path, error) || !parseLiteral(literalText, literal, error)) return "parse: " + error;
        Resolved at = resolvePath(path, runtime);
        if (at.status != Resolved::Status::Ok) return "resolve: " + at.message;
        // The literal may itself be a path in braces, such as {@Hud}, which has to be looked up in
        // the scene before there is a value to write.
        Evaluation v = evaluateLiteral(literal, runtime);
        if (v.status != Resolved::Status::Ok) return "value: " + v.message;
        return writePlace(at.place, v.value, error) ? "" : error;
    }
    // The value at a path equals `expected` as a script compares it (within 1e-4), or as printed for
    // values that are not literals.
    bool holds(const std::string& pathText, const std::string& expected) {
        Evaluation e = eval(pathText);
        Literal literal;
        std::string error;
        bool result = false;
        // Comparing as a script does lets a rotation read back a hair away from 45 still hold.
        // Text such as @Hud/Play is no literal and falls through to the printed form. Once the two
        // values can be compared the answer is final: a false result is not tried again as text.
        if (e.status == Resolved::Status::Ok && parseLiteral(expected, literal, error) && !literal.path &&
            compareValues(e.value, CompareOp::Equal, literal.value, result, error))
            return result;
        return read(pathText) == expected;
    }

    // Built anew for each test, so objects moved, renamed or destroyed in one test are whole again
    // in the next.
    Runtime runtime;
};

struct ReadCase {
    const char* path;
    // As formatValue prints it, so strings keep their quotes and an empty reference reads none.
    const char* value;
};

TEST_F(MemberPaths, LeadToTheValueTheyName) {
    // The rows tell three rigs apart. TestRig#0 is the parked one with gear 7, which the bare name
    // passes over; the bare name and TestRig#1 both reach the rig with gear 3; TestRig#2 is the
    // one with the plate TH-77.
    const ReadCase cases[] = {
        // a type: the first live one on an active object; #k counts every live one, survivors last
        {"TestRig.gear", "3"},
        {"TestRig#0.gear", "7"},
        {"TestRig#1.gear", "3"},
        {"TestRig#2.plate", "\"TH-77\""},
        {"TestRig.fleetSize", "4"},
        {"TestRig.enabled", "true"},
        // objects by path and by tag, into their components
        {"@Hud/Speed.TextLabel.text", "\"0 km/h\""},
        {"@Hud/Speed.TextLabel", "@Hud/Speed.TextLabel"},
        {"@Hud/Final.Button.interactable", "true"},
        {"tag:Player.name", "\"Truck\""},
        {"tag:Player.TestRig.gear", "3"},
        // object members
        {"@Hud/Pause.active", "false"},
        {"@Hud/Pause.activeInHierarchy", "false"},
        {"@Truck.tag", "\"Player\""},
        {"@Truck.position", "[10, 0, 0]"},
        {"@Truck.position.x", "10"},
        {"@Truck/Cab.position", "[10, 2, 0]"},
        {"@Truck.rotation", "[0, 90, 0]"},
        {"@Truck/Cab.parent", "@Truck"},
        // references to objects and components, lists of them, and what lies behind them
        {"TestRig.cab", "@Truck/Cab"},
        {"TestRig.cab.parent.name", "\"Truck\""},
        {"TestRig.label.text", "\"0 km/h\""},
        {"TestRig.label.active", "true"},
        {"TestRig.partner", "@Parked.TestRig"},
        {"TestRig.partner.gear", "7"},
        {"TestRig.panels[1].name", "\"Final\""},
        {"TestRig.panels[0].Button.interactable", "true"},
        {"TestRig.panels.count", "2"},
        {"TestRig#0.cab", "none"},
        // records, nested records and lists of records
        {"TestRig.front.left.bolts", "6"},
        {"TestRig.axles[1].label", "\"rear\""},
        {"TestRig.axles[1].spares[0].grip", "0.75"},
        {"TestRig.axles[1].spares[1]", "{grip = 0.5, bolts = 8}"},
        // values of every kind, properties and named values
        {"TestRig.terrain", "Sand"},
        {"TestRig.size", "[2, 4]"},
        {"TestRig.paint", "[1, 0.5, 0, 1]"},
        {"TestRig.paint.g", "0.5"},
        {"TestRig.fuel", "40"},
        {"TestRig.throttle", "0.25"},
        {"TestRig.horn", "\"loud\""},
        {"TestRig.cabName", "\"Cab\""},
    };
    for (const ReadCase& c : cases) EXPECT_EQ(read(c.path), c.value) << c.path;
}

TEST_F(MemberPaths, StaticFieldNeedsNoLiveComponent) {
    runtime.replaceScene(std::make_unique<Scene>("Empty"));
    // Replacing the scene does not take Depot away, and a rig left alive there would still answer
    // TestRig.gear, so it is destroyed by itself.
    runtime.destroyImmediate(*runtime.find("Depot"));
    EXPECT_EQ(read("TestRig.fleetSize"), "4");
    Evaluation e = eval("TestRig.gear");
    // A missing component is an Error, unlike an empty reference met along the way, which is
    // Empty.
    EXPECT_EQ(e.status, Resolved::Status::Error);
    EXPECT_EQ(e.message, "no live TestRig");
}

TEST_F(MemberPaths, SkyIsTheRunningScenesSkyMaterial) {
    EXPECT_EQ(read("sky"), "none");
    SceneObject& dawn = runtime.createObject("Dawn");
    auto& material = dawn.addComponent<SkyMaterial>();
    material.exposure = 0.75f;
    // The path leads through this reference; the material's mere presence on Dawn would not make
    // it the sky.
    runtime.scene().sky = &material;
    EXPECT_EQ(read("sky"), "@Dawn.SkyMaterial");
    EXPECT_EQ(read("sky.exposure"), "0.75");
    EXPECT_EQ(write("sky", "none"), "");
    // Looks at the scene's own field, to show that the write cleared the reference itself and not
    // just what the path prints.
    EXPECT_FALSE(runtime.scene().sky);
}

struct FailCase {
    const char* path;
    // Empty and Error are kept apart because a script treats them differently, so the right
    // message with the wrong status still fails the row.
    Resolved::Status status;
    const char* message;
};

TEST_F(MemberPaths, ReportWhereTheyStop) {
    using S = Resolved::Status;
    // Where a reference is empty, the message names the path only as far as it was followed:
    // TestRig#0.cab.name stops at TestRig#0.cab. Indices count from 0, so with three rigs #3 is
    // the first that does not exist, and with two panels so is [2].
    const FailCase cases[] = {
        // cut short by an empty reference: a failed check, not a broken script
        {"TestRig#0.cab.name", S::Empty, "TestRig#0.cab is none"},
        {"TestRig#0.label.text", S::Empty, "TestRig#0.label is none"},
        {"@Truck.parent.name", S::Empty, "@Truck.parent is none"},
        {"TestRig#0.cabName", S::Empty, "TestRig#0.cabName: missing reference to SceneObject"},
        // leading nowhere
        {"@Hud/Nothing.name", S::Error, "no object at \"Hud/Nothing\""},
        {"tag:Ghost", S::Error, "no active object tagged \"Ghost\""},
        {"Trailer.gear", S::Error, "no component type Trailer"},
        {"TestRig#3.gear", S::Error, "there are 3 live TestRig components; there is no TestRig#3"},
        {"TestRig.nope", S::Error, "TestRig has no field nope"},
        {"TestRig.panels[2]", S::Error, "TestRig.panels has 2 elements; there is no [2]"},
        {"@Hud.Button", S::Error, "@Hud (@Hud) has no Button"},
        {"TestRig.gear.x", S::Error, "TestRig.gear is an int; it has no member x"},
        {"TestRig.front.middle", S::Error, "TestRig.front (TestAxle) has no field middle"},
        {"@Truck[0]", S::Error, "@Truck is an object; it has no elements"},
    };
    for (const FailCase& c : cases) {
        Evaluation e = eval(c.path);
        EXPECT_EQ(e.status, c.status) << c.path;
        EXPECT_EQ(e.message, c.message) << c.path;
    }
}

TEST_F(MemberPaths, DestroyedTargetReadsAsNone) {
    // The rig still holds its reference when the cab goes. It must then read like one that was
    // never set, and a step beyond it must stop as Empty.
    runtime.destroyImmediate(*runtime.find("Truck/Cab"));
    EXPECT_EQ(read("TestRig.cab"), "none");
    EXPECT_EQ(eval("TestRig.cab.name").status, Resolved::Status::Empty);
}

TEST(MemberPathSyntax, ParsesRootsAndSteps) {
    MemberPath p;
    std::string error;
    // Quotes keep a name whole: the space, slash and dot in the root's name start no new step. The
    // index is a step of its own, which makes three steps: Button, Master Volume and [2].
    ASSERT_TRUE(parseMemberPath("@\"Main Menu/Play.1\".Button.\"Master Volume\"[2]", p, error)) << error;
    EXPECT_EQ(p.root, MemberPath::Root::Object);
    EXPECT_EQ(p.rootName, "Main Menu/Play.1");
    ASSERT_EQ(p.steps.size(), 3u);
    EXPECT_EQ(p.steps[1].name, "Master Volume");
    EXPECT_EQ(p.steps[2].kind, PathStep::Kind::Index);
    EXPECT_EQ(p.steps[2].index, 2u);

    // Parses into the same p, so the root name left by the first path must be replaced.
    ASSERT_TRUE(parseMemberPath("gameManager#12.Dialogs[3].active", p, error)) << error;
    EXPECT_EQ(p.rootName, "gameManager");
    EXPECT_EQ(p.instance, 12u);

    // Covers empty roots, an unquoted space, a leading digit, empty steps, indices that are
    // missing or not numbers, and unclosed brackets and quotes. The last one shows that the whole
    // text must be used up: TestRig.gear is valid, but the trailing mark refuses it.
    for (const char* bad : {"", "@", "tag:", "@Canvas Hud", "9lives", "TestRig.", "TestRig..gear", "TestRig[x]",
                            "TestRig[1", "TestRig#", "TestRig#x", "@\"open", "TestRig.gear!"})
        EXPECT_FALSE(parseMemberPath(bad, p, error)) << bad;
}

TEST_F(MemberPaths, WritesConvertExactlyOrRefuse) {
    struct WriteCase {
        const char* path;
        const char* value;
        // Kept apart from the written path because a write can show elsewhere or cut off its own
        // path: once Truck is renamed to Rig, the object is found by its tag instead.
        const char* readPath;
        const char* readBack;
    };
    // The rows run in order on one scene and build on each other. Writing -4 to offset.y gives [1,
    // -4, 3] only after the row that set [1, 2, 3], and @Rig/Cab exists only after the rename.
    // References adapt to the field: a label given an object takes its TextLabel, and a panel
    // given a Button takes the button's object.
    const WriteCase cases[] = {
        {"TestRig.gear", "5", "TestRig.gear", "5"},
        {"TestRig.load", "2", "TestRig.load", "2"},
        {"TestRig.lights", "true", "TestRig.lights", "true"},
        {"TestRig.plate", "\"TH 99\"", "TestRig.plate", "\"TH 99\""},
        {"TestRig.terrain", "Snow", "TestRig.terrain", "Snow"},
        {"TestRig.terrain", "0", "TestRig.terrain", "Mud"},
        {"TestRig.offset", "[1, 2, 3]", "TestRig.offset", "[1, 2, 3]"},
        {"TestRig.offset.y", "-4", "TestRig.offset", "[1, -4, 3]"},
        {"TestRig.paint", "[0, 0, 1, 0.5]", "TestRig.paint", "[0, 0, 1, 0.5]"},
        {"TestRig.fuel", "150", "TestRig.fuel", "100"},  // through the setter, which clamps
        {"TestRig.throttle", "1", "TestRig.throttle", "1"},
        {"TestRig.fleetSize", "12", "TestRig#0.fleetSize", "12"},
        {"TestRig.axles[1].spares[1].bolts", "9", "TestRig.axles[1].spares[1]", "{grip = 0.5, bolts = 9}"},
        {"TestRig.cab", "{@Hud}", "TestRig.cab.name", "\"Hud\""},
        {"TestRig.panels[0]", "{@Hud/Play.Button}", "TestRig.panels[0]", "@Hud/Play"},
        {"TestRig.label", "{@Hud/Speed}", "TestRig.label", "@Hud/Speed.TextLabel"},
        {"TestRig.label", "none", "TestRig.label", "none"},
        {"TestRig.partner", "{TestRig#2}", "TestRig.partner.plate", "\"TH-77\""},
        {"@Hud/Pause.active", "true", "@Hud/Pause.activeInHierarchy", "true"},
        {"@Truck/Cab.position", "[1, 2, 3]", "@Truck/Cab.position", "[1, 2, 3]"},
        {"@Truck.rotation", "[0, 45, 0]", "@Truck.rotation", "[0, 45, 0]"},
        {"@Truck.name", "\"Rig\"", "tag:Player.name", "\"Rig\""},
        {"@Rig/Cab.parent", "none", "@Cab.parent", "none"},
    };
    for (const WriteCase& c : cases) {
        EXPECT_EQ(write(c.path, c.value), "") << c.path << " " << c.value;
        EXPECT_TRUE(holds(c.readPath, c.readBack)) << c.path << " " << c.value << ": " << read(c.readPath);
    }
    // Reads the C++ variable directly, to show that the write reached the static itself.
    EXPECT_EQ(TestRig::fleetSize, 12);
    // The static outlasts this runtime, and other tests here expect 4. The checks above do not end
    // the test when they fail, so this line is still reached after a failed row.
    TestRig::fleetSize = 4;
}

TEST_F(MemberPaths, WritesOfTheWrongKindAreRefusedAndChangeNothing) {
    struct RefusedCase {
        const char* path;
        const char* value;
        const char* error;
    };
    // Nothing is rounded, wrapped or filled in to make a value fit: 1.5 does not become 1,
    // 3000000000 is beyond the 32-bit limit of 2147483647, and [1, 2] gets no third axis. Putting
    // Truck under its own Cab would close the hierarchy into a loop.
    const RefusedCase cases[] = {
        {"TestRig.gear", "1.5", "TestRig.gear takes an integer, not 1.5"},
        {"TestRig.gear", "3000000000", "TestRig.gear takes an integer, not 3000000000"},
        {"TestRig.gear", "\"3\"", "TestRig.gear takes an integer, not \"3\""},
        {"TestRig.plate", "TH", "TestRig.plate takes a quoted string, not TH"},
        {"TestRig.terrain", "Gravel", "TestRig.terrain takes a value of TestTerrain (Mud, Sand, Snow), not Gravel"},
        {"TestRig.offset", "[1, 2]", "TestRig.offset takes [x, y, z], not [1, 2]"},
        {"TestRig.label", "{@Hud}", "@Hud has no TextLabel for TestRig.label"},
        {"TestRig.partner", "{@Hud/Speed.TextLabel}", "TestRig.partner takes a TestRig, as {PATH}, or none, not @Hud/Speed.TextLabel"},
        {"TestRig.panels", "none", "TestRig.panels is a list of object; set its elements or fields one by one"},
        {"TestRig.panels.count", "3", "TestRig.panels.count is the length of a list; it cannot be set"},
        {"TestRig.cabName", "\"x\"", "TestRig.cabName is read-only"},
        {"TestRig.horn", "3", "TestRig.horn cannot be set to 3"},
        {"@Truck.activeInHierarchy", "false", "@Truck.activeInHierarchy follows from the object's and its parents' active flags; set active instead"},
        {"@Truck.parent", "{@Truck/Cab}", "cannot put @Truck under @Truck/Cab"},
        {"TestRig", "3", "TestRig is a component; set one of its members"},
    };
    for (const RefusedCase& c : cases) EXPECT_EQ(write(c.path, c.value), c.error) << c.path << " " << c.value;
    // A refused write must leave the old value, so these members are read again after all the
    // attempts, including the gear that three rows tried to set.
    EXPECT_EQ(read("TestRig.gear"), "3");
    EXPECT_EQ(read("TestRig.label"), "@Hud/Speed.TextLabel");
    EXPECT_EQ(read("TestRig.partner"), "@Parked.TestRig");
    EXPECT_EQ(read("@Truck.parent"), "none");
}

struct CompareCase {
    const char* found;     // a path or a literal
    const char* op;
    const char* expected;  // a literal
    // The answer expected of the comparison. Where the two kinds cannot be compared there is no
    // answer, and the test for that does not read this column.
    bool result;
};

TEST_F(MemberPaths, CompareByKind) {
    // The tolerance applies to ordering too. With a load of 0.5, < 0.50005 is false and <= 0.49995
    // is true, since both count as equal, while 0.4998 is 2e-4 away and so truly smaller. A
    // rotation of 90 equals -270, one full turn apart. Two empty references are equal, even when
    // one is meant for an object and the other for a component.
    const CompareCase cases[] = {
        // floats within 1e-4, integers exactly, the two against each other
        {"TestRig.load", "==", "0.50009", true},
        {"TestRig.load", "==", "0.5002", false},
        {"TestRig.load", "<", "0.50005", false},
        {"TestRig.load", "<=", "0.49995", true},
        {"TestRig.load", ">", "0.4998", true},
        {"TestRig.gear", "==", "3.00001", true},
        {"TestRig.gear", ">=", "4", false},
        {"TestRig.gear", "!=", "{TestRig#0.gear}", true},
        // vectors per axis; rotations modulo a full turn
        {"@Truck/Cab.position", "==", "[10.00005, 2, -0.00005]", true},
        {"@Truck/Cab.position", "==", "[10, 2.001, 0]", false},
        {"@Truck/Cab.position", "!=", "[10, 2.001, 0]", true},
        {"@Truck.rotation", "==", "[0, -270, 360]", true},
        {"TestRig.size", "==", "[2, 4]", true},
        // strings exactly
        {"TestRig.plate", "==", "\"TH-01\"", true},
        {"TestRig.plate", "==", "\"th-01\"", false},
        {"TestRig.plate", "==", "\"TH-01 \"", false},
        {"TestRig.label.text", "contains", "\"km/h\"", true},
        {"TestRig.label.text", "contains", "\"mph\"", false},
        // enumerations by name or number
        {"TestRig.terrain", "==", "Sand", true},
        {"TestRig.terrain", "!=", "Snow", true},
        {"TestRig.terrain", "==", "1", true},
        {"TestRig.terrain", "<", "5", true},
        // references by identity; a component stands for its object against an object
        {"TestRig.cab", "==", "{@Truck/Cab}", true},
        {"TestRig.cab", "==", "{@Hud}", false},
        {"TestRig.label", "==", "{@Hud/Speed}", true},
        {"TestRig.partner", "==", "{TestRig#0}", true},
        {"TestRig.partner", "==", "{TestRig#2}", false},
        {"TestRig.partner", "!=", "none", true},
        {"TestRig#0.cab", "==", "none", true},
        {"TestRig#0.cab", "==", "{TestRig#0.label}", true},
        {"TestRig.lights", "==", "false", true},
    };
    for (const CompareCase& c : cases) {
        Evaluation found = eval(c.found);
        ASSERT_EQ(found.status, Resolved::Status::Ok) << c.found << ": " << found.message;
        Literal literal;
        CompareOp op;
        std::string error;
        ASSERT_TRUE(parseLiteral(c.expected, literal, error)) << c.expected << ": " << error;
        ASSERT_TRUE(parseCompareOp(c.op, op));
        // An expected value in braces stands for whatever its path leads to now, so it is
        // evaluated and not taken straight from the literal.
        Evaluation expected = evaluateLiteral(literal, runtime);
        ASSERT_EQ(expected.status, Resolved::Status::Ok) << c.expected;
        // Starts as the wrong answer, so a comparison that reports success without setting the
        // result fails the row.
        bool result = !c.result;
        // The return value says only whether the two can be compared; the answer itself comes out
        // in result.
        EXPECT_TRUE(compareValues(found.value, op, expected.value, result, error)) << c.found << " " << error;
        EXPECT_EQ(result, c.result) << c.found << " " << c.op << " " << c.expected;
    }
}

TEST_F(MemberPaths, ValuesOfDifferentKindsDoNotCompare) {
    // Unlike kinds are an error even for ==, not merely unequal, so a script that compares a plate
    // with 3 hears of it. Ordering is narrower still: flags, vectors, references and enumeration
    // names have none, though an enumeration can be ordered against a number, as terrain < 5 in
    // the test above.
    const CompareCase cases[] = {
        {"TestRig.plate", "==", "3", false},
        {"TestRig.plate", "==", "TH", false},
        {"TestRig.gear", "==", "true", false},
        {"TestRig.gear", "contains", "3", false},
        {"TestRig.lights", "<", "true", false},
        {"TestRig.offset", "==", "[0, 0]", false},
        {"TestRig.offset", "<", "[1, 1, 1]", false},
        {"TestRig.terrain", "==", "Gravel", false},
        {"TestRig.terrain", "<", "Snow", false},
        {"TestRig.cab", "==", "\"Cab\"", false},
        {"TestRig.cab", "<", "none", false},
        {"TestRig.axles", "==", "none", false},
    };
    for (const CompareCase& c : cases) {
        Evaluation found = eval(c.found);
        Literal literal;
        CompareOp op;
        std::string error;
        ASSERT_TRUE(parseLiteral(c.expected, literal, error)) << c.expected;
        ASSERT_TRUE(parseCompareOp(c.op, op));
        bool result = false;
        // No row uses a path in braces, so the parsed value can be compared without evaluating it
        // first.
        EXPECT_FALSE(compareValues(found.value, op, literal.value, result, error)) << c.found << " " << c.op << " " << c.expected;
        EXPECT_FALSE(error.empty());
    }
}

TEST(ScriptLiterals, ParseEveryKindAndRefuseMalformedOnes) {
    struct LiteralCase {
        const char* text;
        // The value printed back, which may differ from the text: 2.50 shows as 2.5, +3 as 3 and
        // 1.5E-2 as 0.015.
        const char* shown;  // nullptr: refused
    };
    // Numbers out of range are refused, not wrapped or made infinite: 99999999999999999999 is
    // beyond 64 bits and 1e999 beyond a double, which ends near 1.8e308. A list holds two to four
    // numbers, so [1] and a list of five both fail. As with paths, leftovers after a valid start,
    // as in 3x, refuse the whole text.
    const LiteralCase cases[] = {
        {"42", "42"},
        {"-7", "-7"},
        {"+3", "3"},
        {"2.50", "2.5"},
        {"-.5", "-0.5"},
        {"1e3", "1000"},
        {"1.5E-2", "0.015"},
        {"true", "true"},
        {"none", "none"},
        {"Forest_2", "Forest_2"},
        {"\"Level \\\"1\\\"\"", "\"Level \\\"1\\\"\""},
        {"\"\"", "\"\""},
        {"[1, 2.5,-3]", "[1, 2.5, -3]"},
        {"[0,0]", "[0, 0]"},
        {"[1, 0, 0, 1]", "[1, 0, 0, 1]"},
        {"1.2.3", nullptr},
        {"3x", nullptr},
        {"--1", nullptr},
        {"1e", nullptr},
        {".", nullptr},
        {"99999999999999999999", nullptr},
        {"1e999", nullptr},
        {"\"open", nullptr},
        {"\"a\"b", nullptr},
        {"[1]", nullptr},
        {"[1, 2, 3, 4, 5]", nullptr},
        {"[1, x]", nullptr},
        {"[1,, 2]", nullptr},
        {"[1, 2", nullptr},
        {"{TestRig.gear", nullptr},
        {"{}", nullptr},
        {"a-b", nullptr},
    };
    for (const LiteralCase& c : cases) {
        Literal l;
        std::string error;
        bool parsed = parseLiteral(c.text, l, error);
        if (!c.shown) {
            EXPECT_FALSE(parsed) << c.text;
            // A refused text has no value to print, so the row ends here.
            continue;
        }
        ASSERT_TRUE(parsed) << c.text << ": " << error;
        EXPECT_EQ(formatValue(l.value), c.shown) << c.text;
    }
    Literal l;
    std::string error;
    // Parsing a path in braces only stores it. No scene exists in this test, so gameManager need
    // not be found, and the kept text is without the braces.
    ASSERT_TRUE(parseLiteral("{gameManager.Dialogs[3]}", l, error));
    // Ends the test if there is no path, because the next line reads through it.
    ASSERT_TRUE(l.path.has_value());
    EXPECT_EQ(l.path->text, "gameManager.Dialogs[3]");
}

}  // namespace
}  // namespace th

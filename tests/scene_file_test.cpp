// Scene files: what a good file builds, and the one clear message a bad file gets.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/scene_files/scene_file.h"
#include "platform/ui/ui_text_label.h"
#include "platform/visual/sky_material.h"
#include "tests/test_support.h"

namespace th {
namespace {

// Turns scene texts and files into scenes through SceneFileLoader and checks either the objects
// built or the error text. SceneProbe and ProbeRecord offer fields of many kinds, plus an event
// and operations, so a file can set values, references and bindings that the tests then read back.
// The fixture registers the types and points the loader at a temporary folder. load parses text
// under a fixed file name, while the include, caching and runtime tests first write files below
// the folder's scenes directory.
enum class ProbeMood : int32_t { Calm = 0, Angry = 3 };

struct ProbeRecord {
    int32_t count = 0;
    // The second record of the good scene leaves weight out and keeps this 0.
    float weight = 0;
    Ref<SceneObject> thing;
};

class SceneProbe : public Component {
public:
    bool flag = false;
    int32_t number = 7;
    float amount = 0.5f;
    std::string words;
    Vec3 offset;
    Color tint;
    ProbeMood mood = ProbeMood::Calm;
    Ref<SceneObject> other;
    Ref<TextLabel> label;
    std::vector<Ref<SceneObject>> things;
    std::vector<ProbeRecord> records;
    Event onPoke;
    // This and lastWord are left out of the registration, so a file cannot set them as fields and
    // a change to them shows that an operation ran.
    int32_t received = 0;
    std::string lastWord;
    // Registered as a static so that one of the bad cases can try to set it from a file, which is
    // refused because the value belongs to the class and not to one object.
    static int32_t shared;

    void Take(int32_t n) { received += n; }
    void Say(std::string w) { lastWord = std::move(w); }
    void Poke() { onPoke.invoke(); }
};
int32_t SceneProbe::shared = 0;

}  // namespace

// The type, field, enum and operation names given here are the ones the JSON texts use and the
// error messages repeat, so a rename must reach both.
void test::registerSceneFileTestTypes() {
    registerEnum<ProbeMood>("ProbeMood", {{"Calm", 0}, {"Angry", 3}});
    registerRecord<ProbeRecord>("ProbeRecord")
        .field("count", &ProbeRecord::count)
        .field("weight", &ProbeRecord::weight)
        .field("thing", &ProbeRecord::thing);
    registerComponent<SceneProbe>("SceneProbe")
        .field("flag", &SceneProbe::flag)
        .field("number", &SceneProbe::number)
        .field("amount", &SceneProbe::amount)
        .field("words", &SceneProbe::words)
        .field("offset", &SceneProbe::offset)
        .field("tint", &SceneProbe::tint)
        .field("mood", &SceneProbe::mood)
        .field("other", &SceneProbe::other)
        .field("label", &SceneProbe::label)
        .field("things", &SceneProbe::things)
        .field("records", &SceneProbe::records)
        .field("onPoke", &SceneProbe::onPoke)
        .staticField("shared", &SceneProbe::shared)
        .op("Take", &SceneProbe::Take)
        .op("Say", &SceneProbe::Say)
        .op("Poke", &SceneProbe::Poke);
}

namespace {

class SceneFiles : public ::testing::Test {
protected:
    void SetUp() override {
        test::registerTestTypes();
        Log::get().setEcho(false);
    }
    std::unique_ptr<Scene> load(const std::string& text) {
        // An error left by an earlier load must not pass for this one's.
        error.clear();
        // The path is a label, not a file to open: messages begin with it, and its stem Test is
        // the name that a "scene" entry has to match.
        return loader.loadText(text, "content/scenes/Test.json", error);
    }
    // Declared before loader, whose initialiser reads this path. Includes are looked up in the
    // scenes folder below it.
    test::TempDir dir;
    SceneFileLoader loader{dir.path().string()};
    std::string error;
};

// A path after @ starts at the scene's roots, or at the object that holds the field when it begins
// with a dot. Controller refers to its Child, which comes later in the text, so references cannot
// depend on reading order. amount is given as an integer and tint without alpha, to check that 2
// is taken for a float and that alpha becomes 1.
const char* kGoodScene = R"({
  "scene": "Test",
  "objects": [
    { "name": "Canvas", "children": [
        { "name": "Hud", "active": false, "components": [ { "type": "TextLabel", "fields": { "text": "00:00" } } ] } ] },
    { "name": "Controller", "tag": "GameController", "position": [1, 2, 3], "rotation": [0, 90, 0],
      "components": [ { "type": "SceneProbe", "fields": {
          "flag": true, "number": -12, "amount": 2, "words": "hello", "offset": [0.5, 0, -1], "tint": [1, 0, 0],
          "mood": "Angry", "other": "@Canvas/Hud", "label": "@Canvas/Hud", "things": ["@.", "@./Child", null],
          "records": [ { "count": 3, "weight": 1.5, "thing": "@Canvas" }, { "count": 4 } ],
          "onPoke": [ { "target": "@.", "component": "SceneProbe", "operation": "Take", "arg": 5 },
                      { "target": "@Controller", "component": "SceneProbe", "operation": "Say", "arg": "hi" } ] } } ],
      "children": [ { "name": "Child" } ] } ] })";

TEST_F(SceneFiles, GoodFileBuildsObjectsFieldsReferencesAndBindings) {
    auto scene = load(kGoodScene);
    ASSERT_TRUE(scene) << error;
    SceneObject* hud = scene->find("Canvas/Hud");
    SceneObject* controller = scene->find("Controller");
    ASSERT_TRUE(hud && controller);
    EXPECT_FALSE(hud->activeSelf());
    EXPECT_EQ(hud->getComponent<TextLabel>()->text, "00:00");
    EXPECT_EQ(controller->tag(), "GameController");
    EXPECT_EQ(controller->position(), (Vec3{1, 2, 3}));
    // The angles are worked back from a rotation, so they are compared with a tolerance.
    EXPECT_NEAR(controller->rotation().eulerAngles().y, 90, 1e-3);

    auto* p = controller->getComponent<SceneProbe>();
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->number, -12);
    EXPECT_FLOAT_EQ(p->amount, 2);
    EXPECT_EQ(p->words, "hello");
    EXPECT_EQ(p->offset, (Vec3{0.5f, 0, -1}));
    EXPECT_EQ(p->tint, (Color{1, 0, 0, 1}));
    EXPECT_EQ(p->mood, ProbeMood::Angry);
    EXPECT_EQ(p->other.get(), hud);
    // other and label hold the same path. The field's type decides whether the object or its
    // TextLabel is stored.
    EXPECT_EQ(p->label.get(), hud->getComponent<TextLabel>());
    ASSERT_EQ(p->things.size(), 3u);
    EXPECT_EQ(p->things[0].get(), controller);
    EXPECT_EQ(p->things[1].get(), scene->find("Controller/Child"));
    // null keeps its place in the list as an empty reference.
    EXPECT_FALSE(p->things[2]);
    ASSERT_EQ(p->records.size(), 2u);
    EXPECT_EQ(p->records[0].count, 3);
    EXPECT_EQ(p->records[0].thing.get(), scene->find("Canvas"));
    EXPECT_EQ(p->records[1].count, 4);
    EXPECT_EQ(p->records[1].weight, 0);

    // One invoke must run both bindings, Take with 5 and Say with "hi", though they name the same
    // object in two ways.
    p->Poke();
    EXPECT_EQ(p->received, 5);
    EXPECT_EQ(p->lastWord, "hi");
}

struct BadCase {
    const char* name;
    const char* json;
    const char* message;  // the whole message, or the start of it for parse errors
};

class BadSceneFiles : public SceneFiles, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadSceneFiles, AreRefusedWithOneMessageNamingFilePathAndExpectation) {
    EXPECT_FALSE(load(GetParam().json));
    // rfind with position 0 can match only at the very start, so this is a prefix test: an entry
    // may give just the beginning of a long message.
    EXPECT_EQ(error.rfind(GetParam().message, 0), 0u) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSceneFiles,
    ::testing::Values(
        BadCase{"BrokenPath",
                R"({"objects": [{"name": "C", "components": [{"type": "SceneProbe", "fields": {"other": "@Canvas/Hudd"}}]}]})",
                "content/scenes/Test.json: objects[0].components[0].fields.other: no object at \"Canvas/Hudd\""},
        BadCase{"UnknownComponent", R"({"objects": [{"name": "C", "components": [{"type": "Rocket"}]}]})",
                "content/scenes/Test.json: objects[0].components[0].type: unknown component type \"Rocket\""},
        BadCase{"UnknownField",
                R"({"objects": [{"name": "C", "components": [{"type": "SceneProbe", "fields": {"nmber": 1}}]}]})",
                "content/scenes/Test.json: objects[0].components[0].fields.nmber: SceneProbe has no field \"nmber\""},
        BadCase{"UnknownOperation",
                R"({"objects": [{"name": "C", "components": [{"type": "SceneProbe", "fields": {"onPoke": [
                    {"target": "@C", "component": "SceneProbe", "operation": "Jump"}]}}]}]})",
                "content/scenes/Test.json: objects[0].components[0].fields.onPoke[0].operation: SceneProbe has no "
                "operation \"Jump\""},
        BadCase{"WrongArgument",
                R"({"objects": [{"name": "C", "components": [{"type": "SceneProbe", "fields": {"onPoke": [
                    {"target": "@C", "component": "SceneProbe", "operation": "Take", "arg": "five"}]}}]}]})",
                "content/scenes/Test.json: objects[0].components[0].fields.onPoke[0].arg: expected an integer, found "
                "\"five\""},
        BadCase{"WrongArgumentCount",
                R"({"objects": [{"name": "C", "components": [{"type": "SceneProbe", "fields": {"onPoke": [
                    {"target": "@C", "component": "SceneProbe", "operation": "Take", "args": [1, 2]}]}}]}]})",
                "content/scenes/Test.json: objects[0].components[0].fields.onPoke[0]: SceneProbe.Take(int) takes 1 "
                "argument, given 2"},
        BadCase{"WrongType",
                R"({"objects": [{"name": "C", "components": [{"type": "SceneProbe", "fields": {"number": "7"}}]}]})",
                "content/scenes/Test.json: objects[0].components[0].fields.number: expected an integer from "
                "-2147483648 to 2147483647, found the string \"7\""},
        BadCase{"IntegerOutOfRange",
                R"({"objects": [{"name": "C", "components": [{"type": "SceneProbe", "fields": {"number": 3000000000}}]}]})",
                "content/scenes/Test.json: objects[0].components[0].fields.number: expected an integer from "
                "-2147483648 to 2147483647, found the number 3000000000"},
        BadCase{"UnknownEnumValue",
                R"({"objects": [{"name": "C", "components": [{"type": "SceneProbe", "fields": {"mood": "Sleepy"}}]}]})",
                "content/scenes/Test.json: objects[0].components[0].fields.mood: expected a ProbeMood (Calm, Angry), "
                "found the string \"Sleepy\""},
        BadCase{"ComponentMissingOnTarget",
                R"({"objects": [{"name": "C", "components": [{"type": "SceneProbe", "fields": {"label": "@C"}}]}]})",
                "content/scenes/Test.json: objects[0].components[0].fields.label: no TextLabel on \"C\""},
        BadCase{"StaticField",
                R"({"objects": [{"name": "C", "components": [{"type": "SceneProbe", "fields": {"shared": 1}}]}]})",
                "content/scenes/Test.json: objects[0].components[0].fields.shared: \"shared\" is shared by every"},
        // The truck's physics refuses what it cannot live with.
        BadCase{"NegativeMass",
                R"({"objects": [{"name": "T", "components": [{"type": "RigidBody", "fields": {"mass": -5}}]}]})",
                "content/scenes/Test.json: objects[0].components[0].fields.mass: expected a number above 0, got -5"},
        BadCase{"NegativeWheelRadius",
                R"({"objects": [{"name": "W", "components": [{"type": "VehicleWheel", "fields": {"radius": -0.5}}]}]})",
                "content/scenes/Test.json: objects[0].components[0].fields.radius: expected a number from 0.05 to 5, "
                "got -0.5"},
        BadCase{"NoSuspensionTravel",
                R"({"objects": [{"name": "W", "components": [{"type": "VehicleWheel", "fields": {"suspensionTravel": 0}}]}]})",
                "content/scenes/Test.json: objects[0].components[0].fields.suspensionTravel: expected a number above 0"},
        BadCase{"ZeroWheels",
                R"({"objects": [{"name": "T", "components": [{"type": "VehicleController", "fields": {"wheels": []}}]}]})",
                "content/scenes/Test.json: objects[0].components[0].fields.wheels: needs at least one wheel"},
        BadCase{"NoForwardGear",
                R"({"objects": [{"name": "T", "components": [{"type": "VehicleController", "fields": {"gearRatios": []}}]}]})",
                "content/scenes/Test.json: objects[0].components[0].fields.gearRatios: needs at least one forward gear"},
        BadCase{"MissingName", R"({"objects": [{"children": []}]})",
                "content/scenes/Test.json: objects[0]: expected a \"name\""},
        BadCase{"IncludeOutsideScenes", R"({"objects": [{"include": "../../etc/passwd.json"}]})",
                "content/scenes/Test.json: objects[0].include: expected a .json file inside the scenes folder"},
        BadCase{"WrongSceneName", R"({"scene": "Other", "objects": []})",
                "content/scenes/Test.json: scene: expected the scene's own name \"Test\", found \"Other\""},
        BadCase{"MalformedJson", "{\"objects\": [\n  {\"name\": \"C\",, }\n]}",
                "content/scenes/Test.json: objects[0]: line 2, column 16: malformed JSON"},
        BadCase{"MalformedJsonAtTheTop", "{\"objects\": []} x", "content/scenes/Test.json: (top): line 1, column 17: malformed JSON"},
        BadCase{"NumberPastDouble", R"({"objects": [{"name": "C", "position": [0, 1e999, 0]}]})",
                "content/scenes/Test.json: objects[0].position[1]: expected a number from -1.8e308 to 1.8e308, found "
                "1e999"},
        BadCase{"TooDeep",
                "{\"objects\": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]"
                "]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}",
                "content/scenes/Test.json: objects[0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0]"}),
    [](const auto& param) { return std::string(param.param.name); });

void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete when the loader reads it.
    std::ofstream(p) << text;
}

TEST_F(SceneFiles, IncludedPrefabIsWrittenOnceAndOverriddenPerPlacement) {
    writeFile(dir.path() / "scenes" / "prefabs" / "crate.json", R"({
      "name": "Crate", "tag": "Prop",
      "components": [ { "type": "SceneProbe", "fields": { "number": 1, "other": "@./Lid" } } ],
      "children": [ { "name": "Lid", "components": [ { "type": "SceneProbe" } ] } ] })");
    // Both placements use the same file. CrateA changes only its name and position, while CrateB
    // overrides the root's probe and, through path, the one on Lid.
    auto scene = load(R"({"objects": [
        {"include": "prefabs/crate.json", "name": "CrateA", "position": [5, 0, 0]},
        {"include": "prefabs/crate.json", "name": "CrateB",
         "override": [ {"type": "SceneProbe", "fields": {"number": 2}},
                       {"path": "Lid", "type": "SceneProbe", "fields": {"words": "open"}} ]} ]})");
    ASSERT_TRUE(scene) << error;
    SceneObject* a = scene->find("CrateA");
    SceneObject* b = scene->find("CrateB");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->tag(), "Prop");
    EXPECT_EQ(a->position(), (Vec3{5, 0, 0}));
    EXPECT_EQ(a->getComponent<SceneProbe>()->number, 1);
    // "@./Lid" is written once in the prefab but resolved in each placement, so each crate points
    // at its own lid.
    EXPECT_EQ(a->getComponent<SceneProbe>()->other.get(), scene->find("CrateA/Lid"));
    EXPECT_EQ(b->getComponent<SceneProbe>()->number, 2);
    EXPECT_EQ(b->getComponent<SceneProbe>()->other.get(), scene->find("CrateB/Lid"));
    EXPECT_EQ(scene->find("CrateB/Lid")->getComponent<SceneProbe>()->words, "open");
}

TEST_F(SceneFiles, CheckedFilesServeLaterLoadsUntilEditedAndOverridesNeverReachTheKeptFile) {
    const auto prefab = dir.path() / "scenes" / "prefabs" / "crate.json";
    const auto scene = dir.path() / "scenes" / "Yard.json";
    writeFile(prefab, R"({"name": "Crate", "components": [ { "type": "SceneProbe", "fields": { "number": 1 } } ]})");
    writeFile(scene, R"({"objects": [
        {"include": "prefabs/crate.json", "name": "CrateA"},
        {"include": "prefabs/crate.json", "name": "CrateB",
         "override": [ {"type": "SceneProbe", "fields": {"number": 2}} ]} ]})");
    auto numbers = [&](const std::unique_ptr<Scene>& s) {
        return std::pair(s->find("CrateA")->getComponent<SceneProbe>()->number,
                         s->find("CrateB")->getComponent<SceneProbe>()->number);
    };
    ASSERT_TRUE(loader.check("Yard", error)) << error;
    SceneSource source = loader.source();  // the runtime's copy shares what the check kept
    // The second load would show 2 for CrateA if the first had written CrateB's override into the
    // kept prefab.
    for (int load = 0; load < 2; ++load) {
        auto s = source("Yard", error);
        ASSERT_TRUE(s) << error;
        EXPECT_EQ(numbers(s), std::pair(1, 2)) << "load " << load;
    }

    // Only the included file changes, and by one digit, so its size stays the same and Yard.json
    // is untouched. The loader must still notice: CrateA takes the new 7 while CrateB's override
    // holds at 2.
    writeFile(prefab, R"({"name": "Crate", "components": [ { "type": "SceneProbe", "fields": { "number": 7 } } ]})");
    auto edited = source("Yard", error);
    ASSERT_TRUE(edited) << error;
    EXPECT_EQ(numbers(edited), std::pair(7, 2));

    // A broken edit must be refused, not covered up by the last good version.
    writeFile(scene, R"({"objects": [{"include": "prefabs/crate.json", "name": "CrateA"}, {"name": 5}]})");
    EXPECT_FALSE(source("Yard", error));
    EXPECT_EQ(error, scene.string() + ": objects[1].name: expected a string, found the number 5");
    EXPECT_FALSE(loader.check("Yard", error));
}

TEST_F(SceneFiles, ErrorInsidePrefabNamesThePrefabAndWhereItWasIncluded) {
    writeFile(dir.path() / "scenes" / "prefabs" / "bad.json", R"({"name": "X", "components": [{"type": "Nope"}]})");
    EXPECT_FALSE(load(R"({"objects": [{"name": "A"}, {"include": "prefabs/bad.json"}]})"));
    std::string prefab = (dir.path() / "scenes" / "prefabs" / "bad.json").string();
    // The path inside the prefab starts afresh at the prefab's own root object, and the bracket
    // gives the including file and entry, here the second object, objects[1].
    EXPECT_EQ(error, prefab + " (included at content/scenes/Test.json: objects[1]): components[0].type: unknown component "
                              "type \"Nope\"");
}

// Files no one would write by hand, each refused at once with the place of its fault and nothing built.
TEST_F(SceneFiles, HostileFilesAreRefusedWithTheirPlace) {
    // A depth of 3 gives [[[]]].
    auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    std::string deepPath;
    // The root object is level 1 and the objects array level 2, so objects followed by 62 indices
    // is level 64, and the 63rd index is the first one too deep.
    for (int i = 0; i < 63; ++i) deepPath += "[0]";
    // More than 1 MiB of nameless objects, of which only the first is reported.
    std::string emptyObjects = "{\"objects\": [{}";
    while (emptyObjects.size() < (1u << 20)) emptyObjects += ",{}";
    emptyObjects += "]}";
    // The children case starts two levels further down, an object and its array, so substr(6)
    // drops two [0] and leaves 61. The padded file is 8 MiB of spaces plus two characters, just
    // over the limit of 8388608 bytes. The long key is cut to 64 characters before it goes into
    // the message.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"{\"objects\": [" + nested(20000) + "]}", "content/scenes/Test.json: objects" + deepPath + ": nested deeper than 64 levels"},
        {"{\"objects\": [{\"name\": \"A\", \"children\": [" + nested(20000) + "]}]}",
         "content/scenes/Test.json: objects[0].children" + deepPath.substr(6) + ": nested deeper than 64 levels"},
        {emptyObjects, "content/scenes/Test.json: objects[0]: expected a \"name\""},
        {std::string(8u << 20, ' ') + "{}", "content/scenes/Test.json: file is larger than 8388608 bytes"},
        {"{\"objects\": [{\"" + std::string(100000, 'k') + "\": 1}]}",
         "content/scenes/Test.json: objects[0]." + std::string(64, 'k') +
             "...: unknown key (expected one of: name, tag, active, position, rotation, scale, components, children)"},
        {"{\"objects\": [{\"name\": \"A\", \"scale\": [1, 1, -2e400]}]}",
         "content/scenes/Test.json: objects[0].scale[2]: expected a number from -1.8e308 to 1.8e308, found -2e400"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(load(c.text));
        // Some of these texts run to megabytes, so a failure prints only the first 60 characters.
        EXPECT_EQ(error, c.message) << c.text.substr(0, 60);
    }
}

// References find what the hierarchy's own search finds: of two namesakes, the first that has the rest
// of the path, however the scene is read.
TEST_F(SceneFiles, ReferencesAmongNamesakesFindTheFirstThatHasThePath) {
    // "@A/B" passes over the first A, which has no B, while "@A/C" stops there because C is its
    // direct child. "@A/" reads as "@A", and "@../K" climbs from P to Q and takes the first K.
    // "@Q/K/L" needs the second K, the one with an L.
    auto scene = load(R"({"objects": [
        {"name": "A", "children": [{"name": "C"}]},
        {"name": "A", "children": [{"name": "B", "children": [{"name": "C"}]}, {"name": "B"}]},
        {"name": "Q", "children": [{"name": "K"}, {"name": "K", "children": [{"name": "L"}]},
            {"name": "P", "components": [{"type": "SceneProbe", "fields": {
                "things": ["@A", "@A/B", "@A/B/C", "@A/C", "@A/", "@../K"], "other": "@Q/K/L"}}]}]}]})");
    ASSERT_TRUE(scene) << error;
    // Names cannot tell the two As apart, so the expected objects are taken by position.
    SceneObject* firstA = scene->roots[0].get();
    SceneObject* secondA = scene->roots[1].get();
    SceneObject* q = scene->roots[2].get();
    auto* probe = q->child(2)->getComponent<SceneProbe>();
    std::vector<SceneObject*> found;
    for (auto& t : probe->things) found.push_back(t.get());
    EXPECT_EQ(found, (std::vector<SceneObject*>{firstA, secondA->child(0), secondA->child(0)->child(0), firstA->child(0),
                                                firstA, q->child(0)}));
    EXPECT_EQ(probe->other.get(), q->child(1)->child(0));
    // A exists but has no B. A partial match must not be accepted, and the message gives the whole
    // path.
    EXPECT_FALSE(load(R"({"objects": [{"name": "A"}, {"name": "P", "components": [{"type": "SceneProbe", "fields": {
        "other": "@A/B"}}]}]})"));
    EXPECT_EQ(error, "content/scenes/Test.json: objects[1].components[0].fields.other: no object at \"A/B\"");
}

// An include is checked where it really leads: a link in the scenes folder may not reach past it.
TEST_F(SceneFiles, IncludeThroughALinkStaysInsideTheScenesFolder) {
    namespace fs = std::filesystem;
    writeFile(dir.path() / "outside" / "secret.json", R"({"name": "Secret"})");
    writeFile(dir.path() / "scenes" / "prefabs" / "crate.json", R"({"name": "Crate"})");
    // Two ways out, a linked folder and a linked file. Neither include text below contains "..",
    // so only following the link shows that the target lies outside.
    fs::create_directory_symlink(dir.path() / "outside", dir.path() / "scenes" / "elsewhere");
    fs::create_symlink(dir.path() / "outside" / "secret.json", dir.path() / "scenes" / "secret.json");
    // A relative link target is resolved from the folder that holds the link, so this one leads to
    // scenes/prefabs/crate.json and stays inside.
    fs::create_symlink("prefabs/crate.json", dir.path() / "scenes" / "alias.json");
    for (const char* include : {"elsewhere/secret.json", "secret.json"}) {
        EXPECT_FALSE(load(std::string(R"({"objects": [{"include": ")") + include + "\"}]}")) << include;
        // The message quotes the include as written, not the place the link leads to.
        EXPECT_EQ(error, std::string("content/scenes/Test.json: objects[0].include: expected a .json file inside the "
                                     "scenes folder, found \"") + include + "\"");
    }
    auto scene = load(R"({"objects": [{"include": "alias.json"}]})");
    ASSERT_TRUE(scene) << error;
    EXPECT_TRUE(scene->find("Crate"));
}

TEST_F(SceneFiles, SceneNamesItsSkyMaterial) {
    auto scene = load(R"({"sky": "@Sky", "objects": [{"name": "Sky", "components": [{"type": "SkyMaterial"}]}]})");
    ASSERT_TRUE(scene) << error;
    // Both sides are compared as Component addresses, so the sky must be the very component on the
    // Sky object.
    EXPECT_EQ(static_cast<Component*>(scene->sky.get()), scene->find("Sky")->components()[0].get());
    // The object is found but has no SkyMaterial, which gets a message of its own and not the one
    // for an absent object.
    EXPECT_FALSE(load(R"({"sky": "@Sky", "objects": [{"name": "Sky"}]})"));
    EXPECT_EQ(error, "content/scenes/Test.json: sky: no SkyMaterial on \"Sky\"");
}

TEST_F(SceneFiles, BadSceneDoesNotReplaceTheRunningOne) {
    writeFile(dir.path() / "scenes" / "Good.json", R"({"scene": "Good", "objects": [{"name": "Keeper"}]})");
    writeFile(dir.path() / "scenes" / "Bad.json", R"({"scene": "Bad", "objects": [{"name": 5}]})");
    Runtime runtime;
    runtime.setSceneSource(loader.source());
    std::string err;
    ASSERT_TRUE(runtime.loadSceneNow("Good", err)) << err;
    size_t mark = Log::get().nextSerial();
    // Three kinds of failure: a file with a fault, a proper name without a file, and text that is
    // not a name at all. The log lines are checked in this order.
    for (const char* name : {"Bad", "Missing", "../Good"}) {
        // No result is taken from the request, so each failure is judged after the next frame, by
        // the log and by the scene that is still running.
        runtime.loadScene(name);
        runtime.frame();
        EXPECT_EQ(runtime.sceneName(), "Good");
        EXPECT_TRUE(runtime.scene().find("Keeper"));
    }
    auto lines = Log::get().since(mark);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].text.find("objects[0].name: expected a string, found the number 5"), std::string::npos);
    EXPECT_NE(lines[1].text.find("no scene \"Missing\""), std::string::npos);
    EXPECT_NE(lines[2].text.find("is not a scene name"), std::string::npos);
}

}  // namespace
}  // namespace th

// Start-up of the program: options, the content folder, and runs over a small content folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <utility>

#include "app/program.h"
#include "platform/ad_sdk/ad_sdk.h"
#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/services/app_services.h"
#include "tests/test_support.h"

namespace th {
namespace {

namespace fs = std::filesystem;

// Asks the program's ad network for a rewarded ad as the game will, and watches the network reachability.
class AdProbe : public Component {
public:
    int32_t loaded = 0;
    bool reachable = false;

    // The handler is attached before loadAd, so a load that completes at once would still be
    // counted. The ad is kept in a member because the load finishes frames after this method has
    // returned.
    void onStart() override {
        ad_ = runtime().adNetwork()->createRewarded("trailhaul-local-test-rewarded");
        ad_->onAdLoaded.attach(this, [this] { ++loaded; });
        ad_->loadAd(AdRequest{});
    }
    // Read afresh each frame, so a script that changes the network state has to run at least one
    // frame before it checks this field.
    void onFrame() override { reachable = runtime().app().networkReachable(); }

private:
    std::shared_ptr<RewardedAd> ad_;
};

}  // namespace

// Defined outside the unnamed namespace so that other test sources can call it, yet in this file
// because AdProbe is visible only here. The strings registered are the names that the scene JSON
// and script lines such as "AdProbe.loaded" use.
void test::registerProgramTestTypes() {
    registerComponent<AdProbe>("AdProbe").field("loaded", &AdProbe::loaded).field("reachable", &AdProbe::reachable);
}

namespace {

TEST(ProgramOptionsTest, ReadEveryOption) {
    ProgramOptions o;
    std::string error;
    // Covers both spellings of a value: "--prefs=p.sqlite" in one argument, the others as two.
    ASSERT_TRUE(parseProgramOptions({"--headless", "--script", "a.script", "--prefs=p.sqlite", "--settings", "s.json",
                                     "--content", "c", "--scene", "MainMenu", "--record", "d.rec"},
                                    o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "a.script");
    EXPECT_EQ(o.prefs, "p.sqlite");
    EXPECT_EQ(o.settings, "s.json");
    EXPECT_EQ(o.content, "c");
    EXPECT_EQ(o.scene, "MainMenu");
    EXPECT_EQ(o.record, "d.rec");
    EXPECT_FALSE(o.seconds);

    // Parses into the same object on purpose: options absent from the second list must fall back
    // to their defaults, so headless is false again and the scene returns from MainMenu to Splash.
    ASSERT_TRUE(parseProgramOptions({"--seconds", "2.5"}, o, error)) << error;
    EXPECT_FALSE(o.headless);
    EXPECT_EQ(o.scene, "Splash");
    EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
}

TEST(ProgramOptionsTest, RefuseWhatTheyCannotMean) {
    // In turn: an unknown option, a bare word, a missing or empty value, a value on a plain
    // switch, then bad numbers, where 1e999 is well formed but beyond the range of a double. The
    // rest are options that contradict each other, such as two that each decide how long the run
    // lasts.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"}, {"stray"}, {"--script"}, {"--scene", ""}, {"--headless=yes"}, {"--seconds", "-1"},
        {"--seconds", "soon"}, {"--seconds", "1e999"}, {"--script", "a.script", "--seconds", "3"},
        {"--replay", "d.rec", "--seconds", "3"}, {"--replay", "d.rec", "--record", "e.rec"}, {"--record"},
        {"--frame-stats", "0"}, {"--frame-stats", "ten"}, {"--frame-stats", "5", "--seconds", "1"},
    };
    for (auto& args : cases) {
        ProgramOptions o;
        std::string error;
        EXPECT_FALSE(parseProgramOptions(args, o, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(ContentFolder, GivenThenBesideTheProgramThenInstalledThenSourceTree) {
    test::TempDir dir;
    fs::path bin = dir.path() / "bin";
    fs::create_directories(bin);
    // A folder given by the user is returned as it is, though nothing called "elsewhere" was
    // created here.
    EXPECT_EQ(findContentDir("elsewhere", bin.string()), "elsewhere");
    EXPECT_EQ(findContentDir("", bin.string()), TRAILHAUL_SOURCE_CONTENT);
    // The installed folder is reached from the program's own as ../share/trailhaul/content, and
    // the scenes folder inside is what makes it count as content.
    fs::create_directories(dir.path() / "share" / "trailhaul" / "content" / "scenes");
    // Path comparison goes element by element without resolving "..", so the result must already
    // be free of a "bin/.." step.
    EXPECT_EQ(fs::path(findContentDir("", bin.string())), (dir.path() / "share" / "trailhaul" / "content"));
    // The build's own content folder holds only the made sounds: it is not the game's content.
    fs::create_directories(bin / "content" / "sounds");
    EXPECT_EQ(fs::path(findContentDir("", bin.string())), (dir.path() / "share" / "trailhaul" / "content"));
    fs::create_directories(bin / "content" / "scenes");
    // Both candidates now hold scenes, which shows that the one beside the program wins over the
    // installed one.
    EXPECT_EQ(fs::path(findContentDir("", bin.string())), bin / "content");
}

class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override {
        Log::get().setEcho(false);
        fs::create_directories(dir.path() / "content" / "scenes");
        // Splash is the scene a run starts with when no --scene is given, so most tests here
        // depend on this file.
        write("content/scenes/Splash.json",
              R"({ "scene": "Splash", "objects": [ { "name": "Logo", "tag": "Untagged", "active": true,
                   "position": [0, 0, 0], "rotation": [0, 0, 0], "components": [], "children": [] } ] })");
        write("content/scenes/MainMenu.json", R"({ "scene": "MainMenu", "objects": [ { "name": "Menu" } ] })");
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // program reads it. The parent folder must already exist, as a stream does not create it.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir.file(name)) << text; }
    // Runs the program on the test's content folder and a preference store of its own.
    int run(std::vector<std::string> args) {
        args.insert(args.end(), {"--content", dir.file("content"), "--prefs", dir.file("prefs.sqlite")});
        // Both streams are emptied first, so a test's expectations see the output of the latest
        // run alone. The preference file, by contrast, is shared by the runs of one test.
        out.str("");
        err.str("");
        return runProgram(args, dir.file("bin"), out, err);
    }
    // Same as run, but hands over a window factory; run leaves that argument at its default, which
    // gives the build without a window edition.
    int runWith(std::vector<std::string> args, const WindowBackendFactory& window) {
        args.insert(args.end(), {"--content", dir.file("content"), "--prefs", dir.file("prefs.sqlite")});
        out.str("");
        err.str("");
        return runProgram(args, dir.file("bin"), out, err, window);
    }
    test::TempDir dir;
    std::ostringstream out, err;
};

TEST_F(ProgramRun, HeadlessGamePrintsEachSceneItLoads) {
    EXPECT_EQ(run({"--headless", "--seconds", "0.5"}), 0) << err.str();
    EXPECT_EQ(out.str(), "scene: Splash\n");
    // Zero seconds still loads and prints the first scene, which lets other tests check start-up
    // alone.
    EXPECT_EQ(run({"--headless", "--scene", "MainMenu", "--seconds", "0"}), 0) << err.str();
    EXPECT_EQ(out.str(), "scene: MainMenu\n");
}

// A window backend that draws nothing: what the program asks of the window edition, counted.
struct FakeWindow : WindowBackend {
    // Kept outside the window and held by reference, because the program owns the window it is
    // given and the test reads the counts after the run.
    struct Calls {
        int made = 0, presents = 0, polls = 0;
        std::vector<std::string> screenshots;
        bool vsync = true;
    };
    FakeWindow(Calls& calls, std::string refusal) : calls_(calls), refusal_(std::move(refusal)) { ++calls_.made; }
    // An empty refusal means the window opens; any other text is passed back as the reason it did
    // not.
    bool open(Runtime&, const WindowOptions& options, std::string& reason) override {
        calls_.vsync = options.vsync;
        reason = refusal_;
        return refusal_.empty();
    }
    void pollEvents() override { ++calls_.polls; }
    void present() override { ++calls_.presents; }
    // Never asks to close, so a run ends through its script, its seconds or its frame count.
    bool closeRequested() const override { return false; }
    // A path containing "unwritable" plays the failure; any other is only recorded, and no image
    // file is made.
    bool saveScreenshot(const std::string& path, std::string& error) override {
        if (path.find("unwritable") != std::string::npos) {
            error = path + ": the screenshot cannot be written";
            return false;
        }
        calls_.screenshots.push_back(path);
        return true;
    }
    void setVsync(bool on) override { calls_.vsync = on; }
    Vec2 drawableSize() const override { return {1280, 720}; }
    void injectPointer(PointerEventType, Vec2) override {}
    void injectTouch(PointerEventType, int32_t, Vec2) override {}
    void injectKey(const std::string&, bool) override {}
    bool injectPad(const PadEvent&, std::string&) override { return true; }
    Calls& calls_;
    std::string refusal_;
};

TEST_F(ProgramRun, ChoosesTheWindowWhenOneOpensAndSaysWhyWhenItRunsHeadless) {
    EXPECT_EQ(run({"--seconds", "0.1"}), 0);
    EXPECT_EQ(out.str(), "scene: Splash\n");
    EXPECT_NE(err.str().find("this build has no window edition; running headless"), std::string::npos) << err.str();

    FakeWindow::Calls calls;
    auto refusing = [&] { return std::make_unique<FakeWindow>(calls, "no display (x)"); };
    EXPECT_EQ(runWith({"--seconds", "0.1"}, refusing), 0);
    EXPECT_EQ(out.str(), "scene: Splash\n");
    EXPECT_NE(err.str().find("trailhaul: no display (x); running headless"), std::string::npos) << err.str();
    // A refused window is constructed but never shown a frame, and the run still ends with 0.
    EXPECT_EQ(calls.presents, 0);

    calls = {};
    EXPECT_EQ(runWith({"--headless", "--seconds", "0.1"}, refusing), 0);
    EXPECT_EQ(calls.made, 0) << "--headless never opens a window";
    EXPECT_EQ(err.str(), "");
}

TEST_F(ProgramRun, AScriptPlaysInTheWindowShowingEveryFrame) {
    FakeWindow::Calls calls;
    auto opening = [&] { return std::make_unique<FakeWindow>(calls, ""); };
    write("shots.script", "frames 3\nscreenshot shots/menu.png\nframes 2\n");
    EXPECT_EQ(runWith({"--script", dir.file("shots.script")}, opening), 0) << out.str() << err.str();
    // Three frames before the screenshot and two after make five: taking the screenshot presents
    // no extra frame.
    EXPECT_EQ(calls.presents, 5);
    EXPECT_EQ(calls.screenshots, std::vector<std::string>{"shots/menu.png"});

    write("bad.script", "screenshot unwritable.png\n");
    // A command that cannot be carried out ends the script with 2, unlike a failed expectation,
    // which gives 1.
    EXPECT_EQ(runWith({"--script", dir.file("bad.script")}, opening), 2);
    EXPECT_NE(out.str().find("error: unwritable.png: the screenshot cannot be written"), std::string::npos) << out.str();

    // Frame times are measured after the script, unsynced.
    calls = {};
    write("none.script", "frames 1\n");
    EXPECT_EQ(runWith({"--script", dir.file("none.script"), "--frame-stats", "4"}, opening), 0);
    // One frame from the script plus four measured ones.
    EXPECT_EQ(calls.presents, 5);
    EXPECT_FALSE(calls.vsync);
    EXPECT_NE(out.str().find("frame time over 4 frames: median "), std::string::npos) << out.str();
}

TEST(FrameStats, PercentilesAreNearestRanks) {
    std::vector<double> ms;
    // Pushed from 100 down to 1, so the right answer needs sorting. With 100 samples the nearest
    // rank for the median is the 50th value, 50.00, not the 50.5 that averaging the middle pair
    // would give.
    for (int i = 100; i >= 1; --i) ms.push_back(i);
    EXPECT_EQ(frameStatsLine(ms),
              "frame time over 100 frames: median 50.00 ms, 95th percentile 95.00 ms, 99th percentile 99.00 ms");
    EXPECT_EQ(frameStatsLine({7}), "frame time over 1 frames: median 7.00 ms, 95th percentile 7.00 ms, 99th percentile 7.00 ms");
}

TEST_F(ProgramRun, RunsAScriptAndExitsWithItsCode) {
    write("pass.script", "expect scene Splash\nexpect @Logo.active == true\nscene MainMenu\nexpect @Menu.name == \"Menu\"\n");
    EXPECT_EQ(run({"--headless", "--script", dir.file("pass.script")}), 0) << out.str();
    // Only the three expect lines are counted, not the scene change, and a script run prints no
    // "scene:" lines.
    EXPECT_EQ(out.str(), "3 passed, 0 failed\n");
    write("fail.script", "expect scene MainMenu\n");
    EXPECT_EQ(run({"--headless", "--script", dir.file("fail.script")}), 1);
    write("broken.script", "expect @Nothing.active == true\n");
    EXPECT_EQ(run({"--headless", "--script", dir.file("broken.script")}), 2);
    // An expectation that cannot be evaluated is an error with file and line, counted neither as
    // passed nor as failed.
    EXPECT_EQ(out.str(), dir.file("broken.script") + ":1: error: no object at \"Nothing\"\n0 passed, 0 failed\n");
}

TEST_F(ProgramRun, AdsComeFromTheSimulationOnTheGamesClockAndReachabilityFollowsIt) {
    // Must come before the run, since loading the scene looks up the AdProbe type by name.
    test::registerTestTypes();
    write("content/scenes/Ads.json", R"({ "scene": "Ads", "objects": [ { "name": "Probe",
                                          "components": [ { "type": "AdProbe" } ] } ] })");
    write("settings.json", R"({ "adSimulation": { "fill": false, "loadLatency": 0.25 } })");
    // The frame counts fit a step of a sixtieth of a second: 14 frames make about 0.233 s, short
    // of the 0.25 s latency, and the 15th reaches it. Fill is switched on before any of these
    // frames so that the load can succeed.
    write("ads.script",
          "expect ads.fill == false\n"
          "ads fill on\n"
          "frames 14\n"
          "expect AdProbe.loaded == 0\n"
          "frames 1\n"  // 0.25 s of the runtime's real time
          "expect AdProbe.loaded == 1\n"
          "expect ads.loads == 1\n"
          "expect AdProbe.reachable == true\n"
          "ads offline\n"
          "frames 1\n"
          "expect AdProbe.reachable == false\n");
    EXPECT_EQ(run({"--headless", "--scene", "Ads", "--settings", dir.file("settings.json"), "--script",
                   dir.file("ads.script")}),
              0)
        << out.str();
    EXPECT_EQ(out.str(), "6 passed, 0 failed\n");
}

TEST_F(ProgramRun, BadStartUpEndsWithCodeTwo) {
    EXPECT_EQ(run({"--headless", "--scene", "Nowhere", "--seconds", "0"}), 2);
    EXPECT_NE(err.str().find("Nowhere"), std::string::npos) << err.str();

    write("broken.json", "{ \"screenWidth\": ");
    EXPECT_EQ(run({"--headless", "--settings", dir.file("broken.json"), "--seconds", "0"}), 2);
    EXPECT_NE(err.str().find("broken.json"), std::string::npos) << err.str();

    EXPECT_EQ(run({"--headless", "--bogus"}), 2);
    EXPECT_NE(err.str().find("--bogus"), std::string::npos);

    // Garage is not the scene being started, yet its truncated file stops the run: scene files are
    // checked up front. It stays in the folder, so this case comes last.
    write("content/scenes/Garage.json", "{ \"scene\": \"Garage\", \"objects\": [ ");
    EXPECT_EQ(run({"--headless", "--seconds", "0"}), 2);
    EXPECT_NE(err.str().find("Garage.json"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");  // checked before the first scene loads
}

TEST_F(ProgramRun, FilesThatCannotBeScenesAreSkippedWithOneLineEach) {
    // Broken on purpose: were any of them read as a scene, the start-up would end.
    const char* strays[] = {"MainMenu copy.json", "notes.txt", "Splash.json.bak", "Menu.JSON", ".hidden.json"};
    for (const char* name : strays) write(std::string("content/scenes/") + name, "{ broken");
    fs::create_directories(dir.path() / "content" / "scenes" / "prefabs");
    EXPECT_EQ(run({"--headless", "--seconds", "0"}), 0) << err.str();
    EXPECT_EQ(out.str(), "scene: Splash\n");
    for (const char* name : strays) {
        const std::string line = "skipping " + (dir.path() / "content" / "scenes" / name).string() + ": ";
        size_t at = err.str().find(line);
        EXPECT_NE(at, std::string::npos) << name << "\n" << err.str();
        // Searching on from just past the first match finds a repeat of the same line. If there
        // was no match, npos + 1 wraps to 0 and the search merely starts over.
        EXPECT_EQ(err.str().find(line, at + 1), std::string::npos) << name << " named twice";
    }
    EXPECT_NE(err.str().find("\"MainMenu copy\" is not a scene name"), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find("prefabs"), std::string::npos) << "a folder is not a stray file: " << err.str();

    // A scene-named file is still checked in full.
    write("content/scenes/Garage.json", "{ broken");
    EXPECT_EQ(run({"--headless", "--seconds", "0"}), 2);
    // In "{ broken" the brace is column 1 and the space column 2, so the first bad character is at
    // column 3.
    EXPECT_NE(err.str().find("Garage.json: (top): line 1, column 3: malformed JSON"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace th

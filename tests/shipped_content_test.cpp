// Every scene and the settings file that ship with the game load cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/scene_files/scene_file.h"
#include "platform/scene_files/settings.h"
#include "tests/test_support.h"

namespace th {
namespace {

// Takes each scene from the folder listing, so a newly added scene file is covered without
// touching this test. A scene must load and must also carry its own file's name: MainMenu.json has
// to hold a scene named "MainMenu".
TEST(ShippedContent, EverySceneFileLoads) {
    test::registerTestTypes();
    SceneFileLoader loader(TRAILHAUL_SOURCE_CONTENT);
    for (auto& entry : std::filesystem::directory_iterator(std::filesystem::path(TRAILHAUL_SOURCE_CONTENT) / "scenes")) {
        if (entry.path().extension() != ".json") continue;
        std::string error;
        std::string name = entry.path().stem().string();
        auto scene = loader.load(name, error);
        EXPECT_TRUE(scene) << error;
        // EXPECT_TRUE lets the test run on after a failure, so a scene that did not load must be
        // skipped here before its name is read. The remaining files still get their turn.
        if (scene) {
            EXPECT_EQ(scene->name, name);
        }
    }
    // Every scene the game loads by name ships, the truck store's way on to the levels included.
    for (const char* name : {"Splash", "MainMenu", "GamePlay", "TruckStore", "LevelSelection"})
        EXPECT_TRUE(loader.exists(name)) << name;
}

TEST(ShippedContent, SettingsFileReads) {
    Settings s;
    std::string error;
    ASSERT_TRUE(Settings::load(std::string(TRAILHAUL_SOURCE_CONTENT) + "/settings.json", s, error)) << error;
    EXPECT_FALSE(s.interstitialIds.empty());
    // rfind with position 0 can match only at the very start, so a result of 0 means the id begins
    // with the prefix.
    for (const auto& id : s.interstitialIds) EXPECT_EQ(id.rfind("trailhaul-local-test-", 0), 0u) << id;
}

// Each message gives the file, the path to the value and what was found there. In the nesting case
// the outer object is level 1 and the id array level 2, so the fifteenth [0] is level 17, the
// first one past the limit. In the last case column 22 is the second comma.
TEST(Settings, BadValuesAreRefusedWithTheirPlace) {
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"privacyPolicyUrl": "file:///etc/passwd"})",
         "settings.json: privacyPolicyUrl: expected an http:// or https:// address, found the string \"file:///etc/passwd\""},
        {R"({"adSimulation": {"loadLatency": -1}})",
         "settings.json: adSimulation.loadLatency: expected a number from 0 to 60, found the number -1"},
        {R"({"interstitialIds": ["a", 3]})", "settings.json: interstitialIds[1]: expected a string, found the number 3"},
        {R"({"bannerID": "x"})", "settings.json: bannerID: unknown key"},
        {R"({"adSimulation": {"loadLatency": -1e999}})",
         "settings.json: adSimulation.loadLatency: expected a number from -1.8e308 to 1.8e308, found -1e999"},
        {R"({"interstitialIds": [[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]})",
         "settings.json: interstitialIds[0][0][0][0][0][0][0][0][0][0][0][0][0][0][0]: nested deeper than 16 levels"},
        {R"({"screenWidth": 1920,, "screenHeight": 1080})", "settings.json: (top): line 1, column 22: malformed JSON"},
    };
    for (const auto& c : cases) {
        Settings s;
        std::string error;
        EXPECT_FALSE(Settings::parse(c.json, "settings.json", s, error));
        // Compares only the beginning, so an error may carry further detail after the expected
        // text.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
        EXPECT_EQ(s.privacyPolicyUrl, Settings{}.privacyPolicyUrl);  // nothing half-applied
    }
}

TEST(Settings, FilesPastTheSizeOfASettingsFileAreRefusedBeforeReading) {
    std::string error;
    Settings s;
    // Well-formed JSON with a known key, 70019 bytes long, so its size is the only reason to
    // refuse it.
    std::string big = "{\"packageName\": \"" + std::string(70000, 'x') + "\"}";
    EXPECT_FALSE(Settings::parse(big, "settings.json", s, error));
    EXPECT_EQ(error, "settings.json: file is larger than 65536 bytes");
    test::TempDir dir;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before load opens it.
    std::ofstream(dir.file("settings.json")) << big;
    EXPECT_FALSE(Settings::load(dir.file("settings.json"), s, error));
    EXPECT_EQ(error, dir.file("settings.json") + ": file is larger than 65536 bytes");
    EXPECT_EQ(s.packageName, Settings{}.packageName);
}

}  // namespace
}  // namespace th

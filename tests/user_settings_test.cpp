// The desktop edition's own settings file: the window's size and full screen, kept between runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/user_settings.h"
#include "test_support.h"

namespace th {
namespace {

// One file goes through a first start, a save and a reload. A missing file counts as success, so
// only an existing but unreadable one is an error.
TEST(UserSettings, KeepsTheWindowBetweenRunsAndWhatANewerBuildWrote) {
    test::TempDir dir;
    const std::string path = dir.file("config/trailhaul/settings.json");
    UserSettings s;
    std::string error;
    ASSERT_TRUE(UserSettings::load(path, s, error)) << "a first start has no file and takes the defaults";
    EXPECT_EQ(s.windowWidth, 1280);
    EXPECT_EQ(s.windowHeight, 720);

    std::filesystem::create_directories(dir.path() / "config" / "trailhaul");
    // The temporary stream closes at the end of this statement, so the text is on disk before save
    // reads it.
    std::ofstream(path) << R"({"bindings": {"gas": "W"}})";
    s.windowWidth = 1600;
    s.windowHeight = 900;
    s.fullScreen = true;
    // Has to merge into the existing file: writing just the window settings would pass the size
    // checks below but lose the "gas" entry.
    ASSERT_TRUE(s.save(path, error)) << error;
    UserSettings back;
    ASSERT_TRUE(UserSettings::load(path, back, error)) << error;
    EXPECT_EQ(back.windowWidth, 1600);
    EXPECT_EQ(back.windowHeight, 900);
    EXPECT_TRUE(back.fullScreen);
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\"gas\""), std::string::npos) << "keys this build does not know are kept";
}

TEST(UserSettings, ADamagedOrOutOfRangeFileGivesTheDefaultWindow) {
    test::TempDir dir;
    struct Case {
        const char* text;
        // Whether load returns true. A file that parses but holds bad values is still readable.
        bool readable;
        int width, height;
    };
    // Bad values fall back one by one: in the last row the text in fullScreen is ignored while
    // 1024 x 768 is kept. A fraction or a quoted number is not accepted as a size.
    const Case cases[] = {
        {"{not json", false, 1280, 720},
        {"[1, 2]", false, 1280, 720},
        {R"({"window": {"width": 10, "height": 99999999}})", true, 1280, 720},
        {R"({"window": {"width": 800.5, "height": "600"}})", true, 1280, 720},
        {R"({"window": {"width": 1024, "height": 768, "fullScreen": "yes"}})", true, 1024, 768},
    };
    for (const Case& c : cases) {
        std::ofstream(dir.file("settings.json"), std::ios::trunc) << c.text;
        UserSettings s;
        std::string error;
        EXPECT_EQ(UserSettings::load(dir.file("settings.json"), s, error), c.readable) << c.text;
        EXPECT_EQ(s.windowWidth, c.width) << c.text;
        EXPECT_EQ(s.windowHeight, c.height) << c.text;
        EXPECT_FALSE(s.fullScreen) << c.text;
        // The error must name the file, so that the message can be acted on.
        if (!c.readable) {
            EXPECT_NE(error.find("settings.json"), std::string::npos) << error;
        }
    }
}

}  // namespace
}  // namespace th

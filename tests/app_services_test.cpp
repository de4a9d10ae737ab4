// Application services: which web addresses may reach the browser, and the headless services.
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/services/app_services.h"

namespace th {
namespace {

TEST(OpenableUrls, OnlyHttpAndHttpsWithAHostAndNoSpacesOrControlCharacters) {
    const std::pair<const char*, bool> cases[] = {
        {"https://play.google.com/store/apps/details?id=com.trailhaul.offroad", true},
        {"http://trailhaul.example.com", true},
        {"https://trailhaul.example.com/privacy#top", true},
        {"HTTPS://Trailhaul.Example.com/", true},
        {"https://user@example.com:8443/path", true},
        {"http://[::1]:8080/", true},
        {"https://bücher.example/", true},
        {"", false},
        {"ftp://example.com/file", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"mailto:someone@example.com", false},
        {"example.com", false},
        {"https://", false},
        {"http:///path", false},
        {"https://:8080/", false},
        {"https://exa mple.com/", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--new-window", false},
        {"https://example.com\t", false},
        {"https://example.com/\x7f", false},
        {"https://example.com:80a/", false},
        {"https://ex\"ample.com/", false},
        {"https://[::1/", false},
        {" https://example.com", false},
    };
    for (auto& [url, openable] : cases) {
        // A new string for each address, so the reason for one refusal cannot pass for the next
        // one's.
        std::string why;
        EXPECT_EQ(isOpenableUrl(url, &why), openable) << url;
        // The reason is part of the contract: empty for an accepted address, filled for a refused
        // one.
        EXPECT_EQ(why.empty(), openable) << url << ": " << why;
    }
}

class HeadlessServices : public ::testing::Test {
protected:
    // Echo is turned off but lines are still recorded, so the tests can read them back with
    // since().
    void SetUp() override { Log::get().setEcho(false); }
    // Declared before the services, so it exists before them and outlives them; quit() reaches it
    // without being handed a reference.
    Runtime runtime;
    HeadlessAppServices app;
};

TEST_F(HeadlessServices, RecordAndLogAcceptedAddressesOnly) {
    size_t mark = Log::get().nextSerial();
    EXPECT_TRUE(app.openUrl("https://trailhaul.example.com/privacy"));
    EXPECT_FALSE(app.openUrl("javascript:alert(1)"));
    EXPECT_FALSE(app.openUrl("https://example.com/\nerror: forged"));
    EXPECT_EQ(app.openedUrls(), std::vector<std::string>{"https://trailhaul.example.com/privacy"});
    auto lines = Log::get().since(mark);
    // One line for each of the three calls. The assertion stops the test before the indexing below
    // if a line is missing.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].level, LogLevel::Info);
    EXPECT_EQ(lines[0].text, "Opening https://trailhaul.example.com/privacy");
    EXPECT_EQ(lines[1].level, LogLevel::Error);
    EXPECT_NE(lines[1].text.find("javascript:alert(1)"), std::string::npos);
    // A refused address stays on one log line.
    EXPECT_EQ(lines[2].text.find('\n'), std::string::npos);
}

TEST_F(HeadlessServices, QuitAsksTheRuntimeToStop) {
    EXPECT_FALSE(runtime.quitRequested());
    app.quit();
    // quit() only raises a request; the runtime is still there to be asked about it.
    EXPECT_TRUE(runtime.quitRequested());
}

TEST_F(HeadlessServices, NetworkReachabilityIsAFixedAnswerOrASourceWhicheverCameLast) {
    EXPECT_TRUE(app.networkReachable());
    app.setNetworkReachable(false);
    EXPECT_FALSE(app.networkReachable());

    bool online = true;
    // The source holds a reference to a local variable, so it must not be asked after this test
    // body ends.
    app.setReachabilitySource([&online] { return online; });
    EXPECT_TRUE(app.networkReachable());
    online = false;  // asked each time, never kept
    EXPECT_FALSE(app.networkReachable());
    online = true;
    // The source would answer true at this point, so the false below can only come from the fixed
    // answer.
    app.setNetworkReachable(false);
    EXPECT_FALSE(app.networkReachable());
}

// This is the service that can launch a real browser, so the test gives it only addresses that
// must be refused.
TEST(DesktopServices, RefuseBeforeLaunchingAnything) {
    Log::get().setEcho(false);
    DesktopAppServices app;
    size_t mark = Log::get().nextSerial();
    EXPECT_FALSE(app.openUrl("ftp://example.com/"));
    // The scheme and host are acceptable here; the spaces are what get the address refused.
    EXPECT_FALSE(app.openUrl("https://example.com/ && rm -rf ~"));
    auto lines = Log::get().since(mark);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_EQ(lines[1].level, LogLevel::Error);
}

}  // namespace
}  // namespace th

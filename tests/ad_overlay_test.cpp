// The window edition's test-ad overlay on the simulated network: what it shows, how the player closes
// a full-screen ad (its close button, the back key), the rewarded video's countdown and its one
// reward, and the game suspended under a full-screen ad and only then.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ad_overlay.h"
#include "platform/ad_sdk/simulated_ad_network.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"

namespace th {
namespace {

constexpr Vec2 kScreen{1920, 1080};

class AdOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::get().setEcho(false);
        ads.setClock([this] { return runtime.clock().realTime(); });
        runtime.setAdNetwork(&ads);
        runtime.setScreenSize(kScreen);
        // As the program has it: the overlay follows the ads after each frame, before the frame is drawn.
        runtime.setRenderHook([this] { overlay.update(); });
        overlay.setSuspensionListener([this](bool s) { suspensions.push_back(s); });
    }
    void TearDown() override {
        runtime.setRenderHook({});
        runtime.setAdNetwork(nullptr);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) runtime.frame();
    }
    template <class Ad>
    void listen(Ad& ad) {
        ad.onAdClosed.attach(this, [this] { heard.push_back("closed"); });
        if constexpr (std::is_same_v<Ad, RewardedAd>)
            ad.onUserEarnedReward.attach(this, [this](const AdReward&) { heard.push_back("reward"); });
    }
    // Loaded (half a second of latency) and shown, its events heard.
    template <class Ad>
    std::shared_ptr<Ad> loadAndShow(std::shared_ptr<Ad> ad) {
        listen(*ad);
        ad->loadAd({});
        frames(31);
        ad->show();
        frames(1);
        return ad;
    }
    std::shared_ptr<InterstitialAd> showInterstitial() { return loadAndShow(ads.createInterstitial("unit-interstitial")); }
    std::shared_ptr<RewardedAd> showRewarded() { return loadAndShow(ads.createRewarded("unit-rewarded")); }
    // Press and let go, as the window hands the mouse over; true when the overlay took both.
    bool click(Vec2 at) {
        const bool press = overlay.takesPointer(PointerEventType::Press, at);
        const bool release = overlay.takesPointer(PointerEventType::Release, at);
        return press && release;
    }
    Vec2 closeButton() const { return overlay.layout().close.centre(); }

    Runtime runtime;
    SimulatedAdNetwork ads;
    AdOverlay overlay{runtime, ads};
    std::vector<std::string> heard;
    std::vector<bool> suspensions;
};

TEST_F(AdOverlayTest, InterstitialCoversAndSuspendsTheGameUntilItsCloseButtonIsClicked) {
    auto ad = showInterstitial();
    ASSERT_TRUE(overlay.fullScreenAd());
    EXPECT_EQ(overlay.fullScreenAd()->kind, AdKind::Interstitial);
    EXPECT_EQ(overlay.fullScreenAd()->unit, "unit-interstitial");
    EXPECT_TRUE(runtime.suspended());

    // Every press is the ad's; one elsewhere or one that slides off the close button closes nothing.
    EXPECT_TRUE(click({400, 500}));
    EXPECT_TRUE(overlay.takesPointer(PointerEventType::Press, closeButton()));
    EXPECT_TRUE(overlay.closeHeld());
    EXPECT_TRUE(overlay.takesPointer(PointerEventType::Drag, {400, 500}));
    EXPECT_FALSE(overlay.closeHeld());
    EXPECT_TRUE(overlay.takesPointer(PointerEventType::Release, {400, 500}));
    frames(60);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(runtime.suspended());

    EXPECT_TRUE(click(closeButton()));
    frames(1);  // the close reaches the game with this frame's delivery
    EXPECT_EQ(heard, std::vector<std::string>{"closed"});
    EXPECT_FALSE(overlay.fullScreenAd());
    EXPECT_FALSE(runtime.suspended());
    EXPECT_EQ(suspensions, (std::vector<bool>{true, false}));
    EXPECT_FALSE(click(closeButton()));  // nothing over the game now: the click is the game's
}

TEST_F(AdOverlayTest, RewardedVideoClosedEarlyPaysNothing) {
    auto ad = showRewarded();
    frames(5 * 60);
    EXPECT_NEAR(overlay.secondsLeft(), AdOverlay::kRewardedSeconds - 5, 0.05);
    EXPECT_TRUE(overlay.takesBack());
    frames(1);
    EXPECT_EQ(heard, std::vector<std::string>{"closed"});
    EXPECT_FALSE(runtime.suspended());
    frames(20 * 60);
    EXPECT_EQ(heard, std::vector<std::string>{"closed"});
    EXPECT_FALSE(overlay.takesBack());  // with no ad up, the back key is the game's
}

TEST_F(AdOverlayTest, RewardedVideoWatchedToTheEndEarnsItsRewardOnceAndCloses) {
    auto ad = showRewarded();
    EXPECT_TRUE(runtime.suspended());
    EXPECT_NEAR(overlay.watched(), 0, 0.01);
    frames(static_cast<int>(AdOverlay::kRewardedSeconds * 60) - 2);
    EXPECT_TRUE(heard.empty());
    EXPECT_GT(overlay.secondsLeft(), 0);
    frames(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"reward", "closed"}));
    EXPECT_FALSE(runtime.suspended());
    // Closing in the last frame, after it has earned, changes nothing.
    EXPECT_FALSE(overlay.takesBack());
    frames(60);
    EXPECT_EQ(heard, (std::vector<std::string>{"reward", "closed"}));
}

TEST_F(AdOverlayTest, ASecondShowingCountsDownAfresh) {
    auto ad = showRewarded();
    frames(10 * 60);
    overlay.takesBack();
    frames(1);
    ad->loadAd({});
    frames(31);
    ad->show();
    frames(1);
    EXPECT_NEAR(overlay.secondsLeft(), AdOverlay::kRewardedSeconds, 0.05);
}

TEST_F(AdOverlayTest, BannerStripTakesPressesOnItOnlyAndNeverSuspends) {
    auto banner = ads.createBanner("unit-banner", AdSize::SmartBanner, AdPosition::Bottom);
    banner->loadAd({});
    frames(31);
    const Vec2 onStrip{960, AdOverlay::kBannerHeight / 2};
    EXPECT_FALSE(overlay.takesPointer(PointerEventType::Press, onStrip));  // loaded, not shown
    overlay.takesPointer(PointerEventType::Release, onStrip);
    banner->show();
    frames(1);
    ASSERT_TRUE(overlay.bannerUnit());
    EXPECT_EQ(*overlay.bannerUnit(), "unit-banner");
    EXPECT_FALSE(runtime.suspended());
    // A gesture begun on the banner stays the banner's; one begun above it is the game's.
    EXPECT_TRUE(overlay.takesPointer(PointerEventType::Press, onStrip));
    EXPECT_TRUE(overlay.takesPointer(PointerEventType::Drag, {960, 600}));
    EXPECT_TRUE(overlay.takesPointer(PointerEventType::Release, {960, 600}));
    EXPECT_FALSE(overlay.takesPointer(PointerEventType::Press, {960, AdOverlay::kBannerHeight + 2}));
    EXPECT_FALSE(overlay.takesPointer(PointerEventType::Drag, onStrip));
    EXPECT_FALSE(overlay.takesPointer(PointerEventType::Release, onStrip));
    EXPECT_FALSE(overlay.takesBack());
    banner->hide();
    frames(1);
    EXPECT_FALSE(overlay.bannerUnit());
    EXPECT_TRUE(suspensions.empty());
}

}  // namespace
}  // namespace th

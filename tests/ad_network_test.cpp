// The simulated ad network: load outcomes after their latency, the events of showing ads and their order,
// what it counts and records, and the hand-over of events from its worker thread to the main thread.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/ad_sdk/simulated_ad_network.h"
#include "platform/core/log.h"
#include "tests/test_support.h"

namespace th {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Every event of an ad, written down as it reaches the handlers: "loaded", "failed to load: no fill", …
template <class Ad>
void listen(Ad& ad, std::vector<std::string>& heard, const void* owner) {
    // The handlers keep a reference to heard, so it must outlive their use. They are filed under
    // owner, the key a test later passes to detach.
    ad.onAdLoaded.attach(owner, [&heard] { heard.push_back("loaded"); });
    ad.onAdFailedToLoad.attach(owner, [&heard](const std::string& m) { heard.push_back("failed to load: " + m); });
    // The branch is discarded at compile time for a BannerView, so that type need not have these
    // events; the same holds for the rewarded-only events below.
    if constexpr (!std::is_same_v<Ad, BannerView>) {
        ad.onAdOpening.attach(owner, [&heard] { heard.push_back("opening"); });
        ad.onAdClosed.attach(owner, [&heard] { heard.push_back("closed"); });
    }
    if constexpr (std::is_same_v<Ad, RewardedAd>) {
        ad.onAdFailedToShow.attach(owner, [&heard](const std::string& m) { heard.push_back("failed to show: " + m); });
        ad.onUserEarnedReward.attach(owner, [&heard](const AdReward& r) {
            heard.push_back("reward " + r.type + " " + std::to_string(static_cast<int>(r.amount)));
        });
    }
}

// Gives each test a fresh network whose clock reads the now field. Time therefore moves only when
// frames or the test itself changes now, and no test waits for real seconds to pass.
class AdNetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::get().setEcho(false);
        ads.setClock([this] { return now; });
    }
    // Runs frames of real time, delivering at each as the runtime does.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The clock moves before delivery, so a result falling due at this frame's time
            // arrives in this frame and not the next.
            now += kFrame;
            ads.deliverEvents();
        }
    }
    // A rewarded ad, loaded and listened to.
    std::shared_ptr<RewardedAd> loadedRewarded() {
        auto ad = ads.createRewarded("trailhaul-local-test-rewarded");
        listen(*ad, heard, this);
        ad->loadAd(AdRequest{});
        // Thirty frames cover the default latency of half a second. The log is then cleared, so
        // callers compare only what happens after the load.
        frames(30);
        EXPECT_TRUE(ad->isLoaded());
        heard.clear();
        return ad;
    }

    SimulatedAdNetwork ads;
    double now = 0;
    std::vector<std::string> heard;
};

// The conditions set before a load, and the single event expected from it.
struct LoadCase {
    bool online, fill;
    const char* heard;
};

// A missing connection takes precedence over missing fill: with neither, the event still says no
// connection. Each case uses a new ad, so a loaded state cannot carry over from the one before.
TEST_F(AdNetworkTest, LoadsReportTheirOutcomeOnTheFrameTheLatencyEnds) {
    const LoadCase cases[] = {
        {true, true, "loaded"},
        {true, false, "failed to load: no fill"},
        {false, true, "failed to load: no connection"},
        {false, false, "failed to load: no connection"},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(std::string(c.online ? "online" : "offline") + (c.fill ? ", fill" : ", no fill"));
        auto ad = ads.createInterstitial("trailhaul-local-test-interstitial");
        bool loadedInHandler = false;
        // Looks at the ad from inside the handler, to check that isLoaded already answers true
        // when the event arrives. listen attaches under the same owner afterwards, and both
        // handlers run.
        ad->onAdLoaded.attach(this, [&] { loadedInHandler = ad->isLoaded(); });
        listen(*ad, heard, this);
        ads.setOnline(c.online);
        ads.setFill(c.fill);
        ad->loadAd(AdRequest{});
        ads.deliverEvents();  // never from inside the call, nor before the latency
        frames(29);
        EXPECT_TRUE(heard.empty());
        EXPECT_FALSE(ad->isLoaded());
        frames(1);  // 30 frames of 1/60 s are the 0.5 s of the settings
        EXPECT_EQ(heard, std::vector<std::string>{c.heard});
        EXPECT_EQ(ad->isLoaded(), c.online && c.fill);
        EXPECT_EQ(loadedInHandler, c.online && c.fill);
        // The log belongs to the fixture and is shared by all four cases, so it is emptied for the
        // next one.
        heard.clear();
    }
}

// A load fixes its outcome and due time when it is asked. The first request was made online with
// the default latency, so it still succeeds at frame 30 although the settings change right after
// it, while the second is due at once and fails on frame 1.
TEST_F(AdNetworkTest, ConditionsAreThoseOfTheMomentTheLoadIsAsked) {
    auto ad = ads.createRewarded("trailhaul-local-test-rewarded");
    listen(*ad, heard, this);
    ad->loadAd(AdRequest{});
    ads.setOnline(false);
    ads.setLoadLatency(0);
    ad->loadAd(AdRequest{});  // offline, answered at once, yet after the first
    frames(1);
    EXPECT_EQ(heard, std::vector<std::string>{"failed to load: no connection"});
    frames(29);
    EXPECT_EQ(heard, (std::vector<std::string>{"failed to load: no connection", "loaded"}));
}

TEST_F(AdNetworkTest, EventsDueTogetherComeInDueThenRequestOrder) {
    auto slow = ads.createRewarded("slow");
    auto fast = ads.createInterstitial("fast");
    auto second = ads.createBanner("second", AdSize::SmartBanner, AdPosition::Bottom);
    std::vector<std::string> order;
    slow->onAdLoaded.attach(this, [&] { order.push_back("slow"); });
    fast->onAdLoaded.attach(this, [&] { order.push_back("fast"); });
    second->onAdLoaded.attach(this, [&] { order.push_back("second"); });
    slow->loadAd(AdRequest{});
    ads.setLoadLatency(0.2);
    fast->loadAd(AdRequest{});
    second->loadAd(AdRequest{});
    // One jump puts all three results in the past: slow was due at 0.5, fast and second at 0.2. A
    // single delivery must then sort by due time first, which puts slow last although it was asked
    // first, and by request order for the tie.
    now = 1;
    ads.deliverEvents();
    EXPECT_EQ(order, (std::vector<std::string>{"fast", "second", "slow"}));
}

// The callback must wait for a delivery, run once, and not come back in the 60 frames after. The
// counter is local to the loop body and captured by reference, so the network has to be done with
// the callback before the round ends.
TEST_F(AdNetworkTest, InitialisationCompletesWithTheNextDeliveryOnlineOrNot) {
    for (bool online : {true, false}) {
        ads.setOnline(online);
        int completions = 0;
        ads.initialize([&](const AdInitStatus&) { ++completions; });
        EXPECT_EQ(completions, 0);
        ads.deliverEvents();
        EXPECT_EQ(completions, 1);
        frames(60);
        EXPECT_EQ(completions, 1);
    }
    EXPECT_EQ(ads.initializations(), 2);
}

// State and events move at different times: show changes isLoaded and the counters at once, while
// the handlers hear of it only at the next delivery.
TEST_F(AdNetworkTest, RewardedShowEarnsTheRewardBeforeItCloses) {
    auto ad = loadedRewarded();
    ad->show();
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(ad->isLoaded());  // used up by the show
    EXPECT_EQ(ads.rewardedsShown(), 1);
    EXPECT_EQ(ads.showing(), 1);
    ads.deliverEvents();
    EXPECT_EQ(heard, std::vector<std::string>{"opening"});

    // One call queues both the reward and the close, so a single delivery brings them, the reward
    // first.
    ads.rewardShowing();
    EXPECT_EQ(heard.size(), 1u);
    ads.deliverEvents();
    EXPECT_EQ(heard, (std::vector<std::string>{"opening", "reward coins 1", "closed"}));
    EXPECT_EQ(ads.showing(), 0);

    // A rewarded ad closed by the player earns nothing.
    heard.clear();
    // The same ad object can be loaded and shown again after its first show used it up; its
    // handlers stay attached.
    ad->loadAd(AdRequest{});
    frames(30);
    ad->show();
    // The close is asked before the opening has been delivered. The single frame below brings
    // both, still in the order they were caused.
    ads.closeShowing();
    ads.rewardShowing();  // already closing: no second close, no reward
    frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"loaded", "opening", "closed"}));
    EXPECT_EQ(ads.rewardedsShown(), 2);
}

// Covers two failures with different messages: a show without a loaded ad, and a show of a loaded
// ad that failNextShow has armed to fail. Neither adds to rewardedsShown or leaves an ad on
// screen.
TEST_F(AdNetworkTest, RewardedShowFailsWhenNotReadyAndWhenArmedToFail) {
    auto ad = ads.createRewarded("trailhaul-local-test-rewarded");
    listen(*ad, heard, this);
    ad->show();
    frames(1);
    EXPECT_EQ(heard, std::vector<std::string>{"failed to show: the ad is not ready"});

    heard.clear();
    // The arm is set before the load and does not disturb it; it is the show that consumes it.
    ads.failNextShow();
    ad->loadAd(AdRequest{});
    frames(30);
    ad->show();
    EXPECT_FALSE(ad->isLoaded());  // a failed show uses the ad up too
    frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"loaded", "failed to show: the ad could not be shown"}));
    EXPECT_EQ(ads.rewardedsShown(), 0);
    EXPECT_EQ(ads.showing(), 0);

    // The arm is spent: the next show goes ahead.
    heard.clear();
    ad->loadAd(AdRequest{});
    frames(30);
    ad->show();
    frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"loaded", "opening"}));
    EXPECT_EQ(ads.rewardedsShown(), 1);
}

TEST_F(AdNetworkTest, ALateRewardReachesOnlyTheHandlersStillAttached) {
    ads.rewardAfterClose();  // nothing closed yet: nothing to report
    frames(1);
    EXPECT_TRUE(heard.empty());

    auto ad = loadedRewarded();
    int lateRewards = 0;
    // Only the address matters: it serves as a second owner key, so that detaching the fixture's
    // handlers leaves this one in place.
    const int other = 0;
    ad->onUserEarnedReward.attach(&other, [&](const AdReward&) { ++lateRewards; });
    // As the game does: it lets go of the ad's events once the ad has closed.
    ad->onAdClosed.attach(this, [&] { ad->onUserEarnedReward.detach(this); });
    ad->show();
    ads.closeShowing();
    frames(1);
    // The frame above delivered the close, whose handler detached the fixture from the reward
    // event. The late reward thus reaches only the handler filed under the other key, and heard
    // gains no reward line.
    ads.rewardAfterClose();
    frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"opening", "closed"}));
    EXPECT_EQ(lateRewards, 1);
}

// Unlike a rewarded ad, an interstitial shown before it is loaded raises no failure event: nothing
// is heard and nothing is counted.
TEST_F(AdNetworkTest, InterstitialShowsOnlyWhenLoaded) {
    auto ad = ads.createInterstitial("trailhaul-local-test-interstitial");
    listen(*ad, heard, this);
    ad->show();
    frames(1);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(ads.interstitialsShown(), 0);

    ad->loadAd(AdRequest{});
    frames(30);
    ad->show();
    EXPECT_FALSE(ad->isLoaded());
    EXPECT_EQ(ads.interstitialsShown(), 1);
    EXPECT_EQ(ads.showing(), 1);
    ad->show();  // used up: a second show does nothing
    EXPECT_EQ(ads.interstitialsShown(), 1);
    // The opening is delivered here and the close one frame later, so the two arrive in separate
    // deliveries.
    frames(1);
    ads.closeShowing();
    frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"loaded", "opening", "closed"}));
    EXPECT_EQ(ads.showing(), 0);
}

// Destroying an ad drops the events it still has pending, whether they come from a load or from a
// show.
TEST_F(AdNetworkTest, DestroyedAdsRaiseNothingMore) {
    auto banner = ads.createBanner("trailhaul-local-test-banner", AdSize::SmartBanner, AdPosition::Bottom);
    auto interstitial = ads.createInterstitial("trailhaul-local-test-interstitial");
    listen(*banner, heard, this);
    listen(*interstitial, heard, this);
    banner->loadAd(AdRequest{});
    interstitial->loadAd(AdRequest{});
    banner->destroy();
    interstitial->destroy();
    frames(30);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(interstitial->isLoaded());

    // Destroyed while showing: off screen at once, and its close never comes.
    auto shown = ads.createInterstitial("trailhaul-local-test-interstitial");
    listen(*shown, heard, this);
    shown->loadAd(AdRequest{});
    frames(30);
    shown->show();
    // The opening is still undelivered at this point and is dropped as well, which is why the log
    // ends with "loaded" alone.
    shown->destroy();
    EXPECT_EQ(ads.showing(), 0);
    // No ad is on screen any more, so this must not produce a close.
    ads.closeShowing();
    frames(1);
    EXPECT_EQ(heard, std::vector<std::string>{"loaded"});
}

// Visibility needs both a show request and a loaded ad, in either order. The first show comes
// before the load and is remembered, so the banner appears once the load completes without being
// shown again.
TEST_F(AdNetworkTest, BannerIsVisibleWhenShownWithALoadedAd) {
    auto banner = ads.createBanner("trailhaul-local-test-banner", AdSize::SmartBanner, AdPosition::Bottom);
    EXPECT_FALSE(ads.bannerVisible());  // made hidden
    banner->show();
    EXPECT_FALSE(ads.bannerVisible());  // nothing loaded yet
    banner->loadAd(AdRequest{});
    frames(30);
    EXPECT_TRUE(ads.bannerVisible());
    banner->hide();
    EXPECT_FALSE(ads.bannerVisible());
    banner->show();
    EXPECT_TRUE(ads.bannerVisible());
    EXPECT_EQ(ads.showing(), 0);  // banners are not counted as ads on screen
    banner->destroy();
    EXPECT_FALSE(ads.bannerVisible());
    // Destruction is final for the view: showing it again does not bring it back.
    banner->show();
    EXPECT_FALSE(ads.bannerVisible());

    // A new view is needed because the first was destroyed. This one is asked to show, but its
    // load fails offline, so there is nothing to make visible.
    auto offline = ads.createBanner("trailhaul-local-test-banner", AdSize::SmartBanner, AdPosition::Top);
    ads.setOnline(false);
    offline->show();
    offline->loadAd(AdRequest{});
    frames(30);
    EXPECT_FALSE(ads.bannerVisible());
}

// Loads are counted and recorded when they are asked, not when they finish: no event is delivered
// in this test, yet all three requests are there in call order.
TEST_F(AdNetworkTest, CountsLoadsAndKeepsTheRequests) {
    // Consent has three states. It is empty until set, and an explicit false must stay distinct
    // from that.
    EXPECT_EQ(ads.mediationConsent(), std::nullopt);
    ads.setMediationConsent(false);
    ads.setPauseInBackground(true);
    auto banner = ads.createBanner("unit-b", AdSize::SmartBanner, AdPosition::Bottom);
    auto interstitial = ads.createInterstitial("unit-i");
    auto rewarded = ads.createRewarded("unit-r");
    banner->loadAd(AdRequestBuilder().addExtra("npa", "1").build());
    ads.setOnline(false);  // failed loads count as loads too
    interstitial->loadAd(AdRequestBuilder().addKeyword("trucks").build());
    rewarded->loadAd(AdRequest{});

    EXPECT_EQ(ads.loads(), 3);
    ASSERT_EQ(ads.requests().size(), 3u);
    const AdLoadRecord& first = ads.requests()[0];
    EXPECT_EQ(first.kind, AdKind::Banner);
    EXPECT_EQ(first.unit, "unit-b");
    EXPECT_EQ(first.request.extras.at("npa"), "1");
    EXPECT_EQ(ads.requests()[1].kind, AdKind::Interstitial);
    EXPECT_EQ(ads.requests()[1].request.keywords, std::vector<std::string>{"trucks"});
    EXPECT_EQ(ads.requests()[2].kind, AdKind::Rewarded);
    EXPECT_EQ(ads.requests()[2].unit, "unit-r");
    EXPECT_EQ(ads.mediationConsent(), std::optional<bool>(false));
    EXPECT_TRUE(ads.pauseInBackground());
}

// The load count and the history part ways once the history is full. With kept + 40 loads numbered
// from 0, the oldest 40 fall out, so the front is load40 and the back is load number kept + 39.
TEST_F(AdNetworkTest, KeepsOnlyTheLatestRequestsButCountsEveryLoad) {
    constexpr size_t kept = SimulatedAdNetwork::requestHistory;
    auto interstitial = ads.createInterstitial("unit-i");
    for (size_t i = 0; i < kept + 40; ++i) {
        interstitial->loadAd(AdRequestBuilder().addKeyword("load" + std::to_string(i)).build());
        // Lets each load finish before the same ad asks for the next.
        frames(30);
    }
    EXPECT_EQ(ads.loads(), static_cast<int>(kept + 40));
    ASSERT_EQ(ads.requests().size(), kept);
    EXPECT_EQ(ads.requests().front().request.keywords, std::vector<std::string>{"load40"});
    EXPECT_EQ(ads.requests().back().request.keywords, std::vector<std::string>{"load" + std::to_string(kept + 39)});
}

// Leaving the inner block releases the test's only pointer to the ad. The handler can still run
// because the pending load holds the ad until its result is delivered.
TEST_F(AdNetworkTest, APendingResultKeepsADroppedAdAlive) {
    int loaded = 0;
    {
        auto ad = ads.createRewarded("trailhaul-local-test-rewarded");
        ad->onAdLoaded.attach(this, [&] { ++loaded; });
        ad->loadAd(AdRequest{});
    }
    frames(30);
    EXPECT_EQ(loaded, 1);
}

// Uses no fixture, because the network has to be destroyed midway while its ads live on; the
// unique_ptr makes that moment explicit.
TEST(AdNetworkLifetime, AnAdOutlivingItsNetworkDoesNothing) {
    Log::get().setEcho(false);
    auto network = std::make_unique<SimulatedAdNetwork>();
    double now = 0;
    network->setClock([&now] { return now; });
    auto rewarded = network->createRewarded("trailhaul-local-test-rewarded");
    auto banner = network->createBanner("trailhaul-local-test-banner", AdSize::SmartBanner, AdPosition::Bottom);
    int events = 0;
    rewarded->onAdLoaded.attach(&events, [&] { ++events; });
    rewarded->onAdFailedToShow.attach(&events, [&](const std::string&) { ++events; });
    rewarded->loadAd(AdRequest{});  // pending when the network goes
    // From here the ads have no network behind them. Each call below must return quietly, raise no
    // event directly, and leave the rewarded ad not loaded, even though a load was under way.
    network.reset();

    rewarded->loadAd(AdRequest{});
    rewarded->show();
    banner->loadAd(AdRequest{});
    banner->show();
    banner->destroy();
    EXPECT_FALSE(rewarded->isLoaded());
    EXPECT_EQ(events, 0);
}

// The event is raised on the network's worker thread, but its handler runs inside deliverEvents,
// on the thread that called it. Handlers can therefore touch main-thread state without locks.
TEST_F(AdNetworkTest, EventsRaisedOnTheWorkerRunTheirHandlersOnTheMainThread) {
    const std::thread::id main = std::this_thread::get_id();
    auto ad = ads.createInterstitial("trailhaul-local-test-interstitial");
    std::thread::id handlerThread;
    ad->onAdLoaded.attach(this, [&] { handlerThread = std::this_thread::get_id(); });
    ad->loadAd(AdRequest{});
    frames(30);
    // A default thread id stands for no thread, so this makes sure there is a worker before its id
    // is compared with others.
    EXPECT_NE(ads.workerThread(), std::thread::id());
    EXPECT_NE(ads.workerThread(), main);
    EXPECT_EQ(ads.lastRaisedOn(), ads.workerThread());
    EXPECT_EQ(handlerThread, main);
}

// Both loads fall due on the same frame, and the first handler throws. Delivery has to carry on to
// the second ad, and the first ad must still count as loaded.
TEST_F(AdNetworkTest, AThrowingHandlerCostsOnlyItsOwnEvent) {
    auto first = ads.createInterstitial("first");
    auto second = ads.createRewarded("second");
    first->onAdLoaded.attach(this, [] { throw std::runtime_error("the panel is gone"); });
    listen(*second, heard, this);
    first->loadAd(AdRequest{});
    second->loadAd(AdRequest{});
    // Taken before the frames run, so that only errors logged during this delivery are counted.
    const uint64_t mark = Log::get().nextSerial();
    frames(30);
    EXPECT_TRUE(first->isLoaded());
    EXPECT_EQ(heard, std::vector<std::string>{"loaded"});
    auto errors = test::errorsSince(mark);
    ASSERT_EQ(errors.size(), 1u);
    // The log line must name the ad's unit as well as the exception's text, so that a failing
    // handler can be traced to its ad.
    EXPECT_NE(errors[0].find("first"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("the panel is gone"), std::string::npos) << errors[0];
}

TEST_F(AdNetworkTest, AnEventCausedDuringDeliveryWaitsForTheNextOne) {
    // The game's retry: a failed load asks again at once, and offline with no latency it fails again.
    // A handler that asks for delivery itself gets none.
    ads.setOnline(false);
    // With no latency the retry is already due when it is made, so time alone would not hold it
    // back.
    ads.setLoadLatency(0);
    auto ad = ads.createRewarded("trailhaul-local-test-rewarded");
    int failures = 0;
    ad->onAdFailedToLoad.attach(this, [&](const std::string&) {
        ++failures;
        ad->loadAd(AdRequest{});
        // If this nested call did deliver, the retry would fail inside its own handler and
        // failures would rise by more than one per pass of the loop below.
        ads.deliverEvents();
    });
    ad->loadAd(AdRequest{});
    for (int delivery = 1; delivery <= 3; ++delivery) {
        ads.deliverEvents();
        EXPECT_EQ(failures, delivery);
    }
    ad->onAdFailedToLoad.detach(this);  // the pending retry holds the ad and its handler
}

}  // namespace
}  // namespace th

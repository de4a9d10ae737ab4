// The ad layer on small scenes over the simulated network: the consent rule, initialisation, the
// interstitial rotation, where a rewarded request goes and who hears its outcome, the survivors and
// their copies, and the stand-alone rewarded video. Whole paths through the shipped scenes are the
// ads_* scenarios.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "ads/mob_ads_network.h"
#include "ads/rewarded_video.h"
#include "garage/store_manager.h"
#include "levelplay/game_manager.h"
#include "levelplay/saved_keys.h"
#include "platform/ad_sdk/simulated_ad_network.h"
#include "platform/core/reflection.h"
#include "platform/scene_files/settings.h"
#include "platform/services/app_services.h"
#include "tests/test_support.h"

namespace th {
namespace {

const char* kWrapperOnly = R"({ "scene": "AdsTest", "objects": [
  { "name": "Wrapper", "components": [ { "type": "MobAdsNetwork",
      "fields": { "InterstitialIds": ["unit-a", "unit-b", "unit-c"] } } ] } ] })";

// A level being played: the wrapper, the placements with their two panels, a level controller.
const char* kLevel = R"({ "scene": "GamePlay", "objects": [
  { "name": "Wrapper", "components": [ { "type": "MobAdsNetwork" } ] },
  { "name": "Placements", "components": [ { "type": "AdsManager",
      "fields": { "UnlockLevelPopup": "@Placements/Offer", "YourRewardIsHere": "@Placements/Reward" } } ],
    "children": [ { "name": "Offer", "active": false }, { "name": "Reward", "active": false } ] },
  { "name": "Controller", "components": [ { "type": "gameManager" } ] } ] })";

// The placements with no level controller, as in the menu.
const char* kMenu = R"({ "scene": "MainMenu", "objects": [
  { "name": "Wrapper", "components": [ { "type": "MobAdsNetwork" } ] },
  { "name": "Placements", "components": [ { "type": "AdsManager",
      "fields": { "UnlockLevelPopup": "@Placements/Offer", "YourRewardIsHere": "@Placements/Reward" } } ],
    "children": [ { "name": "Offer", "active": false }, { "name": "Reward", "active": false } ] } ] })";

const char* kStore = R"({ "scene": "MainMenu", "objects": [
  { "name": "Wrapper", "components": [ { "type": "MobAdsNetwork" } ] },
  { "name": "Store", "components": [ { "type": "StoreManager" } ] } ] })";

// The services the runtime asks besides the preference store; a base of AdWorld, so they are made
// before its runtime and torn down after it.
struct AdServices {
    HeadlessAppServices app;
    Settings settings;
    SimulatedAdNetwork network;
};

// One run of the game on the simulated network. The class-wide ad state of an earlier run is cleared first.
struct AdWorld : AdServices, test::LiveGame {
    AdWorld() {
        MobAdsNetwork::bannerView.reset();
        MobAdsNetwork::interstitial.reset();
        MobAdsNetwork::rewardedAd.reset();
        RewardedVideo::resetRun();
        network.setClock([this] { return live.runtime.clock().realTime(); });
        app.setReachabilitySource([this] { return network.online(); });
        live.runtime.setApp(&app);
        live.runtime.setSettings(&settings);
        live.runtime.setAdNetwork(&network);
    }
    // The file is named after the scene it holds, as the loader wants.
    void start(const std::string& scene) {
        const size_t from = scene.find("\"scene\": \"") + 10;
        loadScene(scene, scene.substr(from, scene.find('"', from) - from) + ".json");
    }
    void frames(int n) { live.frames(n); }
    void seconds(double s) { live.frames(static_cast<int>(std::ceil(s * 60 - 1e-9))); }
    // Initialised, with every first load answered.
    void ready(const char* scene) {
        start(scene);
        frames(1);
        MobAdsNetwork::instance->InitializeAds();
        seconds(1);
        ASSERT_TRUE(MobAdsNetwork::instance->initialized);
    }
    MobAdsNetwork& wrapper() { return *MobAdsNetwork::instance; }
    std::vector<std::string> units(AdKind kind) const {
        std::vector<std::string> out;
        for (const AdLoadRecord& r : network.requests())
            if (r.kind == kind) out.push_back(r.unit);
        return out;
    }
};

// Counts how often a requester's callbacks ran.
struct Requester {
    int successes = 0, failures = 0;
    MobAdsNetwork::Action success() {
        return [this] { ++successes; };
    }
    MobAdsNetwork::Action failure() {
        return [this] { ++failures; };
    }
};

TEST(AdWrapper, TheRecordedConsentDecidesRequestsAndTheMediationFlag) {
    struct Case {
        std::optional<int32_t> stored;
        bool nonPersonalised;
        std::optional<bool> mediation;
    };
    const Case cases[] = {{std::nullopt, true, std::nullopt}, {0, true, false}, {1, false, true}, {7, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        AdWorld w;
        if (c.stored) w.prefs.setInt(keys::ConsentSet, *c.stored);
        w.ready(kWrapperOnly);
        EXPECT_EQ(w.network.mediationConsent(), c.mediation);
        ASSERT_EQ(w.network.requests().size(), 3u);  // interstitial, banner, rewarded
        for (const AdLoadRecord& r : w.network.requests()) {
            EXPECT_EQ(r.request.keywords, std::vector<std::string>{"game"});
            EXPECT_EQ(r.request.extras.count("npa") == 1, c.nonPersonalised);
            if (c.nonPersonalised) {
                EXPECT_EQ(r.request.extras.at("npa"), "1");
            }
        }
        EXPECT_TRUE(w.network.pauseInBackground());
    }
}

TEST(AdWrapper, ShowsBeforeInitialisationDoNothingThenOrLater) {
    AdWorld w;
    w.start(kWrapperOnly);
    w.frames(1);
    w.wrapper().showBanner();
    w.wrapper().ShowInterstitial();
    w.wrapper().HideBanner();
    EXPECT_EQ(w.network.loads(), 0);
    EXPECT_EQ(w.wrapper().interstitialCounter, -1);
    w.wrapper().InitializeAds();
    EXPECT_FALSE(w.wrapper().initialized);  // the completion comes later, never inside the call
    w.seconds(2);
    EXPECT_TRUE(w.wrapper().initialized);
    EXPECT_EQ(w.wrapper().interstitialCounter, 0);
    EXPECT_EQ(w.network.loads(), 3);
    EXPECT_FALSE(w.network.bannerVisible());
    EXPECT_EQ(w.network.interstitialsShown(), 0);
    w.wrapper().showBanner();
    EXPECT_TRUE(w.network.bannerVisible());
    w.wrapper().InitializeAds();  // initialised for good: nothing more
    w.frames(2);
    EXPECT_EQ(w.network.initializations(), 1);
}

TEST(AdWrapper, InterstitialUnitsAreUsedInTurnAfterEveryFailureAndClose) {
    AdWorld w;
    w.network.setFill(false);
    w.start(kWrapperOnly);
    w.frames(1);
    w.wrapper().InitializeAds();
    w.seconds(2.2);  // the first load and three failures of half a second each, then the fifth asked
    std::vector<std::string> seen = w.units(AdKind::Interstitial);
    ASSERT_GE(seen.size(), 5u);
    seen.resize(5);
    EXPECT_EQ(seen, (std::vector<std::string>{"unit-a", "unit-b", "unit-c", "unit-a", "unit-b"}));
    EXPECT_TRUE(w.logged("HandleInterstitialFailedToLoad event received with message: "));

    // A close moves on as a failure does; a counter a script set to the largest integer starts over.
    w.network.setFill(true);
    w.seconds(1);
    ASSERT_TRUE(MobAdsNetwork::interstitial->isLoaded());
    const int32_t before = w.wrapper().interstitialCounter;
    w.wrapper().ShowInterstitial();
    w.network.closeShowing();
    w.frames(1);
    EXPECT_EQ(w.wrapper().interstitialCounter, (before + 1) % 3);
    w.wrapper().interstitialCounter = INT32_MAX;
    w.wrapper().LoadInterstitial();
    EXPECT_EQ(w.wrapper().interstitialCounter, 0);
    EXPECT_EQ(w.units(AdKind::Interstitial).back(), "unit-a");

    // Both forms are reachable by name, told apart by their arguments: a unit, or the next in turn.
    ASSERT_TRUE(callOperation(w.wrapper(), "LoadInterstitial", {OpArg{int32_t{2}}}));
    EXPECT_EQ(w.units(AdKind::Interstitial).back(), "unit-c");
    EXPECT_EQ(w.wrapper().interstitialCounter, 0);
    ASSERT_TRUE(callOperation(w.wrapper(), "LoadInterstitial", {}));
    EXPECT_EQ(w.units(AdKind::Interstitial).back(), "unit-b");
}

TEST(AdWrapper, AnEmptyUnitListTurnsInterstitialsOffWithOneLine) {
    AdWorld w;
    w.start(R"({ "scene": "AdsTest", "objects": [ { "name": "Wrapper", "components": [
        { "type": "MobAdsNetwork", "fields": { "InterstitialIds": [] } } ] } ] })");
    w.frames(1);
    w.wrapper().InitializeAds();
    w.seconds(1);
    EXPECT_TRUE(w.wrapper().initialized);
    EXPECT_TRUE(w.units(AdKind::Interstitial).empty());
    EXPECT_EQ(w.network.loads(), 2);  // the banner and the rewarded video still load
    w.wrapper().ShowInterstitial();
    w.wrapper().LoadInterstitial();
    w.wrapper().LoadInterstitial(5);
    EXPECT_EQ(w.network.interstitialsShown(), 0);
    const std::vector<std::string> errors = w.errors();
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string& e) { return e.find("no interstitial units are set") != std::string::npos; }),
              1);
}

TEST(AdWrapper, ARewardedRequestGoesWhereThePlayerIs) {
    {
        SCOPED_TRACE("in the store the video starts at once");
        AdWorld w;
        w.ready(kStore);
        Requester r;
        w.wrapper().ShowRewardedAd(r.success(), r.failure());
        EXPECT_EQ(w.network.rewardedsShown(), 1);
        EXPECT_TRUE(w.logged("Showing Reward After"));
        w.network.rewardShowing();
        w.network.deliverEvents();
        EXPECT_EQ(r.successes, 1);
        EXPECT_EQ(r.failures, 0);
        w.seconds(1);
        EXPECT_TRUE(MobAdsNetwork::rewardedAd->isLoaded());  // a fresh one after the close
    }
    {
        SCOPED_TRACE("in a level only the offer opens");
        AdWorld w;
        w.ready(kLevel);
        Requester r;
        w.wrapper().ShowRewardedAd(r.success(), r.failure());
        EXPECT_TRUE(AdsManager::instance->UnlockLevelPopup->activeSelf());
        EXPECT_EQ(w.network.rewardedsShown(), 0);
    }
    {
        SCOPED_TRACE("with nothing loaded the failure comes at once");
        AdWorld w;
        w.network.setFill(false);
        w.ready(kLevel);
        Requester r;
        w.wrapper().ShowRewardedAd(r.success(), r.failure());
        EXPECT_EQ(r.failures, 1);
        EXPECT_FALSE(AdsManager::instance->UnlockLevelPopup->activeSelf());
        EXPECT_TRUE(w.logged("Rewarded ad is not ready yet"));
    }
    {
        SCOPED_TRACE("with neither a level nor the store nothing is shown");
        AdWorld w;
        w.ready(kMenu);
        Requester r;
        w.wrapper().ShowRewardedAd(r.success(), r.failure());
        EXPECT_EQ(w.network.rewardedsShown(), 0);
        EXPECT_FALSE(AdsManager::instance->UnlockLevelPopup->activeSelf());
        EXPECT_EQ(r.successes + r.failures, 0);
    }
}

TEST(AdWrapper, OnlyTheLatestRequesterHearsAndALateRewardReachesNobody) {
    AdWorld w;
    w.ready(kStore);
    Requester first, second;
    w.wrapper().ShowRewardedAd(first.success(), first.failure());
    w.wrapper().ShowRewardedAd(second.success(), second.failure());  // the same ad is still showing
    w.network.rewardShowing();
    w.network.deliverEvents();
    EXPECT_EQ(first.successes + first.failures, 0);
    EXPECT_EQ(second.successes, 1);

    // Closed without the reward: nobody hears; a reward reported after the close finds no handler.
    w.seconds(1);
    Requester third;
    w.wrapper().ShowRewardedAd(third.success(), third.failure());
    w.network.closeShowing();
    w.network.deliverEvents();
    w.network.rewardAfterClose();
    w.network.deliverEvents();
    EXPECT_EQ(third.successes + third.failures, 0);
}

TEST(AdWrapper, AFailedShowReachesTheFailureAndLoadsAFreshVideo) {
    AdWorld w;
    w.ready(kStore);
    Requester r;
    const int loads = w.network.loads();
    w.network.failNextShow();
    w.wrapper().ShowRewardedAd(r.success(), r.failure());
    w.frames(1);
    EXPECT_EQ(r.failures, 1);
    EXPECT_EQ(r.successes, 0);
    EXPECT_EQ(w.network.loads(), loads + 1);
    EXPECT_TRUE(w.logged("RewardedAdFailedToShow event received with message: "));
}

TEST(AdWrapper, StartNamesThePackageAndRateUsOpensItsStorePage) {
    {
        AdWorld w;
        w.start(R"({ "scene": "AdsTest", "objects": [ { "name": "Wrapper", "components": [
            { "type": "MobAdsNetwork", "fields": { "PackageName": "com.example.trucks" } } ] } ] })");
        w.frames(1);
        EXPECT_TRUE(w.logged("Package Name IS :com.example.trucks"));
        w.wrapper().RateUs();
        ASSERT_EQ(w.app.openedUrls().size(), 1u);
        EXPECT_EQ(w.app.openedUrls()[0], w.settings.storePagePrefix + "com.example.trucks");
    }
    AdWorld unnamed;  // one run at a time: the first run's wrapper would make this one a copy
    unnamed.start(R"({ "scene": "AdsTest", "objects": [ { "name": "Wrapper", "components": [
        { "type": "MobAdsNetwork", "fields": { "PackageName": "" } } ] } ] })");
    unnamed.frames(1);
    EXPECT_EQ(test::errorsSince(unnamed.logStart), std::vector<std::string>{"Enter a valid package name in inspector view!"});
}

TEST(AdPlacements, TheFirstWrapperAndPlacementsStayAndTheirCopiesLeave) {
    AdWorld w;
    w.start(kMenu);
    w.frames(1);
    MobAdsNetwork* wrapper = MobAdsNetwork::instance.get();
    AdsManager* placements = AdsManager::instance.get();
    w.start(kMenu);
    // The wrapper's copy went at once; the placements' copy goes at the end of its first frame,
    // without starting.
    int wrappers = 0;
    w.live.runtime.forEachObject([&](SceneObject& o) { wrappers += o.getComponent<MobAdsNetwork>() != nullptr; });
    EXPECT_EQ(wrappers, 1);
    w.frames(1);
    int placementCopies = 0;
    w.live.runtime.forEachObject([&](SceneObject& o) { placementCopies += o.getComponent<AdsManager>() != nullptr; });
    EXPECT_EQ(placementCopies, 1);
    EXPECT_EQ(MobAdsNetwork::instance.get(), wrapper);
    EXPECT_EQ(AdsManager::instance.get(), placements);
    EXPECT_TRUE(AdsManager::instance->UnlockLevelPopup);  // its panels travel with it
    EXPECT_EQ(w.network.initializations(), 1);
}

TEST(AdPlacements, NothingIsWrittenToTheConsentKey) {
    for (std::optional<int32_t> stored : {std::optional<int32_t>{}, std::optional<int32_t>{0}}) {
        AdWorld w;
        if (stored) w.prefs.setInt(keys::ConsentSet, *stored);
        w.start(kMenu);
        w.seconds(1);
        EXPECT_TRUE(MobAdsNetwork::instance->initialized);  // the placements start the ads
        EXPECT_EQ(w.prefs.hasKey(keys::ConsentSet), stored.has_value());
        if (stored) {
            EXPECT_EQ(w.prefs.getInt(keys::ConsentSet), *stored);
        }
    }
}

TEST(AdPlacements, TheRewardAndTheClaimNeedALevelBeingPlayed) {
    {
        AdWorld w;
        w.ready(kMenu);
        AdsManager& a = *AdsManager::instance;
        a.ShowRewardedAd();
        EXPECT_FALSE(a.OnFailReward);  // no level: the reward would grant nothing
        a.OnFailReward = true;
        a.RewardSuccessfull();
        EXPECT_FALSE(a.YourRewardIsHere->activeSelf());
        a.YourRewardIsHere->setActive(true);
        a.Claim();
        EXPECT_FALSE(a.YourRewardIsHere->activeSelf());  // no level to skip: the panel only closes
    }
    AdWorld level;
    level.network.setFill(false);
    level.ready(kLevel);
    AdsManager::instance->ShowRewardedAd();
    EXPECT_TRUE(AdsManager::instance->OnFailReward);  // set even with no video to show
    EXPECT_FALSE(AdsManager::instance->UnlockLevelPopup->activeSelf());
}

const char* kTwoVideos = R"({ "scene": "AdsTest", "objects": [
  { "name": "First", "components": [ { "type": "RewardedVideo", "fields": { "activeScene": "Gameplay" } } ] },
  { "name": "Second", "components": [ { "type": "RewardedVideo", "fields": { "activeScene": "Selection" } } ] } ] })";

TEST(StandAloneVideo, TheFirstCopyLoadsTheRunsOneAdASecondAfterItStarts) {
    {
        AdWorld w;
        w.start(kTwoVideos);
        w.frames(1);
        auto& second = *w.live.runtime.find("Second")->getComponent<RewardedVideo>();
        second.ShowRewardedAd();
        EXPECT_TRUE(w.logged("Rewarded ad is not ready yet"));
        w.seconds(0.9);
        EXPECT_EQ(w.network.loads(), 0);
        w.seconds(0.7);
        ASSERT_EQ(w.units(AdKind::Rewarded), std::vector<std::string>{w.settings.rewardedId});
        EXPECT_TRUE(w.network.requests()[0].request.extras.empty());  // never the non-personalised extra
        second.ShowRewardedAd();
        EXPECT_EQ(w.network.rewardedsShown(), 1);
        w.network.rewardShowing();
        w.network.deliverEvents();
        EXPECT_TRUE(w.logged("onSuccess: GP"));  // the first copy's line, whoever showed it
        w.seconds(2);
        EXPECT_EQ(w.network.loads(), 1);  // nothing loads a second ad
    }
    // The first copy gone before its second is up: no copy loads anything for the rest of the run.
    AdWorld early;
    early.start(kTwoVideos);
    early.frames(1);
    early.live.runtime.destroy(*early.live.runtime.find("First"));
    early.seconds(3);
    early.start(kTwoVideos);
    early.seconds(3);
    EXPECT_EQ(early.network.loads(), 0);
}

}  // namespace
}  // namespace th

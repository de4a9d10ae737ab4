/*
 * Runs the banner, the interstitial and the rewarded ad through create, attach handlers, load and
 * show. InitializeAds starts this, retrying while the device is offline; initializationComplete
 * makes the first loads and sets initialized, which opens the banner and interstitial calls.
 * Events come back through handler(). The interstitial and the rewarded ad are replaced after they
 * close or fail, while the banner's events are only logged. A rewarded request stores two
 * callbacks that the ad's events run later. The ads are static but their handlers belong to one
 * object, so handlers are detached before an ad is replaced or the wrapper goes.
 */
#include "ads/mob_ads_network.h"

#include "ads/ads_manager.h"
#include "garage/store_manager.h"
#include "levelplay/game_manager.h"
#include "levelplay/saved_keys.h"
#include "platform/core/guard.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/scene_files/settings.h"
#include "platform/services/app_services.h"
#include "platform/services/preference_store.h"

namespace th {

namespace {
// Falls back to default settings when no runtime, or one without settings, is present, so the
// constructor can run in either case. The fallback is static because a reference to it is
// returned.
const Settings& gameSettings() {
    static const Settings defaults;
    return Runtime::exists() && Runtime::current().hasSettings() ? Runtime::current().settings() : defaults;
}
}  // namespace

// Takes copies, so a field changed afterwards on this component leaves the settings as they were.
MobAdsNetwork::MobAdsNetwork() {
    const Settings& s = gameSettings();
    BannerID = s.bannerId;
    RewardedVideoId = s.rewardedId;
    PackageName = s.packageName;
    InterstitialIds = s.interstitialIds;
}

// ----- creation and start -----

void MobAdsNetwork::onCreate() {
    // A second wrapper, such as one in a scene loaded again, removes its own object and leaves the
    // first in charge. duplicate_ is set before the destruction because onDestroy reads it.
    if (instance && instance.get() != this) {
        duplicate_ = true;
        runtime().destroyImmediate(object());
        return;
    }
    runtime().markSurvivor(object());
    instance = this;
}

void MobAdsNetwork::onStart() {
    // Only the wrapper's first start, before the ads are initialised, reports the package name;
    // nothing here starts the ads, which wait for a call to InitializeAds.
    if (duplicate_ || !instance || instance->initialized) return;
    if (PackageName.empty())
        logError("Enter a valid package name in inspector view!");
    else
        logInfo("Package Name IS :" + PackageName);
}

// The ads outlive their wrapper (the class holds them); a dead wrapper's handlers come off them.
void MobAdsNetwork::onDestroy() {
    // A duplicate returned from onCreate before attaching anything, and the shared ads belong to
    // the surviving wrapper.
    if (duplicate_) return;
    if (bannerView) {
        bannerView->onAdLoaded.detach(this);
        bannerView->onAdFailedToLoad.detach(this);
        bannerView->onAdOpening.detach(this);
        bannerView->onAdClosed.detach(this);
        bannerView->onAdLeavingApplication.detach(this);
    }
    detachInterstitialEvents();
    RemoveRewardedEvents();
}

// May return null, so callers check before use. The error is logged on the first miss only, since
// every load and consent call comes through here.
AdNetwork* MobAdsNetwork::network() {
    AdNetwork* ads = runtime().adNetwork();
    if (!ads && !toldNoNetwork_) {
        logError("MobAdsNetwork: this run has no ad network; no ads are shown");
        toldNoNetwork_ = true;
    }
    return ads;
}

// Wraps a member function for the ad's events. It captures a Ref instead of this, so an event
// arriving after the wrapper has gone finds null and does nothing. The name is kept as a bare
// pointer and must outlive the handler; the callers pass string literals.
std::function<void()> MobAdsNetwork::handler(const char* name, void (MobAdsNetwork::*fn)()) {
    return [self = Ref<MobAdsNetwork>(this), name, fn] {
        if (MobAdsNetwork* w = self.get()) runGuarded(*w, name, [&] { (w->*fn)(); });
    };
}

// The same wrapping for events that carry an error message; the type of fn selects the overload.
std::function<void(const std::string&)> MobAdsNetwork::handler(const char* name,
                                                               void (MobAdsNetwork::*fn)(const std::string&)) {
    return [self = Ref<MobAdsNetwork>(this), name, fn](const std::string& message) {
        if (MobAdsNetwork* w = self.get()) runGuarded(*w, name, [&] { (w->*fn)(message); });
    };
}

// ----- initialisation -----

// Every call passes the recorded consent on first: a new player answers after the ads have started,
// and the answer must reach the mediated network then, not only on the next run.
void MobAdsNetwork::InitializeAds() {
    passConsent();
    // Once initialised, a repeated call has only the consent to pass on.
    if (initialized) return;
    AdNetwork* ads = network();
    if (!ads) return;
    if (runtime().app().networkReachable()) {
        ads->initialize([self = Ref<MobAdsNetwork>(this)](const AdInitStatus&) {
            if (MobAdsNetwork* w = self.get()) runGuarded(*w, "initialisation complete", [w] { w->initializationComplete(); });
        });
        ads->setPauseInBackground(true);
        return;
    }
    // Offline: the routine waits and calls InitializeAds again, which comes back here for as long
    // as the device stays offline.
    startRoutine(InitializeWithTimeDelay());
}

// Every completion the network reports runs in full: calls made while it was still initialising
// started initialisations of their own.
void MobAdsNetwork::initializationComplete() {
    // Loads unit 0 by number, and the counter is set to 0 below to match, so the next turn goes to
    // unit 1.
    LoadInterstitial(0);
    loadBanner();
    CreateAndLoadRewardedAd();
    interstitialCounter = 0;
    // Set after the three loads have been requested. Until then showBanner, HideBanner and
    // ShowInterstitial do nothing.
    initialized = true;
}

void MobAdsNetwork::passConsent() {
    PreferenceStore& prefs = runtime().prefs();
    // With no answer stored the mediated network is told nothing, neither yes nor no.
    if (!prefs.hasKey(keys::ConsentSet)) return;
    if (AdNetwork* ads = network()) ads->setMediationConsent(prefs.getInt(keys::ConsentSet) == 1);
}

// Real time: the retry runs on while the game is paused. At most one attempt waits at a time.
Routine MobAdsNetwork::InitializeWithTimeDelay() {
    // Another attempt is already waiting, so this one ends without trying. Offline calls at 0 and
    // 2 seconds lead to a single retry, at about 5 seconds.
    if (initializedCalled) {
        co_await realSeconds(0);
        co_return;
    }
    initializedCalled = true;
    co_await realSeconds(5);
    // Cleared before the retry: if the device is still offline, InitializeAds starts this routine
    // again, and a flag left set would end that new attempt at once.
    initializedCalled = false;
    InitializeAds();
}

// Personalised ads only with the player's recorded consent; anything else asks for non-personalised ads.
AdRequest MobAdsNetwork::CreateAdRequest() {
    const int32_t consent = runtime().prefs().getInt(keys::ConsentSet);
    AdRequestBuilder builder;
    builder.addKeyword("game");
    // Added for any value other than 1, so a stored 0 sends npa=1 and a stored 1 leaves it out.
    // The answer is read anew for each request, so a change takes effect from the next load.
    if (consent != 1) builder.addExtra("npa", "1");
    return builder.build();
}

// ----- banner -----

void MobAdsNetwork::loadBanner() {
    AdNetwork* ads = network();
    if (!ads) return;
    // A reload destroys the old banner before the shared pointer is overwritten, as nothing here
    // could reach it afterwards.
    if (bannerView) bannerView->destroy();
    bannerView = ads->createBanner(BannerID, AdSize::SmartBanner, AdPosition::Top);
    // Handlers go on before loadAd, so that no result of the load can arrive unheard. They are
    // attached under this wrapper's address, the key onDestroy uses to take them off.
    bannerView->onAdLoaded.attach(this, handler("HandleAdLoaded", &MobAdsNetwork::HandleAdLoaded));
    bannerView->onAdFailedToLoad.attach(this, handler("HandleAdFailedToLoad", &MobAdsNetwork::HandleAdFailedToLoad));
    bannerView->onAdOpening.attach(this, handler("HandleAdOpened", &MobAdsNetwork::HandleAdOpened));
    bannerView->onAdClosed.attach(this, handler("HandleAdClosed", &MobAdsNetwork::HandleAdClosed));
    bannerView->onAdLeavingApplication.attach(this,
                                              handler("HandleAdLeftApplication", &MobAdsNetwork::HandleAdLeftApplication));
    bannerView->loadAd(CreateAdRequest());
}

void MobAdsNetwork::showBanner() {
    if (initialized && bannerView) bannerView->show();
}

void MobAdsNetwork::HideBanner() {
    if (initialized && bannerView) bannerView->hide();
}

// ----- interstitials, used in turn -----

void MobAdsNetwork::LoadInterstitial(int32_t id) {
    // With no unit there is nothing to turn to: interstitials stay off instead of looping for ever.
    if (InterstitialIds.empty()) {
        if (!toldNoInterstitialUnits_) logError("MobAdsNetwork: no interstitial units are set; no interstitials are shown");
        toldNoInterstitialUnits_ = true;
        return;
    }
    // An id outside the list falls back to the next unit in turn: with three units and the counter
    // at 0, an id of 7 loads unit 1. The turn always yields a valid index, so the two overloads
    // cannot call each other endlessly. A valid id leaves the counter alone, and the next turn
    // goes on from the old position.
    if (id < 0 || static_cast<size_t>(id) >= InterstitialIds.size()) {
        LoadInterstitial();
        return;
    }
    AdNetwork* ads = network();
    if (!ads) return;
    // The close and failure handlers have already detached their events by now, so destroying the
    // ad cannot set off another load through them.
    if (interstitial) interstitial->destroy();
    interstitial = ads->createInterstitial(InterstitialIds[static_cast<size_t>(id)]);
    interstitial->onAdLoaded.attach(this, handler("HandleInterstitialLoaded", &MobAdsNetwork::HandleInterstitialLoaded));
    interstitial->onAdFailedToLoad.attach(
        this, handler("HandleInterstitialFailedToLoad", &MobAdsNetwork::HandleInterstitialFailedToLoad));
    interstitial->onAdOpening.attach(this, handler("HandleInterstitialOpened", &MobAdsNetwork::HandleInterstitialOpened));
    interstitial->onAdClosed.attach(this, handler("HandleInterstitialClosed", &MobAdsNetwork::HandleInterstitialClosed));
    interstitial->onAdLeavingApplication.attach(
        this, handler("HandleInterstitialLeftApplication", &MobAdsNetwork::HandleInterstitialLeftApplication));
    interstitial->loadAd(CreateAdRequest());
}

// The next unit, back to the first after the last. Written without the increment overflowing for a
// counter a script has set to the largest integer.
void MobAdsNetwork::LoadInterstitial() {
    // Handed to the other overload for its one-time error; the counter stays as it is.
    if (InterstitialIds.empty()) {
        LoadInterstitial(0);
        return;
    }
    // With three units, a counter of 0 gives 1, and 2 gives 3, which wraps to 0. The starting -1
    // gives 0, and a value below -1 stays negative and also becomes 0. The largest 32-bit integer
    // gives 2147483648, which fits in 64 bits and wraps to 0.
    const int64_t next = static_cast<int64_t>(interstitialCounter) + 1;
    interstitialCounter = next < 0 || next >= static_cast<int64_t>(InterstitialIds.size()) ? 0 : static_cast<int32_t>(next);
    LoadInterstitial(interstitialCounter);
}

void MobAdsNetwork::ShowInterstitial() {
    // When no ad is ready the request is dropped, not queued; the caller hears nothing.
    if (initialized && interstitial && interstitial->isLoaded()) interstitial->show();
}

// Removes only what was attached under this wrapper's address. It runs before a replacement is
// loaded, so late events of the old ad cannot start a second one.
void MobAdsNetwork::detachInterstitialEvents() {
    if (!interstitial) return;
    interstitial->onAdLoaded.detach(this);
    interstitial->onAdFailedToLoad.detach(this);
    interstitial->onAdOpening.detach(this);
    interstitial->onAdClosed.detach(this);
    interstitial->onAdLeavingApplication.detach(this);
}

// ----- the rewarded video -----

// The previous ad is dropped, not destroyed: a video still on screen finishes.
void MobAdsNetwork::CreateAndLoadRewardedAd() {
    AdNetwork* ads = network();
    if (!ads) return;
    // Overwriting the shared pointer releases only this class's hold on the old ad. The handlers
    // that lead here detach themselves from it first.
    rewardedAd = ads->createRewarded(RewardedVideoId);
    rewardedAd->onAdLoaded.attach(this, handler("HandleRewardedAdLoaded", &MobAdsNetwork::HandleRewardedAdLoaded));
    rewardedAd->onAdFailedToLoad.attach(this,
                                        handler("HandleRewardedAdFailedToLoad", &MobAdsNetwork::HandleRewardedAdFailedToLoad));
    rewardedAd->onAdOpening.attach(this, handler("HandleRewardedAdOpening", &MobAdsNetwork::HandleRewardedAdOpening));
    rewardedAd->onAdFailedToShow.attach(this,
                                        handler("HandleRewardedAdFailedToShow", &MobAdsNetwork::HandleRewardedAdFailedToShow));
    // The event passes an AdReward, which a handler without arguments cannot take, so a small
    // lambda drops it and keeps the liveness check of handler().
    auto earned = handler("OnSuccess", &MobAdsNetwork::OnSuccess);
    rewardedAd->onUserEarnedReward.attach(this, [earned](const AdReward&) { earned(); });
    rewardedAd->onAdClosed.attach(this, handler("HandleRewardedAdClosed", &MobAdsNetwork::HandleRewardedAdClosed));
    rewardedAd->loadAd(CreateAdRequest());
}

// In a level the video waits for the player's answer on the offer popup; in the store it starts at once.
void MobAdsNetwork::ShowRewardedAd(Action Success, Action Fail) {
    // Stored before the readiness check, so that a failure right below reaches this requester and
    // not the previous one.
    successAction = std::move(Success);
    failAction = std::move(Fail);
    if (!rewardedAd || !rewardedAd->isLoaded()) {
        // Runs inside the call: the requester's failure callback has finished before
        // ShowRewardedAd returns.
        if (failAction) failAction();
        logInfo("Rewarded ad is not ready yet");
        return;
    }
    // Only opens the offer; the video starts when AdsManager::RewardedVideo calls
    // ShowRewardedVideo. The callbacks stay stored in the meantime.
    if (gameManager::instance && AdsManager::instance) AdsManager::instance->UnlockLevelPopup->setActive(true);
    if (StoreManager::instance) ShowRewardedVideo();
}

// Shows the current ad without touching the callbacks, so the outcome goes to whoever last called
// ShowRewardedAd.
void MobAdsNetwork::ShowRewardedVideo() {
    logInfo("Showing Reward before");
    if (rewardedAd) rewardedAd->show();
    logInfo("Showing Reward After");
}

// Takes off all six handlers, the reward's included, so an ad that has been replaced can neither
// grant a reward nor start another load.
void MobAdsNetwork::RemoveRewardedEvents() {
    if (!rewardedAd) return;
    rewardedAd->onAdLoaded.detach(this);
    rewardedAd->onAdFailedToLoad.detach(this);
    rewardedAd->onAdOpening.detach(this);
    rewardedAd->onAdFailedToShow.detach(this);
    rewardedAd->onUserEarnedReward.detach(this);
    rewardedAd->onAdClosed.detach(this);
}

// The address is the settings' prefix followed by this component's PackageName, so a scene that
// sets its own package changes the page opened.
void MobAdsNetwork::RateUs() { runtime().app().openUrl(runtime().settings().storePagePrefix + PackageName); }

// ----- event handlers -----

void MobAdsNetwork::HandleAdLoaded() { logInfo("HandleAdLoaded event received"); }
void MobAdsNetwork::HandleAdFailedToLoad(const std::string& message) {
    logInfo("HandleFailedToReceiveAd event received with message: " + message);
}
void MobAdsNetwork::HandleAdOpened() { logInfo("HandleAdOpened event received"); }
void MobAdsNetwork::HandleAdClosed() { logInfo("HandleAdClosed event received"); }
void MobAdsNetwork::HandleAdLeftApplication() { logInfo("HandleAdLeftApplication event received"); }

void MobAdsNetwork::HandleInterstitialLoaded() { logInfo("HandleInterstitialLoaded event received"); }
void MobAdsNetwork::HandleInterstitialFailedToLoad(const std::string& message) {
    logInfo("HandleInterstitialFailedToLoad event received with message: " + message);
    // Detach first, then move on: a failure of unit 1 out of three leads to unit 2, not to another
    // try of unit 1.
    detachInterstitialEvents();
    LoadInterstitial();
}
void MobAdsNetwork::HandleInterstitialOpened() { logInfo("HandleInterstitialOpened event received"); }
void MobAdsNetwork::HandleInterstitialClosed() {
    logInfo("HandleInterstitialClosed event received");
    // A closed interstitial is used up, so the next unit is loaded now to be ready for the next
    // placement.
    detachInterstitialEvents();
    LoadInterstitial();
}
void MobAdsNetwork::HandleInterstitialLeftApplication() { logInfo("HandleInterstitialLeftApplication event received"); }

void MobAdsNetwork::HandleRewardedAdLoaded() { logInfo("RewardedAdLoaded event received"); }
void MobAdsNetwork::HandleRewardedAdFailedToLoad(const std::string& message) {
    RemoveRewardedEvents();
    CreateAndLoadRewardedAd();
    logInfo("RewardedAdFailedToLoad event received with message: " + message);
}
void MobAdsNetwork::HandleRewardedAdOpening() { logInfo("RewardedAdOpening event received"); }
void MobAdsNetwork::HandleRewardedAdFailedToShow(const std::string& message) {
    RemoveRewardedEvents();
    // The requester hears of the failure before the replacement is requested. The stored callbacks
    // are not cleared; they stay until the next ShowRewardedAd.
    if (failAction) failAction();
    CreateAndLoadRewardedAd();
    logInfo("RewardedAdFailedToShow event received with message: " + message);
}
// Runs when the reward is earned, which is separate from the close: the callback acts here, and
// the next ad is loaded only in HandleRewardedAdClosed.
void MobAdsNetwork::OnSuccess() {
    if (successAction) successAction();
}
void MobAdsNetwork::HandleRewardedAdClosed() {
    // This also removes the reward handler, so a reward counts only if it is reported before the
    // close.
    RemoveRewardedEvents();
    CreateAndLoadRewardedAd();
    logInfo("RewardedAdClosed event received");
}

void MobAdsNetwork::registerType() {
    using W = MobAdsNetwork;
    // LoadInterstitial is overloaded, so its address alone is ambiguous; these typed pointers pick
    // one version each, and both are registered under the same name.
    void (W::*loadUnit)(int32_t) = &W::LoadInterstitial;
    void (W::*loadNext)() = &W::LoadInterstitial;
    registerComponent<W>("MobAdsNetwork")
        .field("BannerID", &W::BannerID)
        .field("RewardedVideoId", &W::RewardedVideoId)
        .field("PackageName", &W::PackageName)
        .field("InterstitialIds", &W::InterstitialIds)
        .field("interstitialCounter", &W::interstitialCounter)
        .field("initialized", &W::initialized)
        .field("initializedCalled", &W::initializedCalled)
        .staticField("instance", &W::instance)
        .op("InitializeAds", &W::InitializeAds)
        .op("InitializeWithTimeDelay", &W::InitializeWithTimeDelay)
        .op("loadBanner", &W::loadBanner)
        .op("showBanner", &W::showBanner)
        .op("HideBanner", &W::HideBanner)
        .op("LoadInterstitial", loadUnit)
        .op("LoadInterstitial", loadNext)
        .op("ShowInterstitial", &W::ShowInterstitial)
        .op("CreateAndLoadRewardedAd", &W::CreateAndLoadRewardedAd)
        .op("ShowRewardedVideo", &W::ShowRewardedVideo)
        .op("RemoveRewardedEvents", &W::RemoveRewardedEvents)
        .op("RateUs", &W::RateUs)
        .op("HandleAdLoaded", &W::HandleAdLoaded)
        .op("HandleAdFailedToLoad", &W::HandleAdFailedToLoad)
        .op("HandleAdOpened", &W::HandleAdOpened)
        .op("HandleAdClosed", &W::HandleAdClosed)
        .op("HandleAdLeftApplication", &W::HandleAdLeftApplication)
        .op("HandleInterstitialLoaded", &W::HandleInterstitialLoaded)
        .op("HandleInterstitialFailedToLoad", &W::HandleInterstitialFailedToLoad)
        .op("HandleInterstitialOpened", &W::HandleInterstitialOpened)
        .op("HandleInterstitialClosed", &W::HandleInterstitialClosed)
        .op("HandleInterstitialLeftApplication", &W::HandleInterstitialLeftApplication)
        .op("HandleRewardedAdLoaded", &W::HandleRewardedAdLoaded)
        .op("HandleRewardedAdFailedToLoad", &W::HandleRewardedAdFailedToLoad)
        .op("HandleRewardedAdOpening", &W::HandleRewardedAdOpening)
        .op("HandleRewardedAdFailedToShow", &W::HandleRewardedAdFailedToShow)
        .op("OnSuccess", &W::OnSuccess)
        .op("HandleRewardedAdClosed", &W::HandleRewardedAdClosed);
}

}  // namespace th

/*
 * Runs one rewarded video through static state that the copies share. The first onStart picks the
 * unit and schedules CreateAndLoadRewardedAd by name; that call makes the ad, attaches the
 * handlers and starts the load, and ShowRewardedAd on whichever copy plays it once it is loaded.
 * The ad's events and the public Handle methods end in the same logging helpers, so both write the
 * same lines.
 */
#include "ads/rewarded_video.h"

#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/scene_files/settings.h"

namespace th {

namespace {
using Shown = RewardedVideo::ActiveScene;

// The lines only log, so they run whether or not the copy that loaded the ad is still there; its
// scene choice was taken when it loaded.
void loaded() { logInfo("RewardedAdLoaded event received"); }
void failedToLoad(const std::string& m) { logInfo("RewardedAdFailedToLoad event received with message: " + m); }
void opening() { logInfo("RewardedAdOpening event received"); }
void failedToShow(const std::string& m) { logInfo("RewardedAdFailedToShow event received with message: " + m); }
void closed() { logInfo("RewardedAdClosed event received"); }
void success(Shown scene) {
    switch (scene) {
        case Shown::MainMenu: logInfo("onSuccess: MM"); break;
        case Shown::Selection: logInfo("onSuccess: SS"); break;
        case Shown::Level: logInfo("onSuccess: LS"); break;
        case Shown::Gameplay: logInfo("onSuccess: GP"); break;
        default: break;  // any other value logs nothing
    }
}
}  // namespace

// Statics outlive a run within one process. Were FirstTimeFlag left set, onStart of the next run
// would return at once and no ad would be scheduled.
void RewardedVideo::resetRun() {
    FirstTimeFlag = false;
    NetworkRewardedVideoID.clear();
    RewardedInterstitialFinal.clear();
    adUnitId.clear();
    rewardedAd.reset();
}

void RewardedVideo::onStart() {
    if (FirstTimeFlag) return;
    // Set before the ad exists, so a copy that starts during the one-second wait does not schedule
    // a second load.
    FirstTimeFlag = true;
    if (NetworkRewardedVideoID.empty()) NetworkRewardedVideoID = runtime().settings().rewardedId;
    RewardedInterstitialFinal = NetworkRewardedVideoID;
    invoke("CreateAndLoadRewardedAd", 1);
}

// Asks for the ad with the keyword only: never the non-personalised extra, whatever was answered.
void RewardedVideo::CreateAndLoadRewardedAd() {
    AdNetwork* ads = runtime().adNetwork();
    if (!ads) {
        logError("RewardedVideo: this run has no ad network; no video is loaded");
        return;
    }
    adUnitId = RewardedInterstitialFinal;
    rewardedAd = ads->createRewarded(adUnitId);
    // Held by value in the reward handler, which therefore needs nothing from the component:
    // loaded with Level, it logs LS even if activeScene is later set to Gameplay.
    const Shown scene = activeScene;
    // Handlers go on before loadAd so that no event of the load can come before its listener.
    rewardedAd->onAdLoaded.attach(this, [] { loaded(); });
    rewardedAd->onAdFailedToLoad.attach(this, [](const std::string& m) { failedToLoad(m); });
    rewardedAd->onAdOpening.attach(this, [] { opening(); });
    rewardedAd->onAdFailedToShow.attach(this, [](const std::string& m) { failedToShow(m); });
    rewardedAd->onUserEarnedReward.attach(this, [scene](const AdReward&) { success(scene); });
    rewardedAd->onAdClosed.attach(this, [] { closed(); });
    rewardedAd->loadAd(AdRequestBuilder().addKeyword("game").build());
}

void RewardedVideo::ShowRewardedAd() {
    // The pointer is null until the delayed load has run, so it is tested first. An early request
    // is not remembered; the caller has to ask again.
    if (rewardedAd && rewardedAd->isLoaded())
        rewardedAd->show();
    else
        logInfo("Rewarded ad is not ready yet");
}

void RewardedVideo::HandleRewardedAdLoaded() { loaded(); }
void RewardedVideo::HandleRewardedAdFailedToLoad(const std::string& message) { failedToLoad(message); }
void RewardedVideo::HandleRewardedAdOpening() { opening(); }
void RewardedVideo::HandleRewardedAdFailedToShow(const std::string& message) { failedToShow(message); }
void RewardedVideo::HandleRewardedAdClosed() { closed(); }
void RewardedVideo::OnSuccess() { success(activeScene); }

void RewardedVideo::registerType() {
    using R = RewardedVideo;
    // These numbers repeat the enum's values in the header and have to change with them.
    registerEnum<R::ActiveScene>("ActiveScene", {{"MainMenu", 0}, {"Selection", 1}, {"Level", 2}, {"Gameplay", 3}});
    registerComponent<R>("RewardedVideo")
        .staticField("NetworkRewardedVideoID", &R::NetworkRewardedVideoID)
        .staticField("RewardedInterstitialFinal", &R::RewardedInterstitialFinal)
        .staticField("adUnitId", &R::adUnitId)
        .staticField("FirstTimeFlag", &R::FirstTimeFlag)
        .field("activeScene", &R::activeScene)
        .op("CreateAndLoadRewardedAd", &R::CreateAndLoadRewardedAd)
        .op("ShowRewardedAd", &R::ShowRewardedAd)
        .op("HandleRewardedAdLoaded", &R::HandleRewardedAdLoaded)
        .op("HandleRewardedAdFailedToLoad", &R::HandleRewardedAdFailedToLoad)
        .op("HandleRewardedAdOpening", &R::HandleRewardedAdOpening)
        .op("HandleRewardedAdFailedToShow", &R::HandleRewardedAdFailedToShow)
        .op("HandleRewardedAdClosed", &R::HandleRewardedAdClosed)
        .op("OnSuccess", &R::OnSuccess);
}

}  // namespace th

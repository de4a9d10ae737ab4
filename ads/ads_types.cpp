#include "ads/ads_types.h"

#include "ads/ad_location.h"
#include "ads/ads_calling_script.h"
#include "ads/ads_manager.h"
#include "ads/concent_and_policy.h"
#include "ads/mob_ads_network.h"
#include "ads/new_behaviour_script.h"
#include "ads/rewarded_video.h"
#include "platform/core/reflection.h"
#include "platform/ui/ui_text_label.h"

namespace th {

namespace {

void registerWrapper() {
    using W = MobAdsNetwork;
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

void registerPlacements() {
    using A = AdsManager;
    void (A::*showAd)(adLocation) = &A::showAd;
    registerComponent<A>("AdsManager")
        .staticField("instance", &A::instance)
        .field("OnFailReward", &A::OnFailReward)
        .field("UnlockLevelPopup", &A::UnlockLevelPopup)
        .field("YourRewardIsHere", &A::YourRewardIsHere)
        .field("IsOnce", &A::IsOnce)
        .op("showAd", showAd)
        .op("LoadingAds", &A::LoadingAds)
        .op("ShowRewardedAd", &A::ShowRewardedAd)
        .op("RewardedVideo", &A::RewardedVideo)
        .op("RewardedVideoCancel", &A::RewardedVideoCancel)
        .op("RewardSuccessfull", &A::RewardSuccessfull)
        .op("RewardFailed", &A::RewardFailed)
        .op("Claim", &A::Claim);
}

void registerSecondary() {
    registerComponent<ConcentAndPolicy>("ConcentAndPolicy")
        .field("consentPanel", &ConcentAndPolicy::consentPanel)
        .field("privacyPanel", &ConcentAndPolicy::privacyPanel)
        .op("Accept", &ConcentAndPolicy::Accept)
        .op("Decline", &ConcentAndPolicy::Decline)
        .op("ShowPrivacy", &ConcentAndPolicy::ShowPrivacy)
        .op("PrivacyOkay", &ConcentAndPolicy::PrivacyOkay);

    using R = RewardedVideo;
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

    using S = AdsCallingScript;
    registerComponent<S>("AdsCallingScript")
        .field("success", &S::success)
        .field("fails", &S::fails)
        .field("successCount", &S::successCount)
        .field("failCOunt", &S::failCOunt)
        .op("InitializeAds", &S::InitializeAds)
        .op("ShowIntersitial", &S::ShowIntersitial)
        .op("ShowBanner", &S::ShowBanner)
        .op("HideBanner", &S::HideBanner)
        .op("ShowRewardedAd", &S::ShowRewardedAd)
        .op("RewardSuccessfull", &S::RewardSuccessfull)
        .op("RewardFailed", &S::RewardFailed);

    registerComponent<NewBehaviourScript>("NewBehaviourScript");
}

}  // namespace

void registerAdsTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    registerAdLocation();
    registerWrapper();
    registerPlacements();
    registerSecondary();
}

}  // namespace th

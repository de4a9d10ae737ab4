/*
 * Passes the panel's calls straight to the shared MobAdsNetwork and shows how its rewarded
 * requests ended. ShowRewardedAd hands over two callbacks; the wrapper runs RewardFailed at once
 * when no ad is loaded, and otherwise one of them later, when the ad reports. Each callback raises
 * its number and rewrites its label from it. The calls go through MobAdsNetwork::instance, so the
 * wrapper must exist first.
 */
#include "ads/ads_calling_script.h"

#include <string>

#include "ads/mob_ads_network.h"
#include "platform/core/reflection.h"
#include "platform/ui/ui_text_label.h"

namespace th {

// The labels start again from "0"; the counters keep counting from where they were.
void AdsCallingScript::InitializeAds() {
    MobAdsNetwork::instance->InitializeAds();
    // Only the text is reset: with success at 3 the label shows "0" now and "4" after the next
    // reward.
    successCount->text = "0";
    failCOunt->text = "0";
}

void AdsCallingScript::ShowIntersitial() { MobAdsNetwork::instance->ShowInterstitial(); }
void AdsCallingScript::ShowBanner() { MobAdsNetwork::instance->showBanner(); }
void AdsCallingScript::HideBanner() { MobAdsNetwork::instance->HideBanner(); }

// The callbacks count only while the panel lives: a reward after its scene has gone reaches nothing.
void AdsCallingScript::ShowRewardedAd() {
    MobAdsNetwork::instance->ShowRewardedAd(
        callbackTo(*this, &AdsCallingScript::RewardSuccessfull, "RewardSuccessfull"),
        callbackTo(*this, &AdsCallingScript::RewardFailed, "RewardFailed"));
}

void AdsCallingScript::RewardSuccessfull() {
    ++success;
    successCount->text = std::to_string(success);
}

void AdsCallingScript::RewardFailed() {
    ++fails;
    failCOunt->text = std::to_string(fails);
}

void AdsCallingScript::registerType() {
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
}

}  // namespace th

#include "ads/ads_manager.h"

#include "ads/mob_ads_network.h"
#include "levelplay/game_manager.h"
#include "platform/core/guard.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"

namespace th {

// The player's consent answer is the player's own: nothing is written to "ConsentSet" here, so the
// consent panel asks on a first start and a recorded decline stands.
void AdsManager::onCreate() {
    runtime().markSurvivor(object());
    if (instance && instance.get() != this) {
        duplicate_ = true;
        runtime().destroy(object());
        return;
    }
    instance = this;
    // The offer and the reward panel belong to the level they were opened in: whatever scene comes
    // next (a retry, the next level, the menu), they close and a skip still pending is dropped.
    runtime().addSceneLoadedListener([self = Ref<AdsManager>(this)](const std::string&) {
        if (AdsManager* a = self.get()) runGuarded(*a, "scene loaded", [a] { a->closeLevelPanels(); });
    });
}

void AdsManager::closeLevelPanels() {
    OnFailReward = false;
    if (UnlockLevelPopup) UnlockLevelPopup->setActive(false);
    if (YourRewardIsHere) YourRewardIsHere->setActive(false);
}

void AdsManager::onStart() {
    if (duplicate_) return;
    if (MobAdsNetwork* w = wrapper()) w->InitializeAds();
}

MobAdsNetwork* AdsManager::wrapper() {
    MobAdsNetwork* w = MobAdsNetwork::instance.get();
    if (!w && !toldNoWrapper_) {
        logError("AdsManager: no ad network wrapper is running; placements show nothing");
        toldNoWrapper_ = true;
    }
    return w;
}

// ----- placements -----

void AdsManager::bannerAndInterstitial() {
    MobAdsNetwork* w = wrapper();
    if (!w) return;
    w->showBanner();
    w->ShowInterstitial();
}

void AdsManager::showAd(adLocation Location) {
    switch (Location) {
        case adLocation::MainMenu:
        case adLocation::ModeSelection:
        case adLocation::LevelSelection:
        case adLocation::LevelComplete:
        case adLocation::LevelFail: bannerAndInterstitial(); break;
        case adLocation::Loading:
        case adLocation::Restart:
            IsOnce = false;
            bannerAndInterstitial();
            break;
        case adLocation::Pause:
            if (IsOnce) break;
            bannerAndInterstitial();
            IsOnce = true;
            break;
        case adLocation::Resume:
        case adLocation::GamePlay:
            IsOnce = false;
            if (MobAdsNetwork* w = wrapper()) w->HideBanner();
            break;
        case adLocation::Store:
        case adLocation::RewardedVideo:
        default: break;  // nothing, as for any value outside the places
    }
}

void AdsManager::LoadingAds() { showAd(adLocation::Loading); }

// ----- the rewarded skip of a lost level -----

void AdsManager::ShowRewardedAd() {
    if (MobAdsNetwork* w = wrapper()) {
        w->ShowRewardedAd(callbackTo(*this, &AdsManager::RewardSuccessfull, "RewardSuccessfull"),
                          callbackTo(*this, &AdsManager::RewardFailed, "RewardFailed"));
    }
    if (gameManager::instance) OnFailReward = true;
}

void AdsManager::RewardedVideo() {
    if (MobAdsNetwork* w = wrapper()) w->ShowRewardedVideo();
    UnlockLevelPopup->setActive(false);
}

void AdsManager::RewardedVideoCancel() { UnlockLevelPopup->setActive(false); }

void AdsManager::RewardSuccessfull() {
    if (!OnFailReward || !gameManager::instance) return;
    YourRewardIsHere->setActive(true);
    gameManager::instance->OnFailAndRewardComplete();
}

void AdsManager::RewardFailed() {}

// The loss stopped the world; the next level loads at full speed. With no level to skip the panel
// only closes, so it can never be left standing.
void AdsManager::Claim() {
    if (gameManager::instance) {
        gameManager::instance->Next();
        runtime().clock().setTimeScale(1);
    }
    YourRewardIsHere->setActive(false);
}

void AdsManager::registerType() {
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

}  // namespace th

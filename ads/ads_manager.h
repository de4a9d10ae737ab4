#pragma once
// The ad placements: a scene controller names the place the player has reached and this decides what
// that place gets (the banner and an interstitial, the banner hidden, or nothing). It also runs the
// gameplay side of the rewarded video: after a lost level it offers a video that unlocks the next
// level, grants the passed level when the network reports the reward, and lets the player claim it.
// One object from the scene where it is first made to the end of the run, reached through `instance`;
// its offer and reward panels sit under it and travel with it, closed whenever a scene loads.
#include "ads/ad_location.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace th {

class MobAdsNetwork;
class SceneObject;

class AdsManager : public Component {
public:
    static void registerType();

    // Fields in the order the scene knows them.
    static inline Ref<AdsManager> instance;
    bool OnFailReward = false;  // a video was asked for during the level on screen; cleared when it is left
    Ref<SceneObject> UnlockLevelPopup;
    Ref<SceneObject> YourRewardIsHere;
    bool IsOnce = false;  // the pause guard: one pause interstitial until play goes on

    void showAd(adLocation Location);
    void LoadingAds();
    void ShowRewardedAd();
    void RewardedVideo();
    void RewardedVideoCancel();
    void RewardSuccessfull();
    void RewardFailed();
    void Claim();

    void onCreate() override;
    void onStart() override;

private:
    void bannerAndInterstitial();
    // Leaving a level: the offer and the reward panel close and no skip is pending.
    void closeLevelPanels();
    // The wrapper, or none, said once: a scene without one shows no ads.
    MobAdsNetwork* wrapper();

    bool duplicate_ = false;
    bool toldNoWrapper_ = false;  // the placements live the whole run: one line per run
};

}  // namespace th

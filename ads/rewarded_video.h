#pragma once
// A stand-alone rewarded video: it loads one rewarded ad of its own, without the wrapper, shows it on
// request and only logs the outcome. The first copy that starts in the run loads the one ad, a second
// after it starts; every later copy, in any scene, shows that same ad. Nothing loads a second one.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ad_sdk/ad_sdk.h"
#include "platform/core/component.h"

namespace th {

class RewardedVideo : public Component {
public:
    static void registerType();

    enum class ActiveScene : int32_t { MainMenu = 0, Selection = 1, Level = 2, Gameplay = 3 };

    // Fields in the order the scene knows them; the statics are shared by every copy. An empty unit
    // takes the rewarded unit of the game's settings when the first copy starts.
    static inline std::string NetworkRewardedVideoID;
    static inline std::string RewardedInterstitialFinal;  // the unit the first copy chose
    static inline std::string adUnitId;                   // the unit of the current ad
    static inline std::shared_ptr<RewardedAd> rewardedAd;
    static inline bool FirstTimeFlag = false;
    ActiveScene activeScene = ActiveScene::MainMenu;  // picks the success line

    void CreateAndLoadRewardedAd();
    void ShowRewardedAd();
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const std::string& message);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const std::string& message);
    void HandleRewardedAdClosed();
    void OnSuccess();

    void onStart() override;

    // A new run of the game (tests start many in one process).
    static void resetRun();
};

}  // namespace th

#pragma once
// The game's one gateway to the ad network. It initialises the network as soon as the device is
// online, builds every request with the player's consent choice, keeps one banner, one interstitial and
// one rewarded ad loaded, rotates the interstitial units, shows ads when asked, loads a fresh ad after
// each use or failure, and hands the outcome of a rewarded video to whoever asked for it. One object
// that survives scene loads, reached through `instance`; the three ads are shared by the class.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ad_sdk/ad_sdk.h"
#include "platform/core/component.h"
#include "platform/core/guard.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace th {

class MobAdsNetwork : public Component {
public:
    static void registerType();

    using Action = std::function<void()>;

    // Fields in the order the scene knows them. The unit identifiers and the package start from the
    // game's settings (the local test units of the simulated network); a scene may set its own.
    std::string BannerID;
    std::string RewardedVideoId;
    std::string PackageName;
    std::vector<std::string> InterstitialIds;
    int32_t interstitialCounter = -1;  // the unit loaded last; 0 once initialised
    static inline std::shared_ptr<BannerView> bannerView;
    static inline std::shared_ptr<InterstitialAd> interstitial;
    static inline std::shared_ptr<RewardedAd> rewardedAd;
    bool initialized = false;        // never cleared
    bool initializedCalled = false;  // a delayed attempt is waiting
    static inline Ref<MobAdsNetwork> instance;
    // The callbacks of the latest rewarded request; a new request replaces both, silently.
    Action successAction;
    Action failAction;

    MobAdsNetwork();

    void InitializeAds();
    Routine InitializeWithTimeDelay();
    AdRequest CreateAdRequest();
    void loadBanner();
    void showBanner();
    void HideBanner();
    void LoadInterstitial(int32_t id);
    void LoadInterstitial();
    void ShowInterstitial();
    void CreateAndLoadRewardedAd();
    void ShowRewardedAd(Action Success, Action Fail);
    void ShowRewardedVideo();
    void RemoveRewardedEvents();
    void RateUs();

    // The network's events.
    void HandleAdLoaded();
    void HandleAdFailedToLoad(const std::string& message);
    void HandleAdOpened();
    void HandleAdClosed();
    void HandleAdLeftApplication();
    void HandleInterstitialLoaded();
    void HandleInterstitialFailedToLoad(const std::string& message);
    void HandleInterstitialOpened();
    void HandleInterstitialClosed();
    void HandleInterstitialLeftApplication();
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const std::string& message);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const std::string& message);
    void OnSuccess();  // the reward's type and amount are not read
    void HandleRewardedAdClosed();

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

private:
    void initializationComplete();
    // The recorded consent answer, when there is one, to the mediated network's consent flag.
    void passConsent();
    void detachInterstitialEvents();
    // A handler that runs only while this wrapper lives, with a failure kept to itself.
    std::function<void()> handler(const char* name, void (MobAdsNetwork::*fn)());
    std::function<void(const std::string&)> handler(const char* name, void (MobAdsNetwork::*fn)(const std::string&));
    AdNetwork* network();

    bool duplicate_ = false;
    // Said once: the wrapper lives the whole run, so this is one line per run of the game.
    bool toldNoNetwork_ = false;
    bool toldNoInterstitialUnits_ = false;
};

// A rewarded-video callback to an operation of the requester: it runs only while the requester lives,
// and a failure in it is logged as the requester's.
template <class T>
MobAdsNetwork::Action callbackTo(T& requester, void (T::*fn)(), const char* name) {
    return [self = Ref<T>(&requester), fn, name] {
        if (T* r = self.get()) runGuarded(*r, name, [&] { (r->*fn)(); });
    };
}

}  // namespace th

#pragma once
// The ad network of the desktop edition: a local simulation that behaves like a phone's ad network.
// It is online or offline (the game's network reachability follows it), has fill or not, and answers
// every load after a latency of real time. Its events are raised on a worker thread of its own and
// handed to the main thread, where deliverEvents() runs their handlers; nothing is ever reported from
// inside a call. It counts what was loaded and shown and keeps the latest requests, so scripts and tests
// can see what the game asked for (only the latest: a long run must not grow with every load). No real
// network is contacted.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ad_sdk/ad_sdk.h"
#include "platform/scene_files/settings.h"

namespace th {

enum class AdKind { Banner, Interstitial, Rewarded };

struct AdLoadRecord {
    AdKind kind;
    std::string unit;
    AdRequest request;
};

// A full-screen ad on the screen now, as the window edition draws it.
struct ShowingAd {
    AdKind kind = AdKind::Interstitial;
    std::string unit;
    uint64_t showing = 0;  // one number per showing: an ad shown again is a new showing
    bool closing = false;  // its close is on its way to the game
};

class SimulatedAdNetwork : public AdNetwork {
public:
    explicit SimulatedAdNetwork(const AdSimulationSettings& settings = {});
    ~SimulatedAdNetwork() override;

    // Seconds of real time since start; the simulation's latencies run on it. Until it is set, time
    // stands at 0.
    void setClock(std::function<double()> realNow);

    // ----- conditions, for every load from now on -----
    void setOnline(bool online);
    bool online() const;
    void setFill(bool fill);
    bool fill() const;
    // Negative or not-a-number latencies count as none.
    void setLoadLatency(double seconds);
    double loadLatency() const;

    // ----- the player, on the ads now showing (events reach the handlers with the next delivery) -----
    // Each rewarded ad showing earns its reward and then closes.
    void rewardShowing();
    // Every ad showing closes without a reward.
    void closeShowing();
    // The next rewarded show fails to show (the ad is used up).
    void failNextShow();
    // A network that reports late: the rewarded ad closed most recently reports its reward now. The
    // network keeps that ad alive for this, so a handler the game left attached still hears it.
    void rewardAfterClose();

    // ----- AdNetwork -----
    void initialize(std::function<void(const AdInitStatus&)> completion) override;
    void setPauseInBackground(bool pause) override;
    void setMediationConsent(bool consent) override;
    std::shared_ptr<BannerView> createBanner(const std::string& unit, AdSize size, AdPosition position) override;
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unit) override;
    std::shared_ptr<RewardedAd> createRewarded(const std::string& unit) override;
    void deliverEvents() override;

    // ----- what happened -----
    bool bannerVisible() const;  // a live banner with a loaded ad is on screen
    int interstitialsShown() const;
    int rewardedsShown() const;
    int loads() const;            // loads asked, of every kind
    int initializations() const;  // initialise calls
    int showing() const;          // ads on screen now (banners not counted)
    std::vector<ShowingAd> showingAds() const;  // in the order shown: the last one is on top
    std::optional<std::string> visibleBannerUnit() const;  // the banner's unit while one is on screen
    std::optional<bool> mediationConsent() const;  // none until the game sets it
    bool pauseInBackground() const;
    // The latest load requests, oldest first: at most requestHistory of them.
    static constexpr size_t requestHistory = 256;
    const std::deque<AdLoadRecord>& requests() const;
    // Thread that raised the most recently delivered event (the worker's, never the main thread's).
    std::thread::id lastRaisedOn() const;
    std::thread::id workerThread() const;

    struct State;  // shared with the ad objects, which outlive nothing of it

private:
    // The ad objects hold it weakly: an ad kept past the network's end finds no network and does nothing.
    std::shared_ptr<State> state_;
};

}  // namespace th

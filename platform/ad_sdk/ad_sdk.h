#pragma once
// What the game needs of a mobile ad network: initialisation, ad requests, and banner, interstitial and
// rewarded ads with their events. A network never reports a result from inside a call: results come
// later as events, and every event handler runs on the main thread (a network whose own threads raise
// events hands them over first). The desktop edition runs on SimulatedAdNetwork.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace th {

struct AdRequest {
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;
};

class AdRequestBuilder {
public:
    AdRequestBuilder& addKeyword(std::string keyword) {
        request_.keywords.push_back(std::move(keyword));
        return *this;
    }
    AdRequestBuilder& addExtra(std::string key, std::string value) {
        request_.extras[std::move(key)] = std::move(value);
        return *this;
    }
    AdRequest build() const { return request_; }

private:
    AdRequest request_;
};

struct AdReward {
    std::string type;
    double amount = 0;
};

// Passed to the initialisation's completion; the game does not read it.
struct AdInitStatus {
    bool ready = true;
};

// The handlers of one ad event. Each handler is attached under an owner, so that an owner detaches
// exactly what it attached and nothing of anyone else's.
template <class... Args>
class AdEvent {
public:
    void attach(const void* owner, std::function<void(const Args&...)> handler) {
        handlers_.push_back({owner, std::move(handler)});
    }
    void detach(const void* owner) {
        std::erase_if(handlers_, [owner](const Entry& e) { return e.owner == owner; });
    }
    // A copy first: a handler may detach itself or others while the event runs.
    void raise(const Args&... args) const {
        std::vector<Entry> copy = handlers_;
        for (const Entry& e : copy) e.handler(args...);
    }
    size_t size() const { return handlers_.size(); }

private:
    struct Entry {
        const void* owner;
        std::function<void(const Args&...)> handler;
    };
    std::vector<Entry> handlers_;
};

enum class AdSize { SmartBanner };
enum class AdPosition { Top, Bottom };

class BannerView {
public:
    virtual ~BannerView() = default;
    AdEvent<> onAdLoaded;
    AdEvent<std::string> onAdFailedToLoad;  // the network's message
    AdEvent<> onAdOpening;
    AdEvent<> onAdClosed;
    AdEvent<> onAdLeavingApplication;

    virtual void loadAd(const AdRequest& request) = 0;
    // Show and hide change only whether a loaded banner is on screen.
    virtual void show() = 0;
    virtual void hide() = 0;
    // Takes the banner off screen for good; a destroyed banner raises no more events.
    virtual void destroy() = 0;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    AdEvent<> onAdLoaded;
    AdEvent<std::string> onAdFailedToLoad;
    AdEvent<> onAdOpening;
    AdEvent<> onAdClosed;  // the player dismissed the shown ad
    AdEvent<> onAdLeavingApplication;

    virtual void loadAd(const AdRequest& request) = 0;
    // True only for an ad that is ready to show.
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
    virtual void destroy() = 0;
};

class RewardedAd {
public:
    virtual ~RewardedAd() = default;
    AdEvent<> onAdLoaded;
    AdEvent<std::string> onAdFailedToLoad;
    AdEvent<> onAdOpening;
    AdEvent<std::string> onAdFailedToShow;
    AdEvent<AdReward> onUserEarnedReward;  // always before the closed event of the same showing
    AdEvent<> onAdClosed;

    virtual void loadAd(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
};

class AdNetwork {
public:
    AdNetwork() = default;
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;
    virtual ~AdNetwork() = default;

    // The completion comes once, later, as an event; nothing may be loaded before it.
    virtual void initialize(std::function<void(const AdInitStatus&)> completion) = 0;
    // The phone platform's option to pause the game while an ad is up in the background.
    virtual void setPauseInBackground(bool pause) = 0;
    // The consent flag of the mediated network's adapter.
    virtual void setMediationConsent(bool consent) = 0;

    virtual std::shared_ptr<BannerView> createBanner(const std::string& unit, AdSize size, AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unit) = 0;
    virtual std::shared_ptr<RewardedAd> createRewarded(const std::string& unit) = 0;

    // Main thread, once a frame: runs the handlers of every event handed over since the last call.
    virtual void deliverEvents() = 0;
};

}  // namespace th

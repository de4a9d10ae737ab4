/*
 * Imitates an ad network with a queue of timed events. Loads, shows and closes post a PendingEvent
 * stamped with its due time; deliverEvents takes the due ones, passes them through a worker thread
 * and runs their handlers on the calling thread, so no handler runs inside the call that caused
 * it. An interstitial or rewarded ad goes through load, Loaded, show and Opening, then stays on
 * screen until closeShowing or rewardShowing posts its Closed event, or an interstitial is
 * destroyed. Ads and network share one State, which the ads reach through weak pointers.
 */
#include "platform/ad_sdk/simulated_ad_network.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "platform/core/log.h"

namespace th {

namespace {

// A result is due within this margin, so a 0.5 s load asked at a frame boundary is answered on the
// 30th frame after it and not the 31st.
constexpr double kDueEpsilon = 1e-9;

const AdReward kReward{"coins", 1};

class AdCore;

enum class EventKind { Initialized, Loaded, FailedToLoad, Opening, FailedToShow, EarnedReward, Closed };

const char* eventName(EventKind kind) {
    switch (kind) {
        case EventKind::Initialized: return "initialisation";
        case EventKind::Loaded: return "loaded";
        case EventKind::FailedToLoad: return "failed-to-load";
        case EventKind::Opening: return "opening";
        case EventKind::FailedToShow: return "failed-to-show";
        case EventKind::EarnedReward: return "earned-reward";
        case EventKind::Closed: return "closed";
    }
    return "unknown";
}

const char* kindName(AdKind kind) {
    switch (kind) {
        case AdKind::Banner: return "banner";
        case AdKind::Interstitial: return "interstitial";
        case AdKind::Rewarded: return "rewarded ad";
    }
    return "ad";
}

struct PendingEvent {
    EventKind kind = EventKind::Initialized;
    // In seconds on the State's clock, fixed at posting; a later change of latency does not move
    // it.
    double due = 0;
    uint64_t serial = 0;  // request order, for events due at the same time
    std::shared_ptr<AdCore> ad;  // keeps the ad alive until delivered; none for the initialisation
    std::string message;
    // Filled in by initialize after the event is queued; empty for events that belong to an ad.
    std::function<void(const AdInitStatus&)> completion;
};

// An event the worker raised, waiting in the main thread's queue.
struct RaisedEvent {
    PendingEvent event;
    std::thread::id raisedOn;
};

}  // namespace

// Queued events, onScreen and lastClosedRewarded hold ads strongly, so the ads hold this weakly: a
// strong pointer back would form a cycle and keep both alive.
struct SimulatedAdNetwork::State {
    // ----- main thread only -----
    std::function<double()> clock;
    bool online = true;
    bool fill = true;
    double latency = 0.5;
    // One-shot: used up by the next rewarded show that has an ad loaded. Interstitials do not look
    // at it.
    bool failNextShow = false;
    // The shown counters skip refused shows, while loads counts every request that reaches the
    // network, including those that will fail.
    int interstitialsShown = 0, rewardedsShown = 0, loads = 0, initializations = 0;
    // Empty until setMediationConsent is called, which keeps "not told yet" apart from "declined".
    std::optional<bool> mediationConsent;
    bool pauseInBackground = false;
    std::deque<AdLoadRecord> requests;  // the latest requestHistory
    // Weak, so being listed does not keep an ad alive; make drops the expired entries.
    std::vector<std::weak_ptr<AdCore>> ads;           // every ad made, in the order made
    std::vector<std::shared_ptr<AdCore>> onScreen;    // interstitial and rewarded ads showing, in show order
    std::shared_ptr<AdCore> lastClosedRewarded;       // for a reward that arrives after its close
    std::vector<PendingEvent> pending;
    uint64_t nextSerial = 0;
    uint64_t showings = 0;
    // True while handlers run; deliverDue uses it to turn away nested calls.
    bool delivering = false;
    std::thread::id lastRaisedOn;

    // ----- shared with the worker, under the mutex -----
    std::mutex mutex;
    std::condition_variable wake;       // a batch was handed over, or the worker should stop
    std::condition_variable batchDone;  // the worker raised the whole batch
    std::vector<PendingEvent> handedOver;
    std::deque<RaisedEvent> raised;
    // The condition batchDone waits on: handToWorker lowers it, the worker raises it. Without it a
    // spurious wake-up would pass for a finished batch.
    bool raisedAll = false;
    bool stopping = false;
    std::thread worker;

    ~State() { stopWorker(); }

    // Until a clock is set, time stands at 0: events without delay are due at once, while a load
    // with the 0.5 s latency stays pending.
    double now() const { return clock ? clock() : 0.0; }
    void post(EventKind kind, std::shared_ptr<AdCore> ad, double delay = 0, std::string message = {});
    void requestLoad(AdCore& ad, const AdRequest& request);
    void putOnScreen(std::shared_ptr<AdCore> ad);
    void takeOffScreen(const AdCore* ad);
    template <class Ad>
    std::shared_ptr<Ad> make(AdKind kind, const std::string& unit, std::shared_ptr<State> self);

    void deliverDue();
    std::vector<PendingEvent> takeDue();
    std::deque<RaisedEvent> handToWorker(std::vector<PendingEvent> due);
    void deliver(PendingEvent& e);
    void deliverGuarded(PendingEvent& e);

    void work();
    void stopWorker();
};

namespace {

using State = SimulatedAdNetwork::State;

// What every simulated ad keeps: its unit, whether it holds an ad, and the way back to its network.
class AdCore : public std::enable_shared_from_this<AdCore> {
public:
    AdCore(std::weak_ptr<State> network, AdKind kind, std::string unit)
        : network_(std::move(network)), kind_(kind), unit_(std::move(unit)) {}
    AdCore(const AdCore&) = delete;
    AdCore& operator=(const AdCore&) = delete;
    virtual ~AdCore() = default;

    AdKind kind() const { return kind_; }
    const std::string& unit() const { return unit_; }
    // Runs the handlers of the event; the ad's state has already changed.
    virtual void raise(const PendingEvent& e) = 0;

    // Set when the Loaded event is delivered, not when the load is requested, so an ad cannot be
    // shown before its loaded handlers are about to run.
    bool loaded = false;     // holds an ad: ready to show, or for a banner, something to display
    bool shown = false;      // a banner that is shown rather than hidden
    // Set when a close is posted and cleared when it is delivered, so asking twice in between
    // yields one Closed event.
    bool closing = false;    // a close is on its way to the handlers
    bool destroyed = false;  // raises nothing more
    uint64_t showing = 0;    // the latest showing's number

protected:
    // The network, or none once it has gone (or the ad was destroyed): the ad then does nothing.
    std::shared_ptr<State> network() const { return destroyed ? nullptr : network_.lock(); }
    void load(const AdRequest& request) {
        if (auto net = network()) net->requestLoad(*this, request);
    }

private:
    std::weak_ptr<State> network_;
    AdKind kind_;
    std::string unit_;
};

// Showing and loading are independent here: a banner shown before its load is answered becomes
// visible once Loaded is delivered, because visibility needs both flags.
class SimBanner final : public BannerView, public AdCore {
public:
    using AdCore::AdCore;
    void loadAd(const AdRequest& request) override { load(request); }
    void show() override {
        if (!destroyed) shown = true;
    }
    void hide() override { shown = false; }
    void destroy() override {
        // Events already queued for this banner are dropped by deliver when it sees this flag.
        destroyed = true;
        shown = false;
    }
    void raise(const PendingEvent& e) override {
        if (e.kind == EventKind::Loaded) onAdLoaded.raise();
        if (e.kind == EventKind::FailedToLoad) onAdFailedToLoad.raise(e.message);
    }
};

class SimInterstitial final : public InterstitialAd, public AdCore {
public:
    using AdCore::AdCore;
    void loadAd(const AdRequest& request) override { load(request); }
    bool isLoaded() const override { return loaded && !destroyed; }
    void show() override {
        auto net = network();
        if (!net || !loaded) return;
        // One load pays for one showing. A second show without a new load returns silently, with
        // no event.
        loaded = false;
        ++net->interstitialsShown;
        // The ad counts as showing from here on, although its opening handlers wait for the next
        // delivery.
        net->putOnScreen(shared_from_this());
        net->post(EventKind::Opening, shared_from_this());
    }
    void destroy() override {
        // Must come before the flag is set: network() returns null for a destroyed ad, which would
        // then stay in onScreen.
        if (auto net = network()) net->takeOffScreen(this);
        destroyed = true;
        loaded = false;
    }
    void raise(const PendingEvent& e) override {
        switch (e.kind) {
            case EventKind::Loaded: onAdLoaded.raise(); break;
            case EventKind::FailedToLoad: onAdFailedToLoad.raise(e.message); break;
            case EventKind::Opening: onAdOpening.raise(); break;
            case EventKind::Closed: onAdClosed.raise(); break;
            default: break;
        }
    }
};

class SimRewarded final : public RewardedAd, public AdCore {
public:
    using AdCore::AdCore;
    void loadAd(const AdRequest& request) override { load(request); }
    bool isLoaded() const override { return loaded; }
    void show() override {
        auto net = network();
        if (!net) return;
        // Unlike an interstitial, an unready rewarded ad answers with an event. Returning here
        // also leaves a pending failNextShow for a later show.
        if (!loaded) {
            net->post(EventKind::FailedToShow, shared_from_this(), 0, "the ad is not ready");
            return;
        }
        loaded = false;
        // Reads and clears the request in one step. The ad is already spent at this point, so a
        // failed show needs a new load before the next try.
        if (std::exchange(net->failNextShow, false)) {
            net->post(EventKind::FailedToShow, shared_from_this(), 0, "the ad could not be shown");
            return;
        }
        ++net->rewardedsShown;
        net->putOnScreen(shared_from_this());
        net->post(EventKind::Opening, shared_from_this());
    }
    void raise(const PendingEvent& e) override {
        switch (e.kind) {
            case EventKind::Loaded: onAdLoaded.raise(); break;
            case EventKind::FailedToLoad: onAdFailedToLoad.raise(e.message); break;
            case EventKind::Opening: onAdOpening.raise(); break;
            case EventKind::FailedToShow: onAdFailedToShow.raise(e.message); break;
            case EventKind::EarnedReward: onUserEarnedReward.raise(kReward); break;
            case EventKind::Closed: onAdClosed.raise(); break;
            default: break;
        }
    }
};

// Names the event for the error log; an event without an ad is the initialisation.
std::string describe(const PendingEvent& e) {
    if (!e.ad) return "the ad network's initialisation completion";
    return std::string(kindName(e.ad->kind())) + " " + e.ad->unit() + ": the " + eventName(e.kind) + " handler";
}

}  // namespace

// ----- the state, on the main thread -----

void State::post(EventKind kind, std::shared_ptr<AdCore> ad, double delay, std::string message) {
    PendingEvent e;
    e.kind = kind;
    // A load asked at 2.0 s with a latency of 0.5 is due at 2.5; shows and closes use no delay and
    // are due at the next delivery.
    e.due = now() + delay;
    e.serial = nextSerial++;
    e.ad = std::move(ad);
    e.message = std::move(message);
    pending.push_back(std::move(e));
}

// The outcome is settled now, under the conditions of the moment; only its report waits.
void State::requestLoad(AdCore& ad, const AdRequest& request) {
    ++loads;
    // Dropping the oldest record before adding keeps the history at requestHistory entries at
    // most.
    if (requests.size() == requestHistory) requests.pop_front();
    requests.push_back({ad.kind(), ad.unit(), request});
    if (online && fill)
        post(EventKind::Loaded, ad.shared_from_this(), latency);
    else
        post(EventKind::FailedToLoad, ad.shared_from_this(), latency, online ? "no fill" : "no connection");
}

void State::putOnScreen(std::shared_ptr<AdCore> ad) {
    // Numbers run from 1 across all ads, so two showings of the same ad can be told apart.
    ad->showing = ++showings;
    onScreen.push_back(std::move(ad));
}

// Does nothing when the ad is not on screen, so destroy may call it for an ad that was never
// shown.
void State::takeOffScreen(const AdCore* ad) {
    std::erase_if(onScreen, [ad](const std::shared_ptr<AdCore>& a) { return a.get() == ad; });
}

// The caller passes the shared pointer to this State in, because the new ad needs it to form its
// weak one. The ad must itself be made shared, since its show and load call shared_from_this.
template <class Ad>
std::shared_ptr<Ad> State::make(AdKind kind, const std::string& unit, std::shared_ptr<State> self) {
    auto ad = std::make_shared<Ad>(self, kind, unit);
    std::erase_if(ads, [](const std::weak_ptr<AdCore>& a) { return a.expired(); });
    ads.push_back(ad);
    return ad;
}

std::vector<PendingEvent> State::takeDue() {
    const double limit = now() + kDueEpsilon;
    // Events still to come are moved to the front and the due ones to the tail, which is then cut
    // off. At 2.0 s, due times 3.0, 1.0, 2.0 leave 3.0 pending and take 1.0 and 2.0.
    auto firstDue = std::stable_partition(pending.begin(), pending.end(),
                                          [limit](const PendingEvent& e) { return e.due > limit; });
    std::vector<PendingEvent> due(std::make_move_iterator(firstDue), std::make_move_iterator(pending.end()));
    pending.erase(firstDue, pending.end());
    // Serial numbers settle ties, which std::sort alone would leave in no fixed order. That is
    // what puts an earned reward ahead of the Closed event posted right after it at the same time.
    std::sort(due.begin(), due.end(), [](const PendingEvent& a, const PendingEvent& b) {
        return a.due != b.due ? a.due < b.due : a.serial < b.serial;
    });
    return due;
}

// The main thread waits for the whole batch, so every run delivers the same events in the same order.
std::deque<RaisedEvent> State::handToWorker(std::vector<PendingEvent> due) {
    std::unique_lock lock(mutex);
    handedOver = std::move(due);
    // Lowered under the lock before the wait: still true from the last batch, it would end the
    // wait at once with the new events not yet raised.
    raisedAll = false;
    wake.notify_one();
    // Waiting releases the mutex, which the worker needs to take the batch and queue its events.
    batchDone.wait(lock, [this] { return raisedAll; });
    std::deque<RaisedEvent> out;
    out.swap(raised);
    return out;
}

void State::deliverDue() {
    // A handler that asks for delivery gets none: what it caused comes with the next call.
    if (delivering) return;
    std::vector<PendingEvent> due = takeDue();
    // The hand-over must not get an empty batch: the worker wakes only for a non-empty one, so the
    // main thread would wait forever.
    if (due.empty()) return;
    std::deque<RaisedEvent> events = handToWorker(std::move(due));
    // From here handlers run with the mutex free. Whatever they post lands in pending and is not
    // part of this batch.
    delivering = true;
    for (RaisedEvent& r : events) {
        lastRaisedOn = r.raisedOn;
        deliverGuarded(r.event);
    }
    // Reached even when a handler throws, since deliverGuarded swallows the exception; otherwise
    // every later delivery would be turned away.
    delivering = false;
}

// Brings the ad's flags up to date before raising the event, so a loaded handler can call show at
// once and a closed handler finds the ad off screen.
void State::deliver(PendingEvent& e) {
    if (!e.ad) {
        if (e.completion) e.completion(AdInitStatus{});
        return;
    }
    AdCore& ad = *e.ad;
    // Checked at delivery rather than at posting, because a handler earlier in the batch may have
    // destroyed the ad.
    if (ad.destroyed) return;
    switch (e.kind) {
        case EventKind::Loaded: ad.loaded = true; break;
        case EventKind::FailedToLoad: ad.loaded = false; break;
        case EventKind::Closed:
            ad.closing = false;
            takeOffScreen(&ad);
            // Keeps the ad alive after its close until another rewarded ad closes, so that
            // rewardAfterClose has a target.
            if (ad.kind() == AdKind::Rewarded) lastClosedRewarded = e.ad;
            break;
        default: break;
    }
    ad.raise(e);
}

// A failing handler costs only its own event; the rest of the batch is still delivered.
void State::deliverGuarded(PendingEvent& e) {
    try {
        deliver(e);
    } catch (const std::exception& ex) {
        logError(describe(e) + " failed: " + ex.what());
    } catch (...) {
        logError(describe(e) + " failed with an unknown error");
    }
}

// ----- the worker -----

void State::work() {
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || !handedOver.empty(); });
        // Stopping wins over a waiting batch, which is then left unraised.
        if (stopping) return;
        std::vector<PendingEvent> batch = std::move(handedOver);
        // A moved-from vector has no guaranteed content, and the wait above tests it for
        // emptiness.
        handedOver.clear();
        // Released because the loop locks the same mutex for each event, and a std::mutex cannot
        // be locked twice by one thread.
        lock.unlock();
        // Each event is raised on its own, as a network's thread would: posted for the main thread.
        for (PendingEvent& e : batch) {
            std::lock_guard queueLock(mutex);
            raised.push_back({std::move(e), std::this_thread::get_id()});
        }
        lock.lock();
        raisedAll = true;
        batchDone.notify_one();
    }
}

void State::stopWorker() {
    // Lets the network's destructor and then the State's both call this: after the first join
    // there is nothing left to stop.
    if (!worker.joinable()) return;
    {
        std::lock_guard lock(mutex);
        // Set under the mutex so that the worker cannot test its condition, miss the change and
        // then sleep through the notification.
        stopping = true;
    }
    wake.notify_one();
    worker.join();
}

// ----- the network -----

SimulatedAdNetwork::SimulatedAdNetwork(const AdSimulationSettings& settings) : state_(std::make_shared<State>()) {
    state_->online = settings.online;
    state_->fill = settings.fill;
    setLoadLatency(settings.loadLatency);
    // Started last, once the settings are in place. It gets a raw pointer because a shared one
    // would let the thread keep its own State alive; the join in the destructor keeps the pointer
    // valid.
    state_->worker = std::thread([s = state_.get()] { s->work(); });
}

SimulatedAdNetwork::~SimulatedAdNetwork() { state_->stopWorker(); }

void SimulatedAdNetwork::setClock(std::function<double()> realNow) { state_->clock = std::move(realNow); }

void SimulatedAdNetwork::setOnline(bool online) { state_->online = online; }
bool SimulatedAdNetwork::online() const { return state_->online; }
void SimulatedAdNetwork::setFill(bool fill) { state_->fill = fill; }
bool SimulatedAdNetwork::fill() const { return state_->fill; }
// Negative values and NaN both become 0, as neither compares greater than 0. Loads already
// requested keep their due time.
void SimulatedAdNetwork::setLoadLatency(double seconds) { state_->latency = seconds > 0 ? seconds : 0; }
double SimulatedAdNetwork::loadLatency() const { return state_->latency; }

// Ends each showing rewarded ad as watched to the end. The ads stay in onScreen until Closed is
// delivered, so posting does not disturb this loop.
void SimulatedAdNetwork::rewardShowing() {
    for (const std::shared_ptr<AdCore>& ad : state_->onScreen) {
        if (ad->kind() != AdKind::Rewarded || ad->closing) continue;
        ad->closing = true;
        state_->post(EventKind::EarnedReward, ad);
        state_->post(EventKind::Closed, ad);
    }
}

// Dismisses interstitials and rewarded ads alike, without a reward for the latter.
void SimulatedAdNetwork::closeShowing() {
    for (const std::shared_ptr<AdCore>& ad : state_->onScreen) {
        if (ad->closing) continue;
        ad->closing = true;
        state_->post(EventKind::Closed, ad);
    }
}

void SimulatedAdNetwork::failNextShow() { state_->failNextShow = true; }

// Does nothing before the first rewarded ad has closed. The ad is kept afterwards, so repeated
// calls post repeated rewards.
void SimulatedAdNetwork::rewardAfterClose() {
    if (state_->lastClosedRewarded) state_->post(EventKind::EarnedReward, state_->lastClosedRewarded);
}

void SimulatedAdNetwork::initialize(std::function<void(const AdInitStatus&)> completion) {
    ++state_->initializations;
    state_->post(EventKind::Initialized, nullptr);
    // Relies on post appending to the end of pending: the last element is the event just queued.
    state_->pending.back().completion = std::move(completion);
}

void SimulatedAdNetwork::setPauseInBackground(bool pause) { state_->pauseInBackground = pause; }
void SimulatedAdNetwork::setMediationConsent(bool consent) { state_->mediationConsent = consent; }

std::shared_ptr<BannerView> SimulatedAdNetwork::createBanner(const std::string& unit, AdSize, AdPosition) {
    return state_->make<SimBanner>(AdKind::Banner, unit, state_);
}

std::shared_ptr<InterstitialAd> SimulatedAdNetwork::createInterstitial(const std::string& unit) {
    return state_->make<SimInterstitial>(AdKind::Interstitial, unit, state_);
}

std::shared_ptr<RewardedAd> SimulatedAdNetwork::createRewarded(const std::string& unit) {
    return state_->make<SimRewarded>(AdKind::Rewarded, unit, state_);
}

void SimulatedAdNetwork::deliverEvents() { state_->deliverDue(); }

bool SimulatedAdNetwork::bannerVisible() const { return visibleBannerUnit().has_value(); }

// Returns the earliest created match when several banners are visible.
std::optional<std::string> SimulatedAdNetwork::visibleBannerUnit() const {
    for (const std::weak_ptr<AdCore>& weak : state_->ads) {
        std::shared_ptr<AdCore> ad = weak.lock();
        if (ad && ad->kind() == AdKind::Banner && !ad->destroyed && ad->shown && ad->loaded) return ad->unit();
    }
    return std::nullopt;
}

// A snapshot in show order, which still includes ads whose close is posted but not delivered.
std::vector<ShowingAd> SimulatedAdNetwork::showingAds() const {
    std::vector<ShowingAd> out;
    for (const std::shared_ptr<AdCore>& ad : state_->onScreen) out.push_back({ad->kind(), ad->unit(), ad->showing, ad->closing});
    return out;
}

int SimulatedAdNetwork::interstitialsShown() const { return state_->interstitialsShown; }
int SimulatedAdNetwork::rewardedsShown() const { return state_->rewardedsShown; }
int SimulatedAdNetwork::loads() const { return state_->loads; }
int SimulatedAdNetwork::initializations() const { return state_->initializations; }
int SimulatedAdNetwork::showing() const { return static_cast<int>(state_->onScreen.size()); }
std::optional<bool> SimulatedAdNetwork::mediationConsent() const { return state_->mediationConsent; }
bool SimulatedAdNetwork::pauseInBackground() const { return state_->pauseInBackground; }
// Refers to the live history, oldest first, so later loads change what the caller sees.
const std::deque<AdLoadRecord>& SimulatedAdNetwork::requests() const { return state_->requests; }
// A default id, matching no thread, until the first event is delivered.
std::thread::id SimulatedAdNetwork::lastRaisedOn() const { return state_->lastRaisedOn; }
std::thread::id SimulatedAdNetwork::workerThread() const { return state_->worker.get_id(); }

}  // namespace th

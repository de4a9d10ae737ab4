#pragma once
// The simulated network's test ads as the window edition shows them, over the game: a banner strip
// along the bottom while the game shows its banner, and a full-screen interstitial or rewarded video
// with a close button. The rewarded video counts down and earns its reward when it ends; closed early
// it pays nothing. Closing and earning go through the network (the same events as the script's
// `ads close` and `ads reward`), so every placement and reward path of the game runs as in the scripts.
// While a full-screen ad shows, the game under it is suspended (paused, muted, deaf to the player), as
// a phone pauses the game under an ad. Plain state and layout in layout units (y up); the drawing is
// app/window/ad_overlay_renderer. Headless runs have no overlay: there the ads stay until a script
// closes them.
#include <functional>
#include <optional>
#include <string>

#include "platform/ad_sdk/simulated_ad_network.h"
#include "platform/input/input.h"
#include "platform/ui/ui_layout.h"

namespace th {

class Runtime;

struct AdOverlayLayout {
    ScreenRect banner;  // the strip the banner covers, whether or not one shows
    ScreenRect close;   // a full-screen ad's close button
    ScreenRect progress;  // a rewarded video's countdown bar
};

class AdOverlay {
public:
    // A phone's landscape smart banner (32 dp of a screen about 400 dp high) in layout units.
    static constexpr float kBannerHeight = 90;
    static constexpr double kRewardedSeconds = 15;

    AdOverlay(Runtime& runtime, SimulatedAdNetwork& network);
    ~AdOverlay();
    AdOverlay(const AdOverlay&) = delete;
    AdOverlay& operator=(const AdOverlay&) = delete;

    // Called with true when a full-screen ad starts to cover the game and with false when it has gone:
    // where the program mutes and unmutes the game's sound.
    void setSuspensionListener(std::function<void(bool suspended)> listener) { listener_ = std::move(listener); }

    // Once a frame, after the game's frame and before it is drawn: follows the ads on screen, lets a
    // finished video earn its reward and suspends the game while a full-screen ad covers it.
    void update();

    // ----- what is drawn -----
    const std::optional<std::string>& bannerUnit() const { return banner_; }
    // The full-screen ad on top, if any.
    const std::optional<ShowingAd>& fullScreenAd() const { return ad_; }
    // A rewarded video's seconds left to watch, and the share watched.
    double secondsLeft() const;
    float watched() const;
    bool closeHeld() const { return closeHeld_; }
    AdOverlayLayout layout() const;

    // ----- the player -----
    // A pointer event at a layout point (y up); true when the overlay took it. A full-screen ad takes
    // every event; its close button closes it when pressed and let go on it. A press on the banner is
    // the banner's, not the game's, as on a phone; so is the rest of a gesture the overlay began.
    bool takesPointer(PointerEventType type, Vec2 layoutPoint);
    // The back key (Escape, the pad's B): closes a full-screen ad early. True when one was showing.
    bool takesBack();

private:
    void close();
    void setSuspended(bool suspended);

    Runtime& runtime_;
    SimulatedAdNetwork& network_;
    std::function<void(bool)> listener_;
    std::optional<std::string> banner_;
    std::optional<ShowingAd> ad_;
    double shownAt_ = 0;  // real seconds, when the ad on top came up
    bool captured_ = false;  // a gesture the overlay took: the game gets none of it
    bool closePressed_ = false, closeHeld_ = false;
    bool suspended_ = false;
};

}  // namespace th

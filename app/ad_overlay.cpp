/*
 * Follows the simulated network's ads frame by frame and turns the player's input into closing
 * them. update copies the network's state into banner_ and ad_, and the input and drawing queries
 * answer from those copies until the next update. Earning and closing both go out to the network,
 * and the game resumes when a later update finds no ad showing.
 */
#include "app/ad_overlay.h"

#include <algorithm>

#include "platform/core/runtime.h"

namespace th {

namespace {

constexpr float kCloseSize = 120;
constexpr float kCloseMargin = 36;

AdOverlayLayout layoutFor(Vec2 screen) {
    AdOverlayLayout l;
    l.banner = {{0, 0}, {screen.x, AdOverlay::kBannerHeight}};
    // With y up, the button sits at the top right: on a 1600 by 900 screen it spans x 1444 to 1564
    // and y 744 to 864.
    l.close = {{screen.x - kCloseMargin - kCloseSize, screen.y - kCloseMargin - kCloseSize},
               {screen.x - kCloseMargin, screen.y - kCloseMargin}};
    const float barHalf = screen.x * 0.25f;
    const float barY = screen.y * 0.18f;
    l.progress = {{screen.x * 0.5f - barHalf, barY - 14}, {screen.x * 0.5f + barHalf, barY + 14}};
    return l;
}

}  // namespace

AdOverlay::AdOverlay(Runtime& runtime, SimulatedAdNetwork& network) : runtime_(runtime), network_(network) {}

// The game never stays suspended under an overlay that has gone.
AdOverlay::~AdOverlay() {
    if (suspended_) runtime_.setSuspended(false);
}

AdOverlayLayout AdOverlay::layout() const { return layoutFor(runtime_.screenSize()); }

void AdOverlay::update() {
    banner_ = network_.visibleBannerUnit();
    const std::vector<ShowingAd> showing = network_.showingAds();
    std::optional<ShowingAd> top;
    if (!showing.empty()) top = showing.back();
    // A different `showing` value means another ad is on top: its countdown starts afresh, and a
    // press begun on the previous ad cannot close it.
    if (top && (!ad_ || ad_->showing != top->showing)) {
        shownAt_ = runtime_.clock().realTime();
        closePressed_ = closeHeld_ = false;
    }
    ad_ = top;
    // Comes after ad_ and shownAt_ are set, since secondsLeft reads both.
    if (ad_ && ad_->kind == AdKind::Rewarded && !ad_->closing && secondsLeft() <= 0) {
        network_.rewardShowing();
        ad_->closing = true;
    }
    setSuspended(ad_.has_value());
}

double AdOverlay::secondsLeft() const {
    if (!ad_ || ad_->kind != AdKind::Rewarded) return 0;
    // Six seconds in, 9 remain and watched gives 0.4; past the end the value stays at 0.
    return std::max(0.0, kRewardedSeconds - (runtime_.clock().realTime() - shownAt_));
}

float AdOverlay::watched() const {
    if (!ad_ || ad_->kind != AdKind::Rewarded) return 0;
    return static_cast<float>(1.0 - secondsLeft() / kRewardedSeconds);
}

bool AdOverlay::takesPointer(PointerEventType type, Vec2 at) {
    const AdOverlayLayout l = layout();
    switch (type) {
        case PointerEventType::Press:
            if (ad_) {
                closePressed_ = closeHeld_ = l.close.contains(at);
            } else if (!banner_ || !l.banner.contains(at)) {
                return false;
            }
            captured_ = true;
            return true;
        case PointerEventType::Drag:
            if (closePressed_) closeHeld_ = l.close.contains(at);
            return captured_ || ad_;
        case PointerEventType::Release: {
            // Worked out before the flags are cleared, so the release of a captured gesture is
            // kept from the game even if its ad has gone.
            const bool taken = captured_ || ad_;
            if (closePressed_ && ad_ && l.close.contains(at)) close();
            captured_ = closePressed_ = closeHeld_ = false;
            return taken;
        }
    }
    return false;
}

bool AdOverlay::takesBack() {
    if (!ad_) return false;
    close();
    return true;
}

// The network closes the ad without a reward; the game hears it at the next delivery, at the start of
// the next frame, and the overlay lets the game go on once the ad has gone.
void AdOverlay::close() {
    if (!ad_ || ad_->closing) return;
    network_.closeShowing();
    ad_->closing = true;
}

void AdOverlay::setSuspended(bool suspended) {
    // Only a change goes through, so the listener is not called each frame.
    if (suspended == suspended_) return;
    suspended_ = suspended;
    runtime_.setSuspended(suspended);
    if (listener_) listener_(suspended);
}

}  // namespace th

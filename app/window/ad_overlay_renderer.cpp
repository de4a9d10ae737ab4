/*
 * Turns the state of the ad overlay into rectangles, sprites and text for the current frame. paint
 * picks the full-screen ad or the banner, and both build their picture from the shared badge and
 * label helpers. Nothing is remembered between frames: the countdown, the gauge and the pressed
 * close button are read from the overlay at each call. Coordinates grow upwards from the bottom
 * left corner, so a larger y is higher on the screen.
 */
#include "app/window/ad_overlay_renderer.h"

#include <cmath>
#include <string>

#include "app/ad_overlay.h"

namespace th {

namespace {

const Color kBadge{0.95f, 0.6f, 0.1f, 1};
const Color kInk{0.96f, 0.96f, 0.97f, 1};
const Color kQuiet{0.72f, 0.75f, 0.82f, 1};

}  // namespace

void AdOverlayRenderer::label(const std::string& text, const ScreenRect& rect, float size, Color color,
                              TextAlignment alignment, bool bold) {
    TextStyle style;
    style.fontSize = size;
    style.color = color;
    style.alignment = alignment;
    style.wrap = false;
    style.bold = bold;
    text_.draw(batch_, nullptr, text, rect, style);
}

// The lettering scales with the badge: a height of 72 gives a font size of 39.6.
void AdOverlayRenderer::badge(const ScreenRect& rect) {
    SpriteRequest r;
    r.name = "button";
    r.rect = rect;
    r.color = kBadge;
    r.look = ButtonLook::Normal;
    sprites_.paint(r);
    label("TEST AD", rect, (rect.max.y - rect.min.y) * 0.55f, {0.1f, 0.08f, 0.05f, 1}, TextAlignment::MiddleCenter, true);
}

// Needs a banner unit, which paint has checked. Badge and text are measured from y = 0, so they
// fit a strip that starts at the screen's bottom edge.
void AdOverlayRenderer::banner(const AdOverlay& overlay, Vec2 screen) {
    const ScreenRect strip = overlay.layout().banner;
    batch_.rect(strip.min, strip.max, {0.07f, 0.08f, 0.1f, 0.97f}, {0.13f, 0.14f, 0.18f, 0.97f});
    batch_.rect({strip.min.x, strip.max.y - 3}, strip.max, kBadge);
    const float h = strip.max.y - strip.min.y;
    // With a strip 100 high the badge covers x 24 to 234 and y 20 to 80. The text then starts at x
    // = 258, 24 past the badge.
    badge({{24, h * 0.2f}, {24 + h * 2.1f, h * 0.8f}});
    label("Test ad  \u00b7  banner  \u00b7  " + *overlay.bannerUnit(), {{48 + h * 2.1f, 0}, {screen.x - 24, h}}, h * 0.34f, kInk,
          TextAlignment::MiddleLeft);
}

// Needs a full-screen ad, which paint has checked. The opaque background goes in first, since
// everything after it lies on top.
void AdOverlayRenderer::fullScreen(const AdOverlay& overlay, Vec2 screen) {
    const ShowingAd& ad = *overlay.fullScreenAd();
    const AdOverlayLayout l = overlay.layout();
    const bool rewarded = ad.kind == AdKind::Rewarded;
    batch_.rect({0, 0}, screen, {0.05f, 0.07f, 0.12f, 1}, {0.16f, 0.22f, 0.36f, 1});

    const ScreenRect badgeRect{{48, screen.y - 48 - 72}, {48 + 250, screen.y - 48}};
    badge(badgeRect);
    label(rewarded ? "Test ad  \u00b7  rewarded video" : "Test ad  \u00b7  interstitial",
          {{badgeRect.max.x + 32, badgeRect.min.y}, {l.close.min.x - 32, badgeRect.max.y}}, 44, kInk, TextAlignment::MiddleLeft, true);

    const Vec2 c{screen.x * 0.5f, screen.y * 0.52f};
    SpriteRequest card;
    card.name = "panel";
    // The card reaches further up than down from c, 250 against 170, to make room for the large
    // title. The four lines of text below are placed from the same point, top to bottom.
    card.rect = {{c.x - 620, c.y - 170}, {c.x + 620, c.y + 250}};
    card.color = {0.1f, 0.12f, 0.18f, 0.95f};
    sprites_.paint(card);
    label("Trailhaul test ad", {{c.x - 600, c.y + 90}, {c.x + 600, c.y + 210}}, 84, kInk, TextAlignment::MiddleCenter, true);
    label("Ad unit: " + ad.unit, {{c.x - 600, c.y + 10}, {c.x + 600, c.y + 80}}, 38, kInk, TextAlignment::MiddleCenter);
    label("A simulated ad: nothing is loaded from a network.", {{c.x - 600, c.y - 70}, {c.x + 600, c.y - 10}}, 30, kQuiet,
          TextAlignment::MiddleCenter);
    label(rewarded ? "Close it early (\u2715, Escape or B) and there is no reward."
                   : "Close it with \u2715, Escape or the pad's B button.",
          {{c.x - 600, c.y - 150}, {c.x + 600, c.y - 90}}, 30, kQuiet, TextAlignment::MiddleCenter);

    if (rewarded) {
        const double left = overlay.secondsLeft();
        // Rounding up keeps the countdown honest: 4.2 seconds left reads 5 s, and 0.3 still reads
        // 1 s. "Reward earned" appears only once nothing is left.
        const std::string countdown = left > 0 ? "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s" : "Reward earned";
        label(countdown, {{l.progress.min.x, l.progress.max.y + 16}, {l.progress.max.x, l.progress.max.y + 96}}, 56, kBadge,
              TextAlignment::MiddleCenter, true);
        SpriteRequest track;
        track.name = "gauge";
        track.rect = l.progress;
        track.color = kBadge;
        track.fill = overlay.watched();
        sprites_.paint(track);
    }

    SpriteRequest close;
    close.name = "button";
    close.rect = l.close;
    close.color = {0.85f, 0.86f, 0.9f, 1};
    close.look = overlay.closeHeld() ? ButtonLook::Pressed : ButtonLook::Normal;
    sprites_.paint(close);
    label("\u2715", l.close, 70, {0.1f, 0.1f, 0.12f, 1}, TextAlignment::MiddleCenter, true);
    // The same test as for the countdown, so the caption loses its "no reward" in the same frame
    // in which the reward is shown as earned.
    const bool early = rewarded && overlay.secondsLeft() > 0;
    // Right-aligned under the button and starting 400 to its left, so that the longer caption
    // grows away from the screen's edge.
    label(early ? "Close: no reward" : "Close", {{l.close.min.x - 400, l.close.min.y - 56}, {l.close.max.x, l.close.min.y - 8}}, 30, kInk,
          TextAlignment::MiddleRight);
}

void AdOverlayRenderer::paint(const AdOverlay& overlay, Vec2 screen) {
    // A full-screen ad wins over a banner; with neither, nothing is drawn.
    if (overlay.fullScreenAd())
        fullScreen(overlay, screen);
    else if (overlay.bannerUnit())
        banner(overlay, screen);
}

}  // namespace th

#pragma once
// Draws the test-ad overlay (app/ad_overlay.h) into the UI batch, over everything else: the banner
// strip along the bottom, or a full-screen ad that hides the game. Each is marked "Test ad" with its
// ad unit, so nobody takes it for a real one.
#include "app/window/ui_batch.h"
#include "app/window/ui_sprites.h"
#include "app/window/ui_text.h"

namespace th {

class AdOverlay;

class AdOverlayRenderer {
public:
    AdOverlayRenderer(UiBatch& batch, TextPainter& text, SpritePainter& sprites) : batch_(batch), text_(text), sprites_(sprites) {}
    void paint(const AdOverlay& overlay, Vec2 screen);

private:
    void banner(const AdOverlay& overlay, Vec2 screen);
    void fullScreen(const AdOverlay& overlay, Vec2 screen);
    void badge(const ScreenRect& rect);
    void label(const std::string& text, const ScreenRect& rect, float size, Color color, TextAlignment alignment,
               bool bold = false);

    UiBatch& batch_;
    TextPainter& text_;
    SpritePainter& sprites_;
};

}  // namespace th

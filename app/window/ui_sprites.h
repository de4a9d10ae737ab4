#pragma once
// The game's UI sprites, drawn as shapes rather than bitmaps: buttons and panels as rounded boxes with
// soft shadows, bars, coins, the spinner, the switch, the driving controls and the backgrounds. A name
// the painter does not know draws as a plain rectangle.
#include <string>
#include <string_view>
#include <unordered_set>

#include "app/window/ui_batch.h"
#include "app/window/ui_text.h"
#include "platform/ui/ui_layout.h"

namespace th {

// How a button shows its state on its image.
enum class ButtonLook { None, Normal, Hover, Pressed, Disabled };

struct SpriteRequest {
    std::string_view name;
    ScreenRect rect;
    Color color{1, 1, 1, 1};  // alpha already includes the fades above
    float fill = 1;           // share drawn from the left
    ButtonLook look = ButtonLook::None;
    bool on = false;          // a toggle's state
    float turn = 0;           // a steering wheel's angle, degrees clockwise
    double time = 0;          // real seconds, for what moves while paused
};

class SpritePainter {
public:
    SpritePainter(UiBatch& batch, TextPainter& text, FontAtlas& atlas) : batch_(batch), text_(text), atlas_(atlas) {}

    void paint(const SpriteRequest& request);
    // A slider's fill and handle over its track.
    void slider(const ScreenRect& track, float value, float alpha);
    // The keyboard's or pad's focus: a bright frame around the control, gently pulsing.
    void focusRing(const ScreenRect& rect, double time);

private:
    void plain(const SpriteRequest& r);
    void button(const SpriteRequest& r, Color c);
    void levelButton(const SpriteRequest& r);
    void lockBadge(Vec2 centre, float size, float alpha);
    void panel(const SpriteRequest& r);
    void bar(const SpriteRequest& r);
    void gauge(const SpriteRequest& r);
    void coin(const SpriteRequest& r);
    void spinner(const SpriteRequest& r);
    void toggle(const SpriteRequest& r);
    void background(const SpriteRequest& r);
    void marker(const SpriteRequest& r);
    void roundIcon(const SpriteRequest& r, Color c);
    void cameraGlyph(Vec2 centre, float radius, Color c);
    void stickArrows(Vec2 centre, float radius, Color c);
    void knob(const SpriteRequest& r);
    void pedal(const SpriteRequest& r, Color c, bool accelerate);
    void wheel(const SpriteRequest& r, Color c);

    // A rounded box (centre, half size) clipped at `clipRight`.
    void box(Vec2 centre, Vec2 half, float radius, Color c, float border, float borderShade, float grade, float clipRight = 1e9f);
    void frame(const UiQuad& shape, Vec2 centre, Vec2 outerMin, Vec2 outerMax, Vec2 innerMin, Vec2 innerMax);
    void shadow(Vec2 centre, Vec2 half, float radius, float blur, float alpha, Vec2 holeMin, Vec2 holeMax);
    void shadowUnder(Vec2 shapeCentre, Vec2 half, float radius, Vec2 offset, float blur, float alpha);
    void disc(Vec2 centre, float radius, Color c, float border = 0, float borderShade = 1, float grade = 0);
    void ring(Vec2 centre, float radius, float thickness, Color c, float start = 0, float length = 7, float tail = 1);
    void glyph(char32_t wanted, char32_t fallback, Vec2 centre, float size, Color c);
    void bars(Vec2 centre, Vec2 half, float gap, Color c);

    UiBatch& batch_;
    TextPainter& text_;
    FontAtlas& atlas_;
    std::unordered_set<std::string> unknownLogged_;
};

}  // namespace th

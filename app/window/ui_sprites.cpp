/*
 * Paints the UI's named sprites from a few shapes instead of image files. paint picks a method by
 * the sprite's name, and that method composes boxes, discs, rings, glyphs and shadows, which end
 * up as quads in the shared batch. Later quads cover earlier ones, so each method works from back
 * to front: shadow, face, then details. Sizes are in layout units with y up and mostly follow the
 * shorter side of the rectangle, so a sprite keeps its look at other sizes. slider and focusRing
 * do not go through paint and are called directly.
 */
#include "app/window/ui_sprites.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace th {

namespace {

// Shared by the spinner, the slider's fill, the wheel's mark, the background's glow and pressed
// round icons, so a change here shows in all of them.
const Color kAccent{0.95f, 0.6f, 0.1f, 1};

Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }
// Alpha is left alone, and a factor above 1 may push a channel past 1.
Color scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
// The weights add up to 1, so a grey gives back its own value.
float luminance(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

}  // namespace

namespace {

// One piece of a rounded box or its shadow: the quad [lo, hi] with the shape's own coordinates.
UiQuad piece(const UiQuad& shape, Vec2 centre, Vec2 lo, Vec2 hi) {
    UiQuad q = shape;
    q.min = lo;
    q.max = hi;
    // Local coordinates are measured from the shape's centre, not the piece's, so neighbouring
    // pieces compute the same distances along their shared edge and no seam shows.
    q.localMin = lo - centre;
    q.localMax = hi - centre;
    return q;
}

}  // namespace

// The frame of [outer] around [inner] as up to four pieces; the middle is left to the caller. Shading
// only the rim keeps the software renderer fast: big panels are mostly middle.
void SpritePainter::frame(const UiQuad& shape, Vec2 centre, Vec2 outerMin, Vec2 outerMax, Vec2 innerMin, Vec2 innerMax) {
    // The hole is clamped into the outer rectangle, and its maximum never falls below its minimum,
    // so no piece comes out reversed. The outer rectangle itself must not be reversed, as
    // std::clamp needs ordered bounds.
    innerMin = {std::clamp(innerMin.x, outerMin.x, outerMax.x), std::clamp(innerMin.y, outerMin.y, outerMax.y)};
    innerMax = {std::clamp(innerMax.x, innerMin.x, outerMax.x), std::clamp(innerMax.y, innerMin.y, outerMax.y)};
    // Top and bottom take the full width and the sides only the height between them. Overlapping
    // pieces would blend twice and show as darker bands in a translucent shape.
    if (innerMax.y < outerMax.y) batch_.add(piece(shape, centre, {outerMin.x, innerMax.y}, outerMax));
    if (outerMin.y < innerMin.y) batch_.add(piece(shape, centre, outerMin, {outerMax.x, innerMin.y}));
    if (outerMin.x < innerMin.x) batch_.add(piece(shape, centre, {outerMin.x, innerMin.y}, {innerMin.x, innerMax.y}));
    if (innerMax.x < outerMax.x) batch_.add(piece(shape, centre, {innerMax.x, innerMin.y}, {outerMax.x, innerMax.y}));
}

// Draws a rounded box with a border inside its edge. borderShade multiplies the colour in the
// border, and a negative one draws the border alone; grade lightens the top and darkens the bottom
// by that share. clipRight cuts the box off straight at that x without changing its shape.
void SpritePainter::box(Vec2 centre, Vec2 half, float radius, Color c, float border, float borderShade, float grade, float clipRight) {
    // Written as a negation so that an alpha that is not a number is turned away too.
    if (half.x <= 0 || half.y <= 0 || !(c.a > 0)) return;
    // Room outside the edge for its smoothed pixels, which would otherwise be cut off hard.
    const float margin = 1.5f;
    radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    UiQuad q;
    q.shape = UiShape::RoundBox;
    q.bottom = q.top = c;
    q.shapeParams[0] = half.x;
    q.shapeParams[1] = half.y;
    q.shapeParams[2] = radius;
    q.shapeParams[3] = border;
    q.styleParams[0] = borderShade;
    q.styleParams[1] = grade;
    const Vec2 outerMin{centre.x - half.x - margin, centre.y - half.y - margin};
    const Vec2 outerMax{std::min(centre.x + half.x + margin, clipRight), centre.y + half.y + margin};
    if (outerMax.x <= outerMin.x) return;
    // The middle, clear of the corners and the border, is one flat quad graded as the shader would.
    const float inset = std::max(radius, border) + margin;
    // With half size 100 by 50, radius 20 and border 3 the inset is 21.5, which leaves a flat
    // middle of 157 by 57.
    const Vec2 innerMin{centre.x - half.x + inset, centre.y - half.y + inset};
    const Vec2 innerMax{std::min(centre.x + half.x - inset, clipRight), centre.y + half.y - inset};
    // Small or fully round shapes have no middle left, so one quad covers them whole.
    if (innerMax.x <= innerMin.x || innerMax.y <= innerMin.y) {
        batch_.add(piece(q, centre, outerMin, outerMax));
        return;
    }
    // Repeats the last colour step of the box shader. That step is linear in y, so blending
    // between the two end colours matches the rim: with grade 0.2 the factor runs from 0.8 at the
    // bottom edge to 1.2 at the top.
    const auto graded = [&](float y) {
        const float k = 1.0f + grade * (y - centre.y) / half.y;
        return Color{c.r * k, c.g * k, c.b * k, c.a};
    };
    if (borderShade >= 0) batch_.rect(innerMin, innerMax, graded(innerMin.y), graded(innerMax.y));  // an outline has no middle
    frame(q, centre, outerMin, outerMax, innerMin, innerMax);
}

// A black box whose edge is spread by blur to both sides, leaving about half the alpha on the
// outline itself. The area between holeMin and holeMax is not drawn; passing the same point for
// both draws the shadow whole.
void SpritePainter::shadow(Vec2 centre, Vec2 half, float radius, float blur, float alpha, Vec2 holeMin, Vec2 holeMax) {
    if (!(alpha > 0)) return;
    UiQuad q;
    q.shape = UiShape::RoundBox;
    q.bottom = q.top = {0, 0, 0, alpha};
    q.shapeParams[0] = half.x;
    q.shapeParams[1] = half.y;
    q.shapeParams[2] = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    q.styleParams[2] = blur;
    // The soft edge reaches roughly blur past the outline, so twice that plus one keeps the fade
    // from being cut.
    const Vec2 grow{blur * 2 + 1, blur * 2 + 1};
    frame(q, centre, centre - half - grow, centre + half + grow, holeMin, holeMax);
}

// A shadow under an opaque shape: the part the shape covers is not drawn at all.
void SpritePainter::shadowUnder(Vec2 shapeCentre, Vec2 half, float radius, Vec2 offset, float blur, float alpha) {
    // The hole must stay clear of the rounded corners and of the blur: radius 28 and blur 22 give
    // an inset of 51 from each side.
    const float inset = radius + blur + 1;
    const Vec2 holeMin{shapeCentre.x - half.x + inset, shapeCentre.y - half.y + inset};
    const Vec2 holeMax{shapeCentre.x + half.x - inset, shapeCentre.y + half.y - inset};
    // The shadow moves by the offset, but the hole stays with the shape that hides it.
    const Vec2 centre = shapeCentre + offset;
    // A shape too small for a hole passes an empty one. Discs end up here, since their inset is
    // always larger than their radius.
    if (holeMax.x <= holeMin.x || holeMax.y <= holeMin.y) shadow(centre, half, radius, blur, alpha, centre, centre);
    else shadow(centre, half, radius, blur, alpha, holeMin, holeMax);
}

// A box whose corner radius equals its half size is a circle.
void SpritePainter::disc(Vec2 centre, float radius, Color c, float border, float borderShade, float grade) {
    box(centre, {radius, radius}, radius, c, border, borderShade, grade);
}

// Angles are in radians, counter-clockwise from the right. A length under a whole turn draws an
// arc whose alpha rises from tail at the start to full at the far end; otherwise start and tail
// have no effect.
void SpritePainter::ring(Vec2 centre, float radius, float thickness, Color c, float start, float length, float tail) {
    if (radius <= 0 || !(c.a > 0)) return;
    UiQuad q;
    q.shape = UiShape::Ring;
    const Vec2 r{radius + 1.5f, radius + 1.5f};
    q.min = centre - r;
    q.max = centre + r;
    q.localMin = {-r.x, -r.y};
    q.localMax = r;
    q.bottom = q.top = c;
    q.shapeParams[2] = radius;
    q.shapeParams[3] = thickness;
    q.styleParams[0] = start;
    q.styleParams[1] = length;
    q.styleParams[2] = tail;
    batch_.add(q);
}

// One symbol centred on a point: the driving icons come from DejaVu's arrows and signs.
void SpritePainter::glyph(char32_t wanted, char32_t fallback, Vec2 centre, float size, Color c) {
    if (!atlas_.ready()) return;
    // The fallback is a plain character for fonts that lack the symbol.
    const char32_t cp = atlas_.hasGlyph(FontFace::Bold, wanted) ? wanted : fallback;
    const Glyph& g = atlas_.glyph(FontFace::Bold, cp);
    if (!g.visible) return;
    // Centres the visible shape instead of the character's advance: with x0 = 0.1, x1 = 0.7 and
    // size 100, cx is 40 and the quad runs from 30 left to 30 right of the centre.
    const float cx = (g.x0 + g.x1) * 0.5f * size, cy = (g.y0 + g.y1) * 0.5f * size;
    UiQuad q;
    q.shape = UiShape::Glyph;
    // The glyph's y values count downwards and the layout's upwards, so y1 gives the lower edge
    // here. That is also why v1 goes with localMin below.
    q.min = {centre.x + g.x0 * size - cx, centre.y - g.y1 * size + cy};
    q.max = {centre.x + g.x1 * size - cx, centre.y - g.y0 * size + cy};
    q.localMin = {g.u0, g.v1};
    q.localMax = {g.u1, g.v0};
    q.bottom = q.top = c;
    // Scales the atlas's distances to the drawn size, so the shader's d is in layout units.
    q.styleParams[0] = atlas_.distanceScale() * size;
    batch_.add(q);
}

// gap is the distance from the centre to the middle of each bar, not the space between them: gap
// 10 with half width 5 leaves 10 clear.
void SpritePainter::bars(Vec2 centre, Vec2 half, float gap, Color c) {
    box({centre.x - gap, centre.y}, half, half.x * 0.6f, c, 0, 1, 0);
    box({centre.x + gap, centre.y}, half, half.x * 0.6f, c, 0, 1, 0);
}

// The fill cuts from the right: a rectangle 100 wide with fill 0.3 is drawn 30 wide, and with fill
// 0 not at all.
void SpritePainter::plain(const SpriteRequest& r) {
    const Vec2 max{r.rect.min.x + (r.rect.max.x - r.rect.min.x) * r.fill, r.rect.max.y};
    if (max.x > r.rect.min.x) batch_.rect(r.rect.min, max, r.color);
}

void SpritePainter::button(const SpriteRequest& r, Color c) {
    const Vec2 half = (r.rect.max - r.rect.min) * 0.5f;
    const float m = std::min(half.x, half.y) * 2;
    // The corners grow with the button up to a limit: a shorter side of 100 gives 24, one of 200
    // gives 30 instead of 48.
    const float radius = std::min(m * 0.24f, 30.0f);
    Vec2 centre = r.rect.centre();
    const bool pressed = r.look == ButtonLook::Pressed;
    if (pressed) {
        c = scaled(c, 0.78f);
        // The face sinks a little and the shadow below gets shorter and tighter, so the button
        // seems pushed in.
        centre.y -= m * 0.03f;
    } else if (r.look == ButtonLook::Hover) {
        c = scaled(c, 1.1f);
    } else if (r.look == ButtonLook::Disabled) {
        // Flat, dim and grey: plainly not for pressing, and quieter than the buttons that are.
        const float grey = luminance(c) * 0.2f + 0.16f;
        // White comes out at grey 0.36 and black at 0.16, so little of the button's own colour is
        // left.
        box(centre, half, radius, {grey, grey, grey * 1.05f, c.a * 0.8f}, std::max(2.0f, m * 0.03f), 0.7f, 0.04f);
        return;
    }
    // The shadow has a hole in its middle, whose edges would show through a faint face, so
    // see-through buttons go without one.
    if (c.a > 0.6f) shadowUnder(centre, half, radius, {0, -m * (pressed ? 0.02f : 0.06f)}, m * (pressed ? 0.04f : 0.08f), 0.4f * c.a);
    box(centre, half, radius, c, std::max(2.0f, m * 0.03f), 0.6f, 0.14f);
    // A faint sheen across the upper half.
    box({centre.x, centre.y + half.y * 0.45f}, {half.x - m * 0.06f, half.y * 0.4f}, radius * 0.7f, {1, 1, 1, 0.09f * c.a}, 0, 1, 0.8f);
}

// A level's button: a locked one is a flat slate face, light enough for its dark number to read, with a
// padlock badge in its corner.
void SpritePainter::levelButton(const SpriteRequest& r) {
    if (r.look != ButtonLook::Disabled) {
        button(r, r.color);
        return;
    }
    const Vec2 half = (r.rect.max - r.rect.min) * 0.5f;
    const float m = std::min(half.x, half.y) * 2;
    // The requested colour is ignored here except for its alpha, which still carries the fades
    // from above.
    box(r.rect.centre(), half, std::min(m * 0.24f, 30.0f), {0.46f, 0.46f, 0.48f, 0.92f * r.color.a}, std::max(2.0f, m * 0.03f), 0.7f, 0.06f);
    // The badge's radius is larger than its distance from the corner's edges, so it sticks out by
    // 0.03 of the shorter side.
    lockBadge({r.rect.max.x - m * 0.14f, r.rect.max.y - m * 0.14f}, m * 0.17f, r.color.a);
}

void SpritePainter::lockBadge(Vec2 centre, float size, float alpha) {
    const Color dark{0.12f, 0.12f, 0.13f, alpha};
    const Color metal{0.95f, 0.78f, 0.3f, alpha};
    disc(centre, size, dark);
    const Vec2 body{centre.x, centre.y - size * 0.2f};
    const Vec2 bodyHalf{size * 0.46f, size * 0.34f};
    const float shackle = size * 0.3f, thick = size * 0.13f;
    const Vec2 arc{centre.x, body.y + bodyHalf.y + size * 0.08f};
    // Half a turn from angle 0 is the upper half of the ring, and a tail of 1 keeps it from
    // fading.
    ring(arc, shackle, thick, metal, 0, kPi, 1);
    // The legs reach 2 units below the top of the body, which is drawn after them and hides their
    // ends. For size 50 they are 6 long, 4 of it in view.
    const float legHalf = (arc.y - body.y - bodyHalf.y) * 0.5f + 1;
    for (float side : {-1.0f, 1.0f})
        batch_.rect({arc.x + side * (shackle - thick * 0.5f) - thick * 0.5f, arc.y - legHalf * 2}, {arc.x + side * (shackle - thick * 0.5f) + thick * 0.5f, arc.y}, metal);
    box(body, bodyHalf, size * 0.08f, metal, 0, 1, 0);
    disc({body.x, body.y + size * 0.04f}, size * 0.09f, dark);
}

void SpritePainter::panel(const SpriteRequest& r) {
    const Vec2 half = (r.rect.max - r.rect.min) * 0.5f;
    const float radius = std::min(std::min(half.x, half.y) * 0.24f, 28.0f);
    const Vec2 centre = r.rect.centre();
    // Like a button, a panel gets its shadow only when it is opaque enough to hide the hole in it.
    if (r.color.a > 0.85f) shadowUnder(centre, half, radius, {0, -10}, 22, 0.45f * r.color.a);
    // Dark panels get a lighter rim, so they stand off a dark world.
    box(centre, half, radius, r.color, 2.5f, luminance(r.color) < 0.3f ? 1.9f : 0.8f, 0.06f);
}

void SpritePainter::bar(const SpriteRequest& r) {
    if (!(r.fill > 0)) return;
    const Vec2 half = (r.rect.max - r.rect.min) * 0.5f;
    // The bar keeps its full shape and is cut at the fill, so its left end stays round at low
    // values: a bar 200 wide at 0.25 ends straight at 50.
    box(r.rect.centre(), half, std::min(half.x, half.y), r.color, 0, 1, 0.3f, r.rect.min.x + half.x * 2 * r.fill);
}

void SpritePainter::gauge(const SpriteRequest& r) {
    const Vec2 half = (r.rect.max - r.rect.min) * 0.5f;
    const float radius = std::min(half.x, half.y);
    // A shade of -1 makes both of these outlines, a dark one with a light one over it, so the
    // world shows through the empty part.
    box(r.rect.centre(), half, radius, {0, 0, 0, 0.5f * r.color.a}, 2, -1, 0);
    box(r.rect.centre(), half, radius, {1, 1, 1, 0.6f * r.color.a}, 2, -1, 0);
    // The fill lies 4 units inside the outline on each side: in a gauge 200 wide, 0.5 ends at 4 +
    // 96 = 100. In a gauge 8 or less in height nothing is left of it, and box returns at once.
    if (r.fill > 0)
        box(r.rect.centre(), half - Vec2{4, 4}, radius - 4, r.color, 0, 1, 0.3f, r.rect.min.x + 4 + (half.x * 2 - 8) * r.fill);
}

void SpritePainter::coin(const SpriteRequest& r) {
    // The shorter side sets the radius, so the coin stays round in a rectangle that is not square.
    const float radius = std::min(r.rect.max.x - r.rect.min.x, r.rect.max.y - r.rect.min.y) * 0.5f;
    const Vec2 centre = r.rect.centre();
    shadowUnder(centre, {radius, radius}, radius, {0, -radius * 0.08f}, radius * 0.1f, 0.35f * r.color.a);
    disc(centre, radius, r.color, radius * 0.12f, 0.68f, 0.3f);
    ring(centre, radius * 0.7f, radius * 0.07f, scaled(r.color, 0.75f));
    glyph(U'\u2605', U'*', centre, radius * 0.95f, scaled(r.color, 0.72f));
}

void SpritePainter::spinner(const SpriteRequest& r) {
    const float radius = std::min(r.rect.max.x - r.rect.min.x, r.rect.max.y - r.rect.min.y) * 0.5f;
    const Vec2 centre = r.rect.centre();
    ring(centre, radius, radius * 0.16f, withAlpha(r.color, r.color.a * 0.15f));
    // fmod keeps the sign of its first argument, so for positive times it gives a value from -2 pi
    // to 0; adding a turn makes it positive. The angle falls by 5 radians a second, which turns
    // the arc clockwise.
    const float start = std::fmod(static_cast<float>(r.time) * -5.0f, 2 * kPi) + 2 * kPi;
    ring(centre, radius, radius * 0.16f, {kAccent.r * r.color.r, kAccent.g * r.color.g, kAccent.b * r.color.b, r.color.a}, start, 4.4f, 0.1f);
}

void SpritePainter::toggle(const SpriteRequest& r) {
    const Vec2 half = (r.rect.max - r.rect.min) * 0.5f;
    const Vec2 centre = r.rect.centre();
    const float radius = std::min(half.x, half.y);
    const Color on{0.3f * r.color.r, 0.75f * r.color.g, 0.38f * r.color.b, r.color.a};
    const Color off{0.3f * r.color.r, 0.3f * r.color.g, 0.32f * r.color.b, r.color.a};
    // Disabled takes the dimmed off colour even when the toggle is on; the knob's side and the
    // word still tell its state.
    const Color track = r.look == ButtonLook::Disabled ? scaled(off, 0.7f) : r.on ? on : off;
    box(centre, half, radius, track, 2.5f, 0.6f, 0.1f);
    // The knob rests one radius from the end: in a toggle 120 by 60 it sits 30 right of the centre
    // when on and 30 left when off.
    const float knobX = r.on ? centre.x + half.x - radius : centre.x - half.x + radius;
    shadowUnder({knobX, centre.y}, {radius * 0.8f, radius * 0.8f}, radius * 0.8f, {0, -radius * 0.08f}, radius * 0.12f, 0.4f * r.color.a);
    disc({knobX, centre.y}, radius * 0.8f, {0.97f, 0.96f, 0.94f, r.color.a}, 1.5f, 0.8f, 0.1f);
    // The word goes into the space the knob leaves free, so it changes sides with it.
    const ScreenRect freeSide = r.on ? ScreenRect{r.rect.min, {knobX - radius * 0.8f, r.rect.max.y}}
                                     : ScreenRect{{knobX + radius * 0.8f, r.rect.min.y}, r.rect.max};
    TextStyle style;
    style.fontSize = half.y * 0.8f;
    style.bold = true;
    style.shadow = false;
    style.color = {1, 1, 1, 0.9f * r.color.a};
    text_.draw(batch_, nullptr, r.on ? "ON" : "OFF", freeSide, style);
}

void SpritePainter::background(const SpriteRequest& r) {
    const Color c = r.color;
    // The top is lifted well above the given colour and capped at 1; the constant part keeps even
    // black from staying fully black there.
    const Color top{std::min(1.0f, c.r * 2.6f + 0.06f), std::min(1.0f, c.g * 2.5f + 0.06f), std::min(1.0f, c.b * 2.4f + 0.07f), c.a};
    batch_.rect(r.rect.min, r.rect.max, scaled(c, 0.55f), top);
    // A warm glow low on the horizon and a darker floor, like dusk over a quarry.
    const float h = r.rect.max.y - r.rect.min.y;
    // The two gradients meet at this height with the same colour and alpha, so no line shows
    // between them. The upper one fades out over the next 0.15 of the height.
    const float glowY = r.rect.min.y + h * 0.3f;
    batch_.rect(r.rect.min, {r.rect.max.x, glowY}, {0, 0, 0, 0.4f * c.a}, withAlpha(kAccent, 0.08f * c.a));
    batch_.rect({r.rect.min.x, glowY}, {r.rect.max.x, glowY + h * 0.15f}, withAlpha(kAccent, 0.08f * c.a), withAlpha(kAccent, 0.0f));
}

void SpritePainter::marker(const SpriteRequest& r) {
    if (!(r.fill > 0)) return;
    // The marker fades in while it shrinks onto its place: near fill 0 it is about 1.15 times the
    // rectangle, at 0.5 it is 1.075 times and at 1 it fits exactly.
    const Vec2 half = (r.rect.max - r.rect.min) * (0.5f * (1.15f - 0.15f * r.fill));
    const float radius = std::min(std::min(half.x, half.y) * 0.24f, 30.0f);
    box(r.rect.centre(), half, radius, withAlpha(r.color, r.color.a * r.fill), 7, -1, 0);
}

// Shared base of the round controls: a dark disc, a rim and a symbol chosen by name. A name
// handled here must also be in paint's list, or it never arrives.
void SpritePainter::roundIcon(const SpriteRequest& r, Color c) {
    const float radius = std::min(r.rect.max.x - r.rect.min.x, r.rect.max.y - r.rect.min.y) * 0.5f;
    const Vec2 centre = r.rect.centre();
    const bool pressed = r.look == ButtonLook::Pressed;
    Color face{0.05f, 0.05f, 0.06f, 0.55f * c.a};
    // A held stick shows by its knob, not by lighting up its whole base.
    if (pressed && r.name != "stick_base") face = withAlpha(kAccent, 0.85f * c.a);
    else if (r.look == ButtonLook::Hover) face.a = 0.7f * c.a;
    // Comes after the face is chosen, so only the rim and the symbol are dimmed.
    if (r.look == ButtonLook::Disabled) c.a *= 0.4f;
    disc(centre, radius, face);
    ring(centre, radius, std::max(2.0f, radius * 0.07f), withAlpha(c, 0.85f * c.a));
    const float s = radius * 1.05f;
    if (r.name == "icon_pause") bars(centre, {radius * 0.1f, radius * 0.36f}, radius * 0.2f, c);
    else if (r.name == "icon_settings") glyph(U'\u2699', U'*', centre, s * 1.1f, c);
    else if (r.name == "icon_reset") glyph(U'\u21BB', U'R', centre, s * 1.1f, c);
    else if (r.name == "icon_camera") cameraGlyph(centre, radius, c);
    else if (r.name == "icon_left") glyph(U'\u25C0', U'<', {centre.x - radius * 0.06f, centre.y}, s, c);
    else if (r.name == "icon_right") glyph(U'\u25B6', U'>', {centre.x + radius * 0.06f, centre.y}, s, c);
    else if (r.name == "icon_jump") glyph(U'\u25B2', U'^', {centre.x, centre.y + radius * 0.04f}, s, c);
    else if (r.name == "stick_base") stickArrows(centre, radius, c);
}

// The walking stick's base: four small arrows round its rim, the directions it walks.
void SpritePainter::stickArrows(Vec2 centre, float radius, Color c) {
    const float s = radius * 0.3f;
    const float out = radius * 0.72f;
    const Color faint = withAlpha(c, 0.6f * c.a);
    glyph(U'\u25B2', U'^', {centre.x, centre.y + out}, s, faint);
    glyph(U'\u25BC', U'v', {centre.x, centre.y - out}, s, faint);
    glyph(U'\u25C0', U'<', {centre.x - out, centre.y}, s, faint);
    glyph(U'\u25B6', U'>', {centre.x + out, centre.y}, s, faint);
}

// The walking stick's knob: a solid disc with a soft rim.
void SpritePainter::knob(const SpriteRequest& r) {
    const float radius = std::min(r.rect.max.x - r.rect.min.x, r.rect.max.y - r.rect.min.y) * 0.5f;
    disc(r.rect.centre(), radius, withAlpha(r.color, 0.9f * r.color.a));
    ring(r.rect.centre(), radius, std::max(2.0f, radius * 0.1f), Color{1, 1, 1, 0.8f * r.color.a});
}

// A camera body with its lens: the button that changes the view.
void SpritePainter::cameraGlyph(Vec2 centre, float radius, Color c) {
    box(centre, {radius * 0.46f, radius * 0.3f}, radius * 0.08f, c, 0, 1, 0);
    // The lens is painted over the body in a dark tone, not cut out of it, so it has to follow the
    // body.
    disc(centre, radius * 0.2f, Color{0.05f, 0.05f, 0.06f, c.a});
    ring(centre, radius * 0.13f, std::max(1.5f, radius * 0.05f), c);
}

void SpritePainter::pedal(const SpriteRequest& r, Color c, bool accelerate) {
    const Vec2 half = (r.rect.max - r.rect.min) * 0.5f;
    const Vec2 centre = r.rect.centre();
    const float m = std::min(half.x, half.y) * 2;
    // Green for the accelerator and red for the brake. It replaces the dark body only while the
    // pedal is held.
    const Color lit = accelerate ? Color{0.25f, 0.72f, 0.3f, 0.85f * c.a} : Color{0.85f, 0.25f, 0.2f, 0.85f * c.a};
    const Color body = r.look == ButtonLook::Pressed ? lit : Color{0.06f, 0.06f, 0.07f, 0.55f * c.a};
    const float radius = m * 0.16f;
    box(centre, half, radius, body, 0, 1, 0.1f);
    // The outline is a box of its own because its colour differs from the body's, and a box's
    // border can only be a shade of its face.
    box(centre, half, radius, withAlpha(c, 0.85f * c.a), std::max(2.0f, m * 0.03f), -1, 0);
    // Tread ridges across the upper part; the name under them.
    const int ridges = accelerate ? 4 : 3;
    const float top = r.rect.max.y - half.y * 0.3f, bottom = r.rect.min.y + half.y * 0.65f;
    for (int i = 0; i < ridges; ++i) {
        // Spreads the ridges evenly with one at each end: in a pedal 100 high, four of them sit at
        // 85, 67.5, 50 and 32.5. There must be at least two, or this divides by zero.
        const float y = top - (top - bottom) * static_cast<float>(i) / static_cast<float>(ridges - 1);
        box({centre.x, y}, {half.x * 0.6f, m * 0.035f}, m * 0.035f, withAlpha(c, 0.45f * c.a), 0, 1, 0);
    }
    TextStyle style;
    style.fontSize = m * 0.17f;
    style.bold = true;
    style.color = withAlpha(c, 0.95f * c.a);
    // The word gets the lowest quarter of the pedal, below the last ridge.
    text_.draw(batch_, nullptr, accelerate ? "GAS" : "BRAKE", {r.rect.min, {r.rect.max.x, r.rect.min.y + half.y * 0.5f}}, style);
}

void SpritePainter::wheel(const SpriteRequest& r, Color c) {
    const float radius = std::min(r.rect.max.x - r.rect.min.x, r.rect.max.y - r.rect.min.y) * 0.48f;
    const Vec2 centre = r.rect.centre();
    // turn is in degrees and positive to the right, while quads turn counter-clockwise, hence the
    // minus sign.
    const float angle = -r.turn * kPi / 180.0f;  // clockwise on screen
    const Color dark{0.1f, 0.1f, 0.11f, c.a};  // opaque: the spokes cross the hub
    ring(centre, radius, radius * 0.17f, dark);
    ring(centre, radius * 0.97f, radius * 0.035f, withAlpha(c, 0.5f * c.a));
    // One spoke is laid out pointing right from the centre, and the loop adds it three times with
    // other angles about the hub.
    UiQuad spoke;
    spoke.shape = UiShape::RoundBox;
    spoke.bottom = spoke.top = dark;
    spoke.pivot = centre;
    const float length = radius * 0.86f, thick = radius * 0.11f;
    // The margin is added only across the spoke. Its ends need none: one lies under the hub, drawn
    // later, and the other on the rim, which has the same colour.
    spoke.min = {centre.x, centre.y - thick - 1};
    spoke.max = {centre.x + length, centre.y + thick + 1};
    spoke.localMin = {-length * 0.5f, -thick - 1};
    spoke.localMax = {length * 0.5f, thick + 1};
    spoke.shapeParams[0] = length * 0.5f;
    spoke.shapeParams[1] = thick;
    spoke.shapeParams[2] = thick * 0.5f;
    // With the wheel straight these point right, left and down.
    for (float a : {0.0f, kPi, -kPi * 0.5f}) {
        spoke.angle = angle + a;
        batch_.add(spoke);
    }
    disc(centre, radius * 0.26f, dark, std::max(2.0f, radius * 0.03f), 2.5f, 0.2f);
    // The top mark shows how far the wheel is turned.
    UiQuad mark = spoke;
    mark.bottom = mark.top = withAlpha(kAccent, c.a);
    // Spans the rim's whole thickness, from 0.83 to 1.0 of the radius. The pivot comes with the
    // copy of the spoke, so the mark turns about the hub.
    mark.min = {centre.x + radius * 0.83f, centre.y - radius * 0.07f};
    mark.max = {centre.x + radius * 1.0f, centre.y + radius * 0.07f};
    mark.localMin = {-radius * 0.085f, -radius * 0.07f};
    mark.localMax = {radius * 0.085f, radius * 0.07f};
    mark.shapeParams[0] = radius * 0.085f;
    mark.shapeParams[1] = radius * 0.06f;
    mark.shapeParams[2] = radius * 0.03f;
    // The mark is laid out on the right, so a quarter turn brings it to the top. With turn = 90
    // the two cancel and it sits at the right.
    mark.angle = angle + kPi * 0.5f;
    batch_.add(mark);
}

// Draws the filled part and the knob; the empty track is left to whatever was painted before.
void SpritePainter::slider(const ScreenRect& track, float value, float alpha) {
    const Vec2 half = (track.max - track.min) * 0.5f;
    if (half.x <= 0 || half.y <= 0) return;
    const float radius = std::min(half.x, half.y);
    const float end = track.min.x + half.x * 2 * std::clamp(value, 0.0f, 1.0f);
    if (value > 0) box(track.centre(), half, radius, withAlpha(kAccent, alpha), 0, 1, 0.3f, end);
    // The knob's centre stays one radius inside the track's ends: on a track 300 by 20 the value 0
    // puts it at 10, not 0. The radius is at most half the width, so the bounds stay in order.
    const Vec2 knob{std::clamp(end, track.min.x + radius, track.max.x - radius), track.centre().y};
    shadowUnder(knob, {radius * 1.2f, radius * 1.2f}, radius * 1.2f, {0, -radius * 0.15f}, radius * 0.25f, 0.4f * alpha);
    disc(knob, radius * 1.2f, {0.97f, 0.96f, 0.94f, alpha}, 2, 0.7f, 0.15f);
}

// Alpha already holds the fades from above, so a fully faded sprite stops here. A sprite without a
// name is a plain rectangle by intent; an unknown name gives the same but is logged.
void SpritePainter::paint(const SpriteRequest& r) {
    if (!(r.color.a > 0)) return;
    const std::string_view n = r.name;
    if (n.empty()) plain(r);
    else if (n == "button") button(r, r.color);
    else if (n == "level_button") levelButton(r);
    else if (n == "panel") panel(r);
    else if (n == "bar") bar(r);
    else if (n == "gauge") gauge(r);
    else if (n == "coin") coin(r);
    else if (n == "spinner") spinner(r);
    else if (n == "toggle") toggle(r);
    else if (n == "splash_background" || n == "loading_background") background(r);
    else if (n == "level_marker") marker(r);
    else if (n == "icon_pause" || n == "icon_settings" || n == "icon_reset" || n == "icon_camera" || n == "icon_left" || n == "icon_right" || n == "icon_jump" || n == "stick_base") roundIcon(r, r.color);
    else if (n == "stick_knob") knob(r);
    else if (n == "icon_accelerate" || n == "icon_brake") pedal(r, r.color, n == "icon_accelerate");
    else if (n == "steering_wheel") wheel(r, r.color);
    else {
        // emplace reports true only when the name is new, so each unknown name is logged once and
        // not every frame.
        if (unknownLogged_.emplace(n).second) logInfo("UI sprite \"" + std::string(n) + "\" is not known: drawn as a plain rectangle");
        plain(r);
    }
}

}  // namespace th

namespace th {

void SpritePainter::focusRing(const ScreenRect& rect, double time) {
    // Swings between 0.5 and 1 about every 1.26 seconds, so the ring never vanishes.
    const float pulse = 0.75f + 0.25f * static_cast<float>(std::sin(time * 5.0));
    const Color c{1.0f, 0.86f, 0.25f, pulse};
    // The outer edge lies 6 units outside the control and the bars are 5 thick, which leaves 1
    // unit free between ring and control.
    const float gap = 6, t = 5;
    const Vec2 lo = rect.min - Vec2{gap, gap}, hi = rect.max + Vec2{gap, gap};
    batch_.rect(lo, {hi.x, lo.y + t}, c);
    batch_.rect({lo.x, hi.y - t}, hi, c);
    // The sides stop where the bottom and top bars begin, as the pulsing alpha would make
    // overlapping corners brighter.
    batch_.rect({lo.x, lo.y + t}, {lo.x + t, hi.y - t}, c);
    batch_.rect({hi.x - t, lo.y + t}, {hi.x, hi.y - t}, c);
}

}  // namespace th

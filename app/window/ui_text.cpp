/*
 * Turns a label's string into textured glyph quads. A draw call looks up the layout kept under its
 * owner, rebuilds it when something that affects the layout differs, then emits the glyphs in one
 * or two coloured passes. The end-of-frame call advances the frame counter those entries are
 * stamped with and drops stale ones.
 */
#include "app/window/ui_text.h"

namespace th {

namespace {

// Labels unseen for this many frames give up their kept layout.
constexpr uint64_t kForgetAfterFrames = 600;

float luminance(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

}  // namespace

// Copies the inputs into `out` first, because draw compares against them to decide whether the
// layout still holds. Glyph boxes are stored relative to the rectangle's corner, so a label that
// merely moves keeps its layout.
void TextPainter::layOut(const std::string& text, Vec2 box, const TextStyle& style, Laid& out) {
    out.text = text;
    out.box = box;
    out.fontSize = style.fontSize;
    out.alignment = style.alignment;
    out.wrap = style.wrap;
    out.bold = style.bold;
    out.glyphs.clear();

    const FontFace face = style.bold ? FontFace::Bold : FontFace::Regular;
    decodeUtf8(text, codepoints_);
    advances_.resize(codepoints_.size());
    for (size_t i = 0; i < codepoints_.size(); ++i) {
        advances_[i] = atlas_.glyph(face, codepoints_[i]).advance;
        // Kerning is folded into the left letter's advance, so line measuring and the pen below
        // use the same widths.
        if (i + 1 < codepoints_.size()) advances_[i] += atlas_.kerning(face, codepoints_[i], codepoints_[i + 1]);
    }
    TextLayoutInput in;
    in.text = codepoints_;
    in.advances = advances_;
    in.metrics = atlas_.metrics(face);
    in.box = box;
    in.fontSize = style.fontSize;
    in.alignment = style.alignment;
    in.wrap = style.wrap;
    layoutText(in, layout_);
    out.drawnSize = layout_.fontSize;

    const float size = layout_.fontSize;
    for (const TextLine& line : layout_.lines) {
        float pen = line.x;
        for (uint32_t i = line.begin; i < line.end; ++i) {
            const Glyph& g = atlas_.glyph(face, codepoints_[i]);
            if (g.visible)
                out.glyphs.push_back({pen + g.x0 * size, line.baseline + g.y0 * size, pen + g.x1 * size, line.baseline + g.y1 * size,
                                      g.u0, g.v0, g.u1, g.v1});
            // Invisible glyphs such as spaces give no quad but still move the pen.
            pen += advances_[i] * size;
        }
    }
}

void TextPainter::emit(UiBatch& batch, const Laid& laid, Vec2 topLeft, Color color, float grow, float soft) const {
    UiQuad q;
    q.shape = UiShape::Glyph;
    q.bottom = q.top = color;
    q.styleParams[0] = atlas_.distanceScale() * laid.drawnSize;
    q.styleParams[1] = grow;
    q.styleParams[2] = soft;
    for (const PlacedGlyph& g : laid.glyphs) {
        // Stored glyphs run y down and the batch y up, so y1 becomes the lower edge and v1 goes
        // with it.
        q.min = {topLeft.x + g.x0, topLeft.y - g.y1};
        q.max = {topLeft.x + g.x1, topLeft.y - g.y0};
        q.localMin = {g.u0, g.v1};
        q.localMax = {g.u1, g.v0};
        batch.add(q);
    }
}

void TextPainter::draw(UiBatch& batch, const void* owner, const std::string& text, const ScreenRect& rect, const TextStyle& style) {
    if (text.empty() || !atlas_.ready() || !(style.color.a > 0.0f)) return;
    const Vec2 box = rect.max - rect.min;
    Laid* laid = &scratch_;
    if (owner) laid = &cache_[owner];
    // Colour and shadow are left out since they don't change the layout. A fresh entry has empty
    // text, which can't match here, so it gets laid out.
    const bool same = owner && laid->text == text && laid->box.x == box.x && laid->box.y == box.y && laid->fontSize == style.fontSize &&
                      laid->alignment == style.alignment && laid->wrap == style.wrap && laid->bold == style.bold;
    if (!same) layOut(text, box, style, *laid);
    laid->lastFrame = frame_;

    const Vec2 topLeft{rect.min.x, rect.max.y};
    // Light letters get a soft dark shadow below and to the right, so they read over sky, snow and mud.
    if (style.shadow && luminance(style.color) > 0.45f) {
        const float s = laid->drawnSize;
        emit(batch, *laid, {topLeft.x + s * 0.03f, topLeft.y - s * 0.05f}, {0, 0, 0, 0.6f * style.color.a}, s * 0.05f, s * 0.06f);
    }
    emit(batch, *laid, topLeft, style.color, 0, 0);
}

void TextPainter::endFrame() {
    ++frame_;
    if (frame_ % 120 != 0) return;
    // The sweep runs every 120 frames, so an entry goes 601 to 720 frames after its last draw.
    std::erase_if(cache_, [&](const auto& entry) { return frame_ - entry.second.lastFrame > kForgetAfterFrames; });
}

}  // namespace th

#pragma once
// Draws text into the UI batch: lays it out (platform/ui/text_layout.h) with the atlas's advances and
// keeps each label's glyphs while its text, size and rectangle stay the same, so a still menu costs no
// layout at all.
#include <string>
#include <unordered_map>
#include <vector>

#include "app/window/font_atlas.h"
#include "app/window/ui_batch.h"
#include "platform/ui/ui_layout.h"

namespace th {

struct TextStyle {
    float fontSize = 32;
    Color color{1, 1, 1, 1};
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool wrap = true;
    bool bold = false;
    bool shadow = true;
};

class TextPainter {
public:
    explicit TextPainter(FontAtlas& atlas) : atlas_(atlas) {}

    // Draws `text` in `rect`. `owner` names the label whose layout is kept between frames (nullptr:
    // laid out afresh, for a sprite's few letters).
    void draw(UiBatch& batch, const void* owner, const std::string& text, const ScreenRect& rect, const TextStyle& style);
    // Forgets layouts of labels not drawn for a while (destroyed, or hidden for long).
    void endFrame();

private:
    struct PlacedGlyph {
        float x0, y0, x1, y1;  // from the rectangle's top-left, y down
        float u0, v0, u1, v1;
    };
    struct Laid {
        std::string text;
        Vec2 box;
        float fontSize = 0;
        TextAlignment alignment{};
        bool wrap = false, bold = false;
        float drawnSize = 0;
        std::vector<PlacedGlyph> glyphs;
        uint64_t lastFrame = 0;
    };

    void layOut(const std::string& text, Vec2 box, const TextStyle& style, Laid& out);
    void emit(UiBatch& batch, const Laid& laid, Vec2 topLeft, Color color, float grow, float soft) const;

    FontAtlas& atlas_;
    std::unordered_map<const void*, Laid> cache_;
    Laid scratch_;
    std::u32string codepoints_;
    std::vector<float> advances_;
    TextLayout layout_;
    uint64_t frame_ = 0;
};

}  // namespace th

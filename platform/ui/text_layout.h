#pragma once
// Lays a label's text out in its rectangle: line feeds, word wrapping, alignment, and shrinking to fit.
// Works on glyph advances alone, so the window's font and the tests share it.
//
// Text that does not fit at the asked size shrinks, down to `minScale` of it; whatever still does not
// fit is cut at whole lines (below the rectangle) and, within a line, at whole characters, so a label
// never spills over the controls around it. At that smallest size a word too long for its line breaks
// between characters rather than running out of the rectangle.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace th {

enum class TextAlignment : int32_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// A font's vertical measures at font size 1: ascent and descent above and below the baseline, and the
// distance from one baseline to the next.
struct FontMetrics {
    float ascent = 0.8f, descent = 0.2f, lineHeight = 1.0f;
};

struct TextLayoutInput {
    std::span<const char32_t> text;
    std::span<const float> advances;  // per character at font size 1, kerning with the next one included
    FontMetrics metrics;
    Vec2 box;  // the rectangle's width and height
    float fontSize = 32;
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool wrap = true;
    float minScale = 0.5f;  // the smallest share of fontSize the text may shrink to
};

// One line: the characters [begin, end) of the text, its left end and baseline measured from the
// rectangle's top-left corner (y down), and its width.
struct TextLine {
    uint32_t begin = 0, end = 0;
    float x = 0, baseline = 0, width = 0;
};

struct TextLayout {
    float fontSize = 0;  // the size the text is drawn at
    std::vector<TextLine> lines;
    bool clipped = false;  // part of the text was left out
};

// Lays the text out into `out`, reusing its storage.
void layoutText(const TextLayoutInput& in, TextLayout& out);

// UTF-8 as code points; a malformed byte reads as U+FFFD.
void decodeUtf8(std::string_view text, std::u32string& out);

}  // namespace th

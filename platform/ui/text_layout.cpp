/*
 * Decodes UTF-8 into code points and lays text out in a box. layoutText breaks the text into lines
 * at one font size, measures them, and retries smaller until they fit or the smallest size is
 * reached; only then does it clip what still sticks out and place the lines. Clipping must come
 * before placing, since alignment uses the final line count and widths. Lines hold index ranges
 * into the input text, not copies.
 */
#include "platform/ui/text_layout.h"

#include <algorithm>
#include <cmath>

namespace th {

namespace {

// A little slack, so that text measured to exactly its rectangle is not shrunk by rounding.
constexpr float kFitSlack = 0.5f;
constexpr float kShrinkStep = 0.9f;

bool isSpace(char32_t c) { return c == U' ' || c == U'\t'; }

// Breaks the whole text at one trial size, appending to `lines`; the caller empties that vector
// between trials.
struct LineBreaker {
    const TextLayoutInput& in;
    float scale;
    bool breakWords;  // a word longer than the line breaks between characters (else it overflows)
    std::vector<TextLine>& lines;

    // Advances are stored per unit of font size, so one set serves every trial size.
    float advance(uint32_t i) const { return in.advances[i] * scale; }

    // Trailing spaces leave both the range and the width, so they cannot push centred or
    // right-aligned text off its place.
    void emit(uint32_t begin, uint32_t end) {
        while (end > begin && isSpace(in.text[end - 1])) --end;
        float width = 0;
        for (uint32_t i = begin; i < end; ++i) width += advance(i);
        lines.push_back({begin, end, 0, 0, width});
    }

    // One paragraph [begin, end), no line feeds inside.
    void paragraph(uint32_t begin, uint32_t end) {
        const float limit = in.box.x + kFitSlack;
        uint32_t lineBegin = begin;
        uint32_t breakAt = end;  // the last space of the current line, `end` for none
        float width = 0, widthAfterBreak = 0;
        for (uint32_t i = begin; i < end; ++i) {
            const char32_t c = in.text[i];
            const float adv = advance(i);
            // A space never forces a break, and i > lineBegin keeps at least one character on a
            // line, however narrow the box.
            if (in.wrap && !isSpace(c) && i > lineBegin && width + adv > limit) {
                if (breakAt != end) {
                    emit(lineBegin, breakAt);
                    lineBegin = breakAt + 1;
                    // Leaves only the characters after the space. With advances of 10 and a box of
                    // 40, "ab cd" overflows at d: width 40 less 30 is 10, the c already on the new
                    // line.
                    width -= widthAfterBreak;
                    breakAt = end;
                } else if (breakWords) {
                    emit(lineBegin, i);
                    lineBegin = i;
                    width = 0;
                }
                // Spaces left at the start of the new line take no room.
                while (lineBegin < i && isSpace(in.text[lineBegin])) {
                    width -= advance(lineBegin);
                    ++lineBegin;
                }
            }
            width += adv;
            if (isSpace(c)) {
                breakAt = i;
                widthAfterBreak = width;
            }
        }
        emit(lineBegin, end);
    }

    void run() {
        const auto n = static_cast<uint32_t>(in.text.size());
        uint32_t begin = 0;
        // Runs one past the end to close the last paragraph; empty ones still emit a line, so
        // "a\n" takes two.
        for (uint32_t i = 0; i <= n; ++i)
            if (i == n || in.text[i] == U'\n') {
                paragraph(begin, i);
                begin = i + 1;
            }
    }
};

float widest(const std::vector<TextLine>& lines) {
    float w = 0;
    for (const TextLine& l : lines) w = std::max(w, l.width);
    return w;
}

bool fits(const TextLayoutInput& in, const std::vector<TextLine>& lines, float size) {
    const float height = static_cast<float>(lines.size()) * in.metrics.lineHeight * size;
    return widest(lines) <= in.box.x + kFitSlack && height <= in.box.y + kFitSlack;
}

// Cuts lines below the rectangle (keeping one) and characters past its right edge.
void clip(const TextLayoutInput& in, TextLayout& out) {
    const float lineHeight = in.metrics.lineHeight * out.fontSize;
    // Whole lines only: a box 50 high with lines of 20 has room for 2. One line stays even when
    // the box is lower than it.
    const size_t room = lineHeight > 0 ? static_cast<size_t>(std::max(1.0f, std::floor((in.box.y + kFitSlack) / lineHeight))) : 1;
    if (out.lines.size() > room) {
        out.lines.resize(room);
        out.clipped = true;
    }
    const float scale = out.fontSize;
    for (TextLine& line : out.lines) {
        while (line.width > in.box.x + kFitSlack && line.end > line.begin) {
            --line.end;
            line.width -= in.advances[line.end] * scale;
            out.clipped = true;
        }
    }
}

void place(const TextLayoutInput& in, TextLayout& out) {
    const float size = out.fontSize;
    const float lineHeight = in.metrics.lineHeight * size;
    const float block = static_cast<float>(out.lines.size()) * lineHeight;
    // Alignment counts row by row, three to a row: 5 gives column 2 and row 1, right and middle.
    const int column = static_cast<int>(in.alignment) % 3;  // left, centre, right
    const int row = static_cast<int>(in.alignment) / 3;     // upper, middle, lower
    const float top = row == 0 ? 0.0f : row == 1 ? (in.box.y - block) * 0.5f : in.box.y - block;
    // The glyphs' own height sits in the middle of each line's room.
    const float inLine = (in.metrics.lineHeight - in.metrics.ascent - in.metrics.descent) * 0.5f * size + in.metrics.ascent * size;
    for (size_t k = 0; k < out.lines.size(); ++k) {
        TextLine& line = out.lines[k];
        line.x = column == 0 ? 0.0f : column == 1 ? (in.box.x - line.width) * 0.5f : in.box.x - line.width;
        line.baseline = top + static_cast<float>(k) * lineHeight + inLine;
    }
}

}  // namespace

void layoutText(const TextLayoutInput& in, TextLayout& out) {
    out.lines.clear();
    out.clipped = false;
    out.fontSize = std::max(0.0f, in.fontSize);
    // Every character needs an advance; with too few, the result stays empty rather than reading
    // past the end.
    if (in.text.empty() || in.advances.size() < in.text.size() || !(out.fontSize > 0)) return;

    const float smallest = out.fontSize * std::clamp(in.minScale, 0.0f, 1.0f);
    // Each trial is 0.9 of the last, floored at `smallest`: from 20 with minScale 0.5 it goes 20,
    // 18, 16.2 and so on to exactly 10. A minScale of 1 gives a single trial.
    for (float size = out.fontSize;; size = std::max(smallest, size * kShrinkStep)) {
        const bool last = size <= smallest;
        out.lines.clear();
        // Words are split only on the last trial; before that an overlong word overflows, fails
        // fits() and makes the text shrink instead.
        LineBreaker{in, size, last, out.lines}.run();
        out.fontSize = size;
        if (last || fits(in, out.lines, size)) break;
    }
    clip(in, out);
    place(in, out);
}

void decodeUtf8(std::string_view text, std::u32string& out) {
    out.clear();
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    for (size_t i = 0; i < text.size();) {
        const unsigned char b = byte(i);
        // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that
        // cannot start a sequence.
        const int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xe ? 2 : (b >> 3) == 0x1e ? 3 : -1;
        // A sequence cut off by the end of the text is caught here, before its missing bytes would
        // be read.
        if (extra < 0 || (extra > 0 && i + static_cast<size_t>(extra) >= text.size())) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // Keeps the lead byte's payload bits: C3 A9 gives 3, then 3 << 6 | 0x29 = U+00E9.
        char32_t cp = extra == 0 ? b : b & (0x3f >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char c = byte(i + static_cast<size_t>(k));
            if ((c & 0xc0) != 0x80) ok = false;
            cp = (cp << 6) | (c & 0x3f);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            // Skips only the lead byte, so a valid character right after a broken sequence is
            // still decoded.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
}

}  // namespace th

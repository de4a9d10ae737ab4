// Label text in its rectangle: line feeds, word wrapping, the nine alignments, shrinking to fit and
// clipping what still does not, on a made-up font where every character is half a size wide.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/text_layout.h"

namespace th {
namespace {

struct Laid {
    std::vector<std::u32string> lines;
    TextLayout layout;
};

Laid lay(std::u32string text, Vec2 box, float size, bool wrap = true, TextAlignment align = TextAlignment::MiddleCenter) {
    const std::vector<float> advances(text.size(), 0.5f);
    TextLayoutInput in;
    in.text = text;
    in.advances = advances;
    in.metrics = {0.8f, 0.2f, 1.0f};
    in.box = box;
    in.fontSize = size;
    in.wrap = wrap;
    in.alignment = align;
    Laid out;
    layoutText(in, out.layout);
    for (const TextLine& l : out.layout.lines) out.lines.push_back(text.substr(l.begin, l.end - l.begin));
    return out;
}

using Lines = std::vector<std::u32string>;

TEST(TextLayout, BreaksAtLineFeedsAndBetweenWords) {
    struct Case {
        const char32_t* text;
        float width;
        bool wrap;
        Lines expected;
    };
    const Case cases[] = {
        {U"aaa bbb ccc", 40, true, {U"aaa bbb", U"ccc"}},
        {U"aaa bbb ccc", 200, true, {U"aaa bbb ccc"}},
        {U"a\nb", 200, false, {U"a", U"b"}},
        {U"a\n\nb", 200, true, {U"a", U"", U"b"}},
        {U"aaa   bbb", 30, true, {U"aaa", U"bbb"}},  // the spaces at the break take no room
        {U"aa bb\ncc dd", 20, true, {U"aa", U"bb", U"cc", U"dd"}},
    };
    for (const Case& c : cases) {
        const Laid r = lay(c.text, {c.width, 200}, 10, c.wrap);
        EXPECT_EQ(r.lines, c.expected) << "width " << c.width;
        EXPECT_FLOAT_EQ(r.layout.fontSize, 10) << "width " << c.width;
        EXPECT_FALSE(r.layout.clipped);
    }
}

TEST(TextLayout, PlacesLinesByTheNineAlignments) {
    // "ab" at size 10 is 10 wide and one 10-high line in a 100 × 40 box; the baseline is 8 below its top.
    struct Case {
        TextAlignment align;
        float x, baseline;
    };
    const Case cases[] = {
        {TextAlignment::UpperLeft, 0, 8},     {TextAlignment::UpperCenter, 45, 8},  {TextAlignment::UpperRight, 90, 8},
        {TextAlignment::MiddleLeft, 0, 23},   {TextAlignment::MiddleCenter, 45, 23}, {TextAlignment::MiddleRight, 90, 23},
        {TextAlignment::LowerLeft, 0, 38},    {TextAlignment::LowerCenter, 45, 38}, {TextAlignment::LowerRight, 90, 38},
    };
    for (const Case& c : cases) {
        const Laid r = lay(U"ab", {100, 40}, 10, true, c.align);
        ASSERT_EQ(r.layout.lines.size(), 1u);
        EXPECT_FLOAT_EQ(r.layout.lines[0].x, c.x) << static_cast<int>(c.align);
        EXPECT_FLOAT_EQ(r.layout.lines[0].baseline, c.baseline) << static_cast<int>(c.align);
        EXPECT_FLOAT_EQ(r.layout.lines[0].width, 10);
    }
    // Lines of a block centre one by one, the block as a whole.
    const Laid two = lay(U"aaaa\nb", {100, 40}, 10);
    ASSERT_EQ(two.layout.lines.size(), 2u);
    EXPECT_FLOAT_EQ(two.layout.lines[0].x, 40);
    EXPECT_FLOAT_EQ(two.layout.lines[1].x, 47.5f);
    EXPECT_FLOAT_EQ(two.layout.lines[0].baseline, 18);
    EXPECT_FLOAT_EQ(two.layout.lines[1].baseline, 28);
}

TEST(TextLayout, ShrinksTextThatDoesNotFit) {
    // Ten characters need 50 at size 10; the box is 40 wide: the size steps down by tenths until they fit.
    const Laid wide = lay(U"aaaaaaaaaa", {40, 100}, 10, false);
    EXPECT_EQ(wide.lines, Lines{U"aaaaaaaaaa"});
    EXPECT_NEAR(wide.layout.fontSize, 8.1f, 1e-4);
    EXPECT_FALSE(wide.layout.clipped);

    // Too many lines for the height: smaller text wraps into fewer of them.
    const Laid tall = lay(U"aa bb cc dd", {30, 15}, 10);
    EXPECT_EQ(tall.lines, (Lines{U"aa bb cc", U"dd"}));
    EXPECT_NEAR(tall.layout.fontSize, 7.29f, 1e-4);
    EXPECT_FALSE(tall.layout.clipped);
}

TEST(TextLayout, ClipsWhatDoesNotFitAtHalfSize) {
    // At half size (5) a character is 2.5 wide: a 10-wide box holds four.
    const Laid longWord = lay(U"aaaaaaaaaa", {10, 100}, 10, true);
    EXPECT_FLOAT_EQ(longWord.layout.fontSize, 5);
    EXPECT_EQ(longWord.lines, (Lines{U"aaaa", U"aaaa", U"aa"}));
    EXPECT_FALSE(longWord.layout.clipped);

    const Laid oneLine = lay(U"aaaaaaaaaa", {10, 100}, 10, false);
    EXPECT_EQ(oneLine.lines, Lines{U"aaaa"});
    EXPECT_TRUE(oneLine.layout.clipped);

    // Only whole lines that fit the height stay, and at least one.
    const Laid lines = lay(U"a\nb\nc\nd", {100, 12}, 10);
    EXPECT_EQ(lines.lines, (Lines{U"a", U"b"}));
    EXPECT_TRUE(lines.layout.clipped);
    const Laid squat = lay(U"a", {100, 2}, 10);
    EXPECT_EQ(squat.lines, Lines{U"a"});
}

TEST(TextLayout, NothingToLayOut) {
    EXPECT_TRUE(lay(U"", {100, 100}, 10).lines.empty());
    EXPECT_TRUE(lay(U"abc", {100, 100}, 0).lines.empty());
    EXPECT_TRUE(lay(U"abc", {100, 100}, -4).lines.empty());
}

TEST(TextLayout, DecodesUtf8AndMarksMalformedBytes) {
    struct Case {
        std::string bytes;
        std::u32string expected;
    };
    const Case cases[] = {
        {"A\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", U"A\u00e9\u20ac\U0001F600"},
        {"a\xff" "b", U"a\uFFFDb"},
        {"\xe2\x82", U"\uFFFD\uFFFD"},         // cut short at the end
        {"\xc3(", U"\uFFFD("},                  // a lead byte without its follower
        {"MODELS \xe2\x80\x94 5", U"MODELS \u2014 5"},
    };
    std::u32string out;
    for (const Case& c : cases) {
        decodeUtf8(c.bytes, out);
        EXPECT_EQ(out, c.expected);
    }
}

}  // namespace
}  // namespace th

/*
 * Loads a regular and a bold font and turns their characters into signed distance fields, packed
 * into one texture that both faces share. init has to succeed first, with a GL context current.
 * After that glyph looks a character up in its face's cache and rasterises it on first use. Sizes
 * and offsets are kept in units of the font size, so a caller multiplies them by the size it draws
 * at.
 */
#include "app/window/font_atlas.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/log.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace th {

namespace {

// The field is rasterised at this em size, with this many texels of distance around each shape:
// enough for a soft shadow and a thick outline at any drawn size.
constexpr float kBasePixels = 48;
constexpr int kPadding = 8;
constexpr unsigned char kOnEdge = 128;
// 128 / 8 = 16 steps per texel, so the field falls from 128 on the outline to 0 exactly at the
// padding's outer edge.
constexpr float kValuePerTexel = static_cast<float>(kOnEdge) / kPadding;
constexpr int kAtlasSize = 2048;

const char* const kFaceFiles[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
const char* const kSystemFontDir = "/usr/share/fonts/truetype/dejavu";

// An empty file counts as unreadable, so load can go on to the next folder.
bool readFile(const std::filesystem::path& path, std::vector<unsigned char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !out.empty();
}

}  // namespace

// info keeps a pointer into data, so the bytes must stay unchanged in memory for as long as the
// face is used.
struct FontAtlas::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float emScale = 0;  // font units to font size 1
    bool loaded = false;
    std::unordered_map<char32_t, Glyph> glyphs;

    bool load(const std::filesystem::path& path) {
        if (!readFile(path, data)) return false;
        const int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset)) return false;
        emScale = stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
        loaded = true;
        return true;
    }
};

FontAtlas::FontAtlas() : faces_(2) {}
FontAtlas::~FontAtlas() = default;

// Without a bold font the regular face stands in, along with its glyph cache. The regular face
// itself may be unloaded, which is why hasGlyph, kerning and metrics test loaded.
FontAtlas::Face& FontAtlas::face(FontFace f) {
    Face& wanted = faces_[static_cast<size_t>(f)];
    return wanted.loaded ? wanted : faces_[0];
}

const FontAtlas::Face& FontAtlas::face(FontFace f) const {
    const Face& wanted = faces_[static_cast<size_t>(f)];
    return wanted.loaded ? wanted : faces_[0];
}

// The game's own fonts folder is tried before the system's for each face. A missing bold face is
// only logged, while a missing regular face fails the call.
bool FontAtlas::init(const std::string& contentDir, std::string& error) {
    for (size_t i = 0; i < faces_.size(); ++i) {
        const std::filesystem::path own = std::filesystem::path(contentDir) / "fonts" / kFaceFiles[i];
        const std::filesystem::path system = std::filesystem::path(kSystemFontDir) / kFaceFiles[i];
        if (!faces_[i].load(own) && !faces_[i].load(system))
            logError(std::string("font ") + kFaceFiles[i] + " not found in " + own.parent_path().string() + " or " +
                     kSystemFontDir + (i == 0 ? ": labels stay blank" : ": bold labels use the regular face"));
    }
    if (!faces_[0].loaded) {
        error = std::string("no readable ") + kFaceFiles[0];
        return false;
    }

    texture_ = makeGlTexture();
    glBindTexture(GL_TEXTURE_2D, texture_.get());
    const std::vector<unsigned char> empty(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, empty.data());
    setTextureSampling(GL_LINEAR, GL_CLAMP_TO_EDGE);
    // Has to be set before the loop below, because glyph returns an empty glyph until then.
    ready_ = true;
    // The menus' letters and digits are there before the first frame.
    for (FontFace f : {FontFace::Regular, FontFace::Bold})
        for (char32_t c = 32; c < 127; ++c) glyph(f, c);
    return true;
}

bool FontAtlas::hasGlyph(FontFace f, char32_t codepoint) const {
    const Face& fc = face(f);
    // Index 0 is the font's glyph for missing characters.
    return fc.loaded && stbtt_FindGlyphIndex(&fc.info, static_cast<int>(codepoint)) != 0;
}

// The reference stays valid while more glyphs are added, since an unordered_map does not move its
// elements. A character that finds no room is not cached and is tried again at the next call.
const Glyph& FontAtlas::glyph(FontFace f, char32_t codepoint) {
    static const Glyph none;
    Face& fc = face(f);
    if (!ready_) return none;
    if (auto it = fc.glyphs.find(codepoint); it != fc.glyphs.end()) return it->second;
    Glyph g;
    // A character the font lacks gets a cached copy of the question mark's glyph and shares its
    // texels. Excluding '?' itself ends the recursion even if the font has none.
    if (codepoint != U'?' && stbtt_FindGlyphIndex(&fc.info, static_cast<int>(codepoint)) == 0) {
        g = glyph(f, U'?');
    } else if (!rasterise(fc, codepoint, g)) {
        return none;
    }
    return fc.glyphs.emplace(codepoint, g).first->second;
}

// Places the glyph's field on the atlas's shelves and uploads it.
bool FontAtlas::rasterise(Face& fc, char32_t codepoint, Glyph& out) {
    const int index = stbtt_FindGlyphIndex(&fc.info, static_cast<int>(codepoint));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&fc.info, index, &advance, &bearing);
    // Set before the outline is looked at, so that a space still moves the pen.
    out.advance = static_cast<float>(advance) * fc.emScale;

    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* field = stbtt_GetGlyphSDF(&fc.info, fc.emScale * kBasePixels, index, kPadding, kOnEdge, kValuePerTexel,
                                             &w, &h, &xoff, &yoff);
    if (!field) return true;  // no outline: a space
    // Glyphs fill a shelf from left to right. At shelfX_ = 2000 a field 60 wide would end at 2060,
    // past 2048, so it opens a new shelf above the tallest field of the last one. The spare texel
    // between neighbours keeps linear filtering from mixing them.
    if (shelfX_ + w > kAtlasSize) {
        shelfX_ = 0;
        shelfY_ += shelfHeight_ + 1;
        shelfHeight_ = 0;
    }
    // Only this glyph is refused; a shorter one may still fit on the shelf.
    if (shelfY_ + h > kAtlasSize) {
        stbtt_FreeSDF(field, nullptr);
        if (!fullLogged_) logError("font atlas full: further characters are left out");
        fullLogged_ = true;
        return false;
    }
    glBindTexture(GL_TEXTURE_2D, texture_.get());
    // Rows are tightly packed bytes. With GL's default alignment of 4, a field 13 wide would be
    // read as if its rows were 16 apart.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, shelfX_, shelfY_, w, h, GL_RED, GL_UNSIGNED_BYTE, field);
    stbtt_FreeSDF(field, nullptr);

    const float atlas = static_cast<float>(kAtlasSize);
    // The box includes the padding, so it is larger than the visible shape. Offsets count from the
    // pen position on the baseline with y downwards: a yoff of -36 gives y0 = -0.75.
    out.x0 = static_cast<float>(xoff) / kBasePixels;
    out.y0 = static_cast<float>(yoff) / kBasePixels;
    out.x1 = static_cast<float>(xoff + w) / kBasePixels;
    out.y1 = static_cast<float>(yoff + h) / kBasePixels;
    out.u0 = static_cast<float>(shelfX_) / atlas;
    out.v0 = static_cast<float>(shelfY_) / atlas;
    out.u1 = static_cast<float>(shelfX_ + w) / atlas;
    out.v1 = static_cast<float>(shelfY_ + h) / atlas;
    out.visible = true;
    shelfX_ += w + 1;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

float FontAtlas::kerning(FontFace f, char32_t a, char32_t b) const {
    const Face& fc = face(f);
    if (!fc.loaded) return 0;
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&fc.info, static_cast<int>(a), static_cast<int>(b))) * fc.emScale;
}

FontMetrics FontAtlas::metrics(FontFace f) const {
    const Face& fc = face(f);
    if (!fc.loaded) return {};
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&fc.info, &ascent, &descent, &gap);
    // The font gives its descent as a negative number below the baseline; it is returned as a
    // positive one. With 2048 units per em, 1900 and -480 become about 0.93 and 0.23, a line
    // height of 1.16 without a gap.
    const float a = static_cast<float>(ascent) * fc.emScale, d = static_cast<float>(-descent) * fc.emScale;
    return {a, d, a + d + static_cast<float>(gap) * fc.emScale};
}

// Converts a difference between texture samples, which run from 0 to 1, into a distance in font
// sizes: 255 / 16 / 48 is about 0.332. It follows the constants above, so changing them needs no
// change here.
float FontAtlas::distanceScale() const { return 255.0f / kValuePerTexel / kBasePixels; }

}  // namespace th

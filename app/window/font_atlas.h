#pragma once
// The UI's fonts: DejaVu Sans and DejaVu Sans Bold as signed distance fields in one texture, so one
// atlas draws every size sharply (and shadows and outlines come from the same glyphs). Glyphs are
// rasterised by stb_truetype when first asked for; the printable ASCII ones at start-up.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/window/gl_program.h"
#include "platform/ui/text_layout.h"

namespace th {

enum class FontFace : uint8_t { Regular, Bold };

// One glyph: its quad in font-size units from the pen on the baseline (y down) and its atlas texels.
struct Glyph {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad corners, font size 1
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates
    float advance = 0;                      // font size 1
    bool visible = false;                   // has a shape (a space has none)
};

class FontAtlas {
public:
    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Loads the faces (from contentDir/fonts, else the system's DejaVu); a missing bold face falls back
    // to the regular one. False, with the reason, when no face can be read: labels then stay blank.
    bool init(const std::string& contentDir, std::string& error);
    bool ready() const { return ready_; }

    // The glyph for a code point; one the font lacks shows as '?'.
    const Glyph& glyph(FontFace face, char32_t codepoint);
    float kerning(FontFace face, char32_t a, char32_t b) const;
    FontMetrics metrics(FontFace face) const;
    bool hasGlyph(FontFace face, char32_t codepoint) const;

    GLuint texture() const { return texture_.get(); }
    // Screen pixels of distance per unit of the field's texel value at font size 1.
    float distanceScale() const;

private:
    struct Face;
    Face& face(FontFace f);
    const Face& face(FontFace f) const;
    bool rasterise(Face& face, char32_t codepoint, Glyph& out);

    std::vector<Face> faces_;
    GlTexture texture_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    bool fullLogged_ = false;
    bool ready_ = false;
};

}  // namespace th

// TrueType fonts read with stb_truetype: metrics for the text layout, signed-distance
// glyph bitmaps for the atlas, the names the program writes resolved to font files,
// and the font materials (plain or outlined). No GL here.
#pragma once

#include "render/RichText.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace render {

// One glyph's distance field: 128 on the outline, rising inwards; kSdfRange atlas
// pixels of distance either side of the edge are kept.
struct GlyphBitmap {
    int width = 0, height = 0;
    float left = 0, top = 0; // bitmap's top-left corner from the pen, pixels, y down
    std::vector<std::uint8_t> pixels;
};

inline constexpr float kSdfPixelsPerEm = 48.0f; // glyph size in the atlas
inline constexpr int kSdfPadding = 10;          // atlas pixels kept around each glyph
inline constexpr float kSdfOnEdge = 128.0f;
inline constexpr float kSdfValuePerPixel = 12.0f; // distance-field step per atlas pixel

class Font {
public:
    // Reads a .ttf file; null with a reason in `error` when it cannot be used.
    static std::unique_ptr<Font> Load(const std::string& path, std::string* error);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    float Advance(std::uint32_t cp) const; // em units
    float Kerning(std::uint32_t left, std::uint32_t right) const;
    float Ascent() const { return ascent_; }
    float Descent() const { return descent_; }
    float LineGap() const { return lineGap_; }
    bool HasGlyph(std::uint32_t cp) const;
    // The inked extent of a glyph from the pen, em units, y up; all 0 for blank glyphs.
    struct InkBox {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    InkBox Ink(std::uint32_t cp) const;
    // The distance field of a glyph at kSdfPixelsPerEm; empty for blank glyphs.
    GlyphBitmap MakeSdf(std::uint32_t cp) const;

private:
    Font() = default;
    std::uint32_t Shown(std::uint32_t cp) const; // missing characters show as '?'
    struct Impl;
    std::unique_ptr<Impl> impl_;
    float ascent_ = 0.8f, descent_ = -0.2f, lineGap_ = 0;
};

// How a text run is shaded: an outline drawn outside the glyph edge.
struct FontMaterial {
    float outlineWidthEm = 0; // 0: no outline
    engine::Color outlineColor{0, 0, 0, 1};
};

// The fonts the program uses, found by the names its texts write, plus the named
// materials; both come from the font folder's fonts.json.
class FontLibrary : public FontMetrics {
public:
    // Loads the fonts and materials that `fontDir`/fonts.json lists:
    //   {"fonts": [{"file": "A.ttf", "names": ["A Bold", ...], "regular": false}, ...],
    //    "materials": [{"name": "A Bold - Outline", "outlineWidthEm": 0.1,
    //                   "outlineColor": [r, g, b, a]}, ...]}
    // The first font is the fallback of every unknown name and must load; a later one
    // that does not load is left out. False with a reason for a missing or malformed
    // list or a missing first font.
    bool LoadDefaults(const std::string& fontDir, std::string* error);
    // Adds a font under its aliases; the first font added is the fallback.
    int AddFont(std::unique_ptr<Font> font, const std::vector<std::string>& names);
    void AddMaterial(const std::string& name, const FontMaterial& material);

    const Font* Get(int id) const;
    int FontCount() const { return static_cast<int>(fonts_.size()); }
    // Unknown names: a name that says "Outline" gets the standard outline, others none.
    FontMaterial Material(std::string_view name) const;

    int ResolveFont(std::string_view name) const override;
    float Advance(int font, std::uint32_t cp) const override;
    float Kerning(int font, std::uint32_t l, std::uint32_t r) const override;
    float Ascent(int font) const override;
    float Descent(int font) const override;
    float LineGap(int font) const override;

private:
    std::vector<std::unique_ptr<Font>> fonts_;
    std::map<std::string, int> names_; // lower-case alias -> font
    std::map<std::string, FontMaterial> materials_;
    int regular_ = -1; // the face for names that ask for a regular or light weight
};

} // namespace render

// Rich text without any drawing: the tag parser and the layout (line breaking,
// alignment, auto-size). The renderer turns the laid-out glyphs into SDF quads; tests
// drive this file directly with a fake font.
//
// Tags understood: <sprite=N>, <font="Name" material="Material">, <color="name">,
// <color=#RRGGBB[AA]>, <size=N%> / <size=N>, <voffset=Nem>, <line-height=N%>,
// <cspace=Nem>, <alpha=#AA>, their closing forms, and line feeds. Anything else that
// looks like a tag is shown as text.
#pragma once

#include "engine/Components.h"
#include "engine/Math.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace render {

// Style in force for one run of characters.
struct TextStyle {
    std::string font;                   // empty: the element's font
    std::string material;               // empty: the element's material (or the font's default)
    std::optional<engine::Color> color; // set by a colour tag; element colour otherwise
    std::optional<float> alpha;         // set by an alpha tag
    float sizeScale = 1;                // <size=N%>, relative to the element's size
    std::optional<float> sizeAbsolute;  // <size=N>
    float voffsetEm = 0;                // baseline raised by this many em
    std::optional<float> lineHeightPct; // line advance override, percent of normal
    float cspaceEm = 0;                 // extra space after each character, in widths of a space
};

struct TextItem {
    enum class Kind { Glyph, Sprite, LineBreak };
    Kind kind = Kind::Glyph;
    std::uint32_t codepoint = 0; // Glyph
    int sprite = 0;              // Sprite
    int style = 0;               // index into ParsedText::styles
};

struct ParsedText {
    std::vector<TextStyle> styles; // styles[0] is the element's own style
    std::vector<TextItem> items;
};

ParsedText ParseRichText(std::string_view text);

// Named colours accepted by <color="name">.
std::optional<engine::Color> NamedColor(std::string_view name);

// Reads UTF-8; malformed bytes become U+FFFD and decoding resumes at the next byte.
std::vector<std::uint32_t> DecodeUtf8(std::string_view text);
// One code point as UTF-8 (for messages that name a character).
std::string EncodeUtf8(std::uint32_t cp);

// Font facts the layout needs, in em units (multiply by the font size).
class FontMetrics {
public:
    virtual ~FontMetrics() = default;
    // A font id for a font name as written in text; unknown names give a fallback.
    virtual int ResolveFont(std::string_view name) const = 0;
    virtual float Advance(int font, std::uint32_t codepoint) const = 0;
    virtual float Kerning(int font, std::uint32_t left, std::uint32_t right) const = 0;
    virtual float Ascent(int font) const = 0;  // above the baseline, positive
    virtual float Descent(int font) const = 0; // below the baseline, negative
    virtual float LineGap(int font) const = 0;
};

// One positioned character or inline symbol, in the text rectangle's local space
// (origin at the rectangle's lower-left corner, y up). x, y is the pen position on the
// baseline; size is the em size in local units.
struct PlacedGlyph {
    TextItem::Kind kind = TextItem::Kind::Glyph;
    std::uint32_t codepoint = 0;
    int sprite = 0;
    int font = 0;
    std::string material; // resolved: run material, else element material
    engine::Color color;  // final colour, alpha included
    float x = 0, y = 0, size = 0;
    float advance = 0; // local units, for sprites the drawn width
};

struct TextLayoutInput {
    const ParsedText* text = nullptr;
    std::string font; // element font and material
    std::string material;
    engine::Color color{0, 0, 0, 1};
    float fontSize = 48;
    bool autoSize = false;
    float fontSizeMin = 18, fontSizeMax = 72;
    engine::TextAlign alignment = engine::TextAlign::Center;
    bool wrap = true;
    engine::Vec2 rectSize{100, 100};
    float spriteAspect = 1; // width / height of one symbol cell
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs; // no entries for spaces and line feeds
    float fontSize = 0;              // size used (auto-size result)
    int lineCount = 0;
    engine::Vec2 extent; // width of the widest line, height of the block
    bool fits = true;    // block inside the rectangle at this size
    std::vector<float> lineWidths;
};

TextLayout LayoutText(const TextLayoutInput& in, const FontMetrics& metrics);

// Sprite box relative to the pen and em size: inline symbols sit on the baseline,
// slightly below, about as tall as the capitals plus descenders.
inline constexpr float kSpriteHeightEm = 1.0f;
inline constexpr float kSpriteBaselineDropEm = 0.18f;
inline constexpr float kSpriteGapEm = 0.06f;

} // namespace render

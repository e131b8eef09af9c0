// Fonts through stb_truetype (static, so no symbol meets another copy of the library),
// the font-name table and the material table.
#include "render/Font.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace render {

// Turns font files into em-based metrics and distance-field bitmaps, and maps the names written in
// texts to faces and materials. LoadDefaults reads the list, builds faces through Font::Load and
// registers them with AddFont, whose ids are positions in fonts_. Layout queries then go from a
// name to an id, and through Get to the face. A face's per-character metrics and bitmaps all pass
// through Shown, so a replaced character is measured as the glyph that is drawn.
struct Font::Impl {
    std::vector<unsigned char> data;
    // Points into the bytes of data instead of copying them, so data must stay unchanged for as
    // long as this is used.
    stbtt_fontinfo info{};
    float emScale = 1;  // font units to em
    float sdfScale = 1; // font units to atlas pixels
};

// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open font file " + path;
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    int offset = stbtt_GetFontOffsetForIndex(impl->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl->info, impl->data.data(), offset)) {
        if (error) *error = "not a TrueType font: " + path;
        return nullptr;
    }
    std::unique_ptr<Font> f(new Font());
    // Both scales divide by the font's units per em. With 2048 units, an advance of 1024 becomes
    // 0.5 em through emScale, or 24 atlas pixels through sdfScale.
    impl->emScale = stbtt_ScaleForMappingEmToPixels(&impl->info, 1.0f);
    impl->sdfScale = stbtt_ScaleForMappingEmToPixels(&impl->info, kSdfPixelsPerEm);
    int asc = 0, desc = 0, gap = 0;
    // The OS/2 typographic metrics match what designers set the line spacing for.
    if (!stbtt_GetFontVMetricsOS2(&impl->info, &asc, &desc, &gap))
        stbtt_GetFontVMetrics(&impl->info, &asc, &desc, &gap);
    f->ascent_ = static_cast<float>(asc) * impl->emScale;
    f->descent_ = static_cast<float>(desc) * impl->emScale;
    f->lineGap_ = static_cast<float>(gap) * impl->emScale;
    // Must follow the metrics above, which still read emScale through impl. The move hands over
    // the pointer only, so info keeps pointing at the same bytes.
    f->impl_ = std::move(impl);
    return f;
}

// Glyph index 0 is TrueType's "missing glyph", so it counts as not having the character.
bool Font::HasGlyph(std::uint32_t cp) const {
    return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp)) != 0;
}

std::uint32_t Font::Shown(std::uint32_t cp) const {
    if (cp == 0xA0 || cp == '\t') return ' '; // blanks the font may not have
    return HasGlyph(cp) ? cp : static_cast<std::uint32_t>('?');
}

float Font::Advance(std::uint32_t cp) const {
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(Shown(cp)), &adv, &lsb);
    return static_cast<float>(adv) * impl_->emScale;
}

// Both sides go through Shown, so a pair is kerned as the glyphs drawn: 'A' and a tab as 'A' and a
// space.
float Font::Kerning(std::uint32_t l, std::uint32_t r) const {
    return static_cast<float>(stbtt_GetCodepointKernAdvance(
               &impl_->info, static_cast<int>(Shown(l)), static_cast<int>(Shown(r)))) *
           impl_->emScale;
}

Font::InkBox Font::Ink(std::uint32_t cp) const {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // A glyph without an outline, such as a space, has no box and gets the all-zero InkBox.
    if (!stbtt_GetCodepointBox(&impl_->info, static_cast<int>(Shown(cp)), &x0, &y0, &x1, &y1))
        return {};
    const float k = impl_->emScale;
    return {static_cast<float>(x0) * k, static_cast<float>(y0) * k, static_cast<float>(x1) * k,
            static_cast<float>(y1) * k};
}

GlyphBitmap Font::MakeSdf(std::uint32_t cp) const {
    GlyphBitmap g;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    // A pixel stores 128 plus 12 per pixel of distance, clamped to a byte: 5 pixels outside the
    // edge gives 68, and 10 outside, where the padding ends, gives 8. Raising the step or the
    // padding alone would cut the falloff short or waste atlas space.
    unsigned char* px = stbtt_GetCodepointSDF(
        &impl_->info, impl_->sdfScale, static_cast<int>(Shown(cp)), kSdfPadding,
        static_cast<unsigned char>(kSdfOnEdge), kSdfValuePerPixel, &w, &h, &xoff, &yoff);
    if (!px) return g;
    g.width = w;
    g.height = h;
    // The offsets already include the padding: ink starting 2 pixels right of the pen gives left =
    // -8.
    g.left = static_cast<float>(xoff);
    g.top = static_cast<float>(yoff);
    // Copied because stb allocated the buffer and it has to go back through stbtt_FreeSDF.
    g.pixels.assign(px, px + static_cast<size_t>(w) * static_cast<size_t>(h));
    stbtt_FreeSDF(px, nullptr);
    return g;
}

// ---- Library ----------------------------------------------------------------

namespace {
std::string Lower(std::string_view s) {
    // Works byte by byte; the cast to unsigned char is needed because tolower is undefined for
    // negative values.
    std::string out(s);
    for (auto& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
} // namespace

// Entries are registered as they are read, so a failure further down the list leaves the earlier
// ones in place.
bool FontLibrary::LoadDefaults(const std::string& dir, std::string* error) {
    const std::string listPath = dir + "/fonts.json";
    auto fail = [&](const std::string& why) {
        if (error) *error = listPath + ": " + why;
        return false;
    };
    std::ifstream in(listPath);
    if (!in) return fail("cannot read the font list");
    // With exceptions turned off, broken JSON comes back as a discarded value, tested next.
    const nlohmann::json list = nlohmann::json::parse(in, nullptr, false);
    if (list.is_discarded() || !list.is_object() || !list.contains("fonts") ||
        !list["fonts"].is_array() || list["fonts"].empty())
        return fail("not a font list (an object with a non-empty \"fonts\" array)");
    bool first = true;
    for (const auto& entry : list["fonts"]) {
        if (!entry.is_object() || !entry.contains("file") || !entry["file"].is_string() ||
            !entry.contains("names") || !entry["names"].is_array())
            return fail("every font needs a \"file\" and a \"names\" list");
        std::vector<std::string> names;
        for (const auto& n : entry["names"])
            if (n.is_string()) names.push_back(n.get<std::string>());
        std::string loadError;
        auto font = Font::Load(dir + "/" + entry["file"].get<std::string>(), &loadError);
        if (!font) {
            // Without the first face nothing can be drawn; a later one is only left out.
            if (first) {
                if (error) *error = loadError;
                return false;
            }
            continue;
        }
        // A face that was left out takes no id: if the second of three fails to load, the third
        // gets id 1.
        const int id = AddFont(std::move(font), names);
        // If several entries are marked regular, the last one loaded wins.
        if (entry.value("regular", false)) regular_ = id;
        first = false;
    }
    if (list.contains("materials") && list["materials"].is_array()) {
        for (const auto& m : list["materials"]) {
            if (!m.is_object() || !m.contains("name") || !m["name"].is_string())
                return fail("every material needs a \"name\"");
            FontMaterial material;
            material.outlineWidthEm = m.value("outlineWidthEm", 0.0f);
            // A colour that is not an array of four keeps the default opaque black.
            if (m.contains("outlineColor") && m["outlineColor"].is_array() &&
                m["outlineColor"].size() == 4) {
                const auto& c = m["outlineColor"];
                material.outlineColor = {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(),
                                         c[3].get<float>()};
            }
            AddMaterial(m["name"].get<std::string>(), material);
        }
    }
    return true;
}

int FontLibrary::AddFont(std::unique_ptr<Font> font, const std::vector<std::string>& names) {
    int id = static_cast<int>(fonts_.size());
    fonts_.push_back(std::move(font));
    // Keys are stored in lower case, matching the lookups; an alias given twice belongs to the
    // font added last.
    for (auto& n : names)
        names_[Lower(n)] = id;
    return id;
}

void FontLibrary::AddMaterial(const std::string& name, const FontMaterial& material) {
    materials_[Lower(name)] = material;
}

// Null for an id out of range, which the metric methods below turn into fixed values.
const Font* FontLibrary::Get(int id) const {
    if (id < 0 || id >= FontCount()) return nullptr;
    return fonts_[static_cast<size_t>(id)].get();
}

// An exact name wins over the "outline" rule, so a listed material can set its own width, even 0.
FontMaterial FontLibrary::Material(std::string_view name) const {
    std::string key = Lower(name);
    if (auto it = materials_.find(key); it != materials_.end()) return it->second;
    if (key.find("outline") != std::string::npos) return {0.1f, {0, 0, 0, 1}};
    return {};
}

// Tries the exact alias, then the regular face, then font 0. With no alias "Foo Light", that name
// gives regular_ if one is set, otherwise 0. The result is 0 even when no font is loaded.
int FontLibrary::ResolveFont(std::string_view name) const {
    std::string key = Lower(name);
    if (auto it = names_.find(key); it != names_.end()) return it->second;
    // A regular or light weight asked under another spelling still gets the regular face.
    if (regular_ >= 0 &&
        (key.find("regular") != std::string::npos || key.find("light") != std::string::npos))
        return regular_;
    return 0;
}

float FontLibrary::Advance(int font, std::uint32_t cp) const {
    const Font* f = Get(font);
    return f ? f->Advance(cp) : 0.5f;
}
float FontLibrary::Kerning(int font, std::uint32_t l, std::uint32_t r) const {
    const Font* f = Get(font);
    return f ? f->Kerning(l, r) : 0.0f;
}
// Without a face, 0.8 here and -0.2 in Descent make a line exactly one em high, the same values a
// Font starts with.
float FontLibrary::Ascent(int font) const {
    const Font* f = Get(font);
    return f ? f->Ascent() : 0.8f;
}
float FontLibrary::Descent(int font) const {
    const Font* f = Get(font);
    return f ? f->Descent() : -0.2f;
}
float FontLibrary::LineGap(int font) const {
    const Font* f = Get(font);
    return f ? f->LineGap() : 0.0f;
}

} // namespace render

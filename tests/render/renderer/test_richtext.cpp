// The rich-text core without GL: tag parsing, UTF-8, line breaking, auto-size,
// alignment and the tag effects on layout, with a fixed-width fake font, plus the
// real Barlow fonts through the font library.
#include "render/Font.h"
#include "render/RichText.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using render::ParseRichText;
using render::TextItem;

// Every character half an em wide; ascent 0.8, descent -0.2, no gap: lines 1 em apart.
class FakeFont : public render::FontMetrics {
public:
    int ResolveFont(std::string_view name) const override { return name == "Other" ? 1 : 0; }
    float Advance(int font, std::uint32_t) const override { return font == 1 ? 1.0f : 0.5f; }
    float Kerning(int, std::uint32_t l, std::uint32_t r) const override {
        return l == 'A' && r == 'V' ? -0.1f : 0.0f;
    }
    float Ascent(int) const override { return 0.8f; }
    float Descent(int) const override { return -0.2f; }
    float LineGap(int) const override { return 0; }
};

std::string Glyphs(const render::ParsedText& t) {
    std::string s;
    for (auto& it : t.items)
        s += it.kind == TextItem::Kind::Glyph    ? static_cast<char>(it.codepoint)
             : it.kind == TextItem::Kind::Sprite ? '#'
                                                 : '|';
    return s;
}

TEST(RichTextParse, TagsBecomeStylesAndTheRestIsText) {
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"<sprite=0>  12", "#  12"},
        {"a\nb\r\nc", "a|b|c"},
        {"<b>bold</b>", "<b>bold</b>"}, // not ours: shown as written
        {"1 < 2 > 0", "1 < 2 > 0"},     // not a tag
        {"<size=abc>x", "<size=abc>x"}, // malformed value
        {"<sprite=x>", "<sprite=x>"},
        {"a<<color=red>b", "a<b"},
        {"<color=\"black\"><size=70%><alpha=#80>r", "r"},
        {"</size></color>x", "x"}, // closing without opening is harmless
    };
    for (auto& c : cases)
        EXPECT_EQ(Glyphs(ParseRichText(c.text)), c.shown) << c.text;
}

TEST(RichTextParse, EveryTagSetsItsPropertyAndClosingRestoresIt) {
    auto t = ParseRichText("<font=\"Barlow Bold TMP\" material=\"Barlow Bold TMP - Outline\">"
                           "<color=\"white\"><size=75%><voffset=0.1em><line-height=100%>"
                           "<cspace=-0.1em><alpha=#66>x</size></color>y");
    ASSERT_EQ(t.items.size(), 2u);
    const auto& x = t.styles[static_cast<size_t>(t.items[0].style)];
    EXPECT_EQ(x.font, "Barlow Bold TMP");
    EXPECT_EQ(x.material, "Barlow Bold TMP - Outline");
    ASSERT_TRUE(x.color);
    EXPECT_EQ(*x.color, (engine::Color{1, 1, 1, 1}));
    EXPECT_FLOAT_EQ(x.sizeScale, 0.75f);
    EXPECT_FLOAT_EQ(x.voffsetEm, 0.1f);
    ASSERT_TRUE(x.lineHeightPct);
    EXPECT_FLOAT_EQ(*x.lineHeightPct, 100);
    EXPECT_FLOAT_EQ(x.cspaceEm, -0.1f);
    ASSERT_TRUE(x.alpha);
    EXPECT_NEAR(*x.alpha, 0x66 / 255.0f, 1e-6);
    const auto& y = t.styles[static_cast<size_t>(t.items[1].style)];
    EXPECT_FLOAT_EQ(y.sizeScale, 1);
    EXPECT_FALSE(y.color);
    EXPECT_EQ(y.font, "Barlow Bold TMP"); // font still open
}

TEST(RichTextParse, HexColoursAndNestedStacks) {
    auto t = ParseRichText("<color=#FF000080>a<color=#00FF00>b</color>c</color>d<color=#00f>e");
    auto col = [&](size_t i) { return t.styles[static_cast<size_t>(t.items[i].style)].color; };
    ASSERT_TRUE(col(0) && col(1) && col(2) && col(4));
    EXPECT_NEAR(col(0)->a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(*col(1), (engine::Color{0, 1, 0, 1}));
    EXPECT_EQ(*col(2), *col(0));
    EXPECT_FALSE(col(3));
    EXPECT_EQ(*col(4), (engine::Color{0, 0, 1, 1}));
}

TEST(RichTextParse, Utf8AccentsAndBrokenBytes) {
    auto cps = render::DecodeUtf8("é\xC3\xBC\xE2\x82\xAC\xFF"
                                  "a\xC3");
    std::vector<std::uint32_t> want = {0xE9, 0xFC, 0x20AC, 0xFFFD, 'a', 0xFFFD};
    EXPECT_EQ(cps, want);
    EXPECT_EQ(render::DecodeUtf8("\xC0\xAF"), (std::vector<std::uint32_t>{0xFFFD, 0xFFFD}));
}

struct LayoutFixture : ::testing::Test {
    FakeFont font;
    render::ParsedText parsed;
    render::TextLayoutInput in;
    render::TextLayout Run(const std::string& text) {
        parsed = ParseRichText(text);
        in.text = &parsed;
        return render::LayoutText(in, font);
    }
    void SetUp() override {
        in.fontSize = 10;
        in.rectSize = {100, 100};
        in.alignment = engine::TextAlign::TopLeft;
    }
};

TEST_F(LayoutFixture, WrapsAtSpacesAndBreaksLongWords) {
    in.rectSize = {40, 100};
    auto l = Run("aaa bbb ccc"); // words 15 wide, "aaa bbb" 35
    EXPECT_EQ(l.lineCount, 2);
    EXPECT_FLOAT_EQ(l.lineWidths[0], 35);
    EXPECT_FLOAT_EQ(l.lineWidths[1], 15);
    l = Run("aaaaaaaaaaaa"); // 60 wide, no space: cut at 8 characters
    EXPECT_EQ(l.lineCount, 2);
    EXPECT_FLOAT_EQ(l.lineWidths[0], 40);
    in.wrap = false;
    l = Run("aaa bbb ccc");
    EXPECT_EQ(l.lineCount, 1);
    EXPECT_FALSE(l.fits);
    l = Run("a\n\nb"); // blank lines keep their height
    EXPECT_EQ(l.lineCount, 3);
    EXPECT_FLOAT_EQ(l.extent.y, 30);
}

TEST_F(LayoutFixture, AutoSizeFindsTheLargestSizeThatFits) {
    in.autoSize = true;
    in.fontSizeMin = 5;
    in.fontSizeMax = 40;
    in.wrap = false;
    in.rectSize = {20, 100};
    auto l = Run("aaaa"); // 2 em wide
    EXPECT_NEAR(l.fontSize, 10, 0.02);
    EXPECT_TRUE(l.fits);
    in.rectSize = {1000, 12};
    l = Run("a");
    EXPECT_NEAR(l.fontSize, 12, 0.02); // height bound
    in.rectSize = {1000, 1000};
    l = Run("a");
    EXPECT_FLOAT_EQ(l.fontSize, 40); // never above the maximum
    in.rectSize = {1, 1};
    l = Run("aaaa");
    EXPECT_FLOAT_EQ(l.fontSize, 5); // the minimum when nothing fits
    EXPECT_FALSE(l.fits);
    in.wrap = true;
    in.rectSize = {40, 40};
    l = Run("aaaa aaaa aaaa aaaa"); // wrapping lets it stay larger than one line would
    EXPECT_GT(l.fontSize, 40.0f / 9.5f);
    EXPECT_TRUE(l.fits);
}

TEST_F(LayoutFixture, AutoSizeShrinksRatherThanCutAWord) {
    in.autoSize = true;
    in.fontSizeMin = 5;
    in.fontSizeMax = 40;
    in.rectSize = {40, 100};
    // "aaaaaaaa" is 4 em: at 40 it would fit cut into four lines; whole it needs 10.
    auto l = Run("aaaaaaaa");
    EXPECT_EQ(l.lineCount, 1);
    EXPECT_NEAR(l.fontSize, 10, 0.02);
    // A word too long even at the minimum is still cut, at the largest size that fits.
    in.fontSizeMax = 20;
    in.fontSizeMin = 12;
    l = Run("aaaaaaaa");
    EXPECT_GT(l.lineCount, 1);
    EXPECT_TRUE(l.fits);
    // A line that ends at a space because the next word is the first to cross the edge
    // keeps every word whole: at 10, "aaaa" fills the 20 units and "bb" crosses at its
    // first letter, so the text wraps there instead of shrinking to one line.
    in.fontSizeMin = 5;
    in.fontSizeMax = 40;
    in.rectSize = {20, 100};
    l = Run("aaaa bb");
    EXPECT_EQ(l.lineCount, 2);
    EXPECT_NEAR(l.fontSize, 10, 0.02);
}

TEST_F(LayoutFixture, NineAnchors) {
    using A = engine::TextAlign;
    struct Case {
        A align;
        float x, baseline;
    };
    // One line "ab": 10 wide, ascent 8, descent 2, rectangle 100 x 100.
    const Case cases[] = {
        {A::TopLeft, 0, 92},   {A::Top, 45, 92},    {A::TopRight, 90, 92},
        {A::Left, 0, 47},      {A::Center, 45, 47}, {A::Right, 90, 47},
        {A::BottomLeft, 0, 2}, {A::Bottom, 45, 2},  {A::BottomRight, 90, 2},
    };
    for (auto& c : cases) {
        in.alignment = c.align;
        auto l = Run("ab");
        ASSERT_EQ(l.glyphs.size(), 2u);
        EXPECT_FLOAT_EQ(l.glyphs[0].x, c.x) << static_cast<int>(c.align);
        EXPECT_FLOAT_EQ(l.glyphs[0].y, c.baseline) << static_cast<int>(c.align);
    }
    in.alignment = A::Right;
    auto l = Run("ab  "); // trailing spaces do not push the line left
    EXPECT_FLOAT_EQ(l.glyphs[0].x, 90);
}

TEST_F(LayoutFixture, SizeVoffsetCspaceLineHeightAndKerning) {
    auto l = Run("a<size=50%>b</size>c");
    ASSERT_EQ(l.glyphs.size(), 3u);
    EXPECT_FLOAT_EQ(l.glyphs[1].size, 5);
    EXPECT_FLOAT_EQ(l.glyphs[2].x, 7.5f);
    l = Run("a<voffset=0.5em>b");
    EXPECT_FLOAT_EQ(l.glyphs[1].y - l.glyphs[0].y, 5);
    l = Run("<cspace=0.2em>ab"); // spacing counts in widths of a space (0.5 em here)
    EXPECT_FLOAT_EQ(l.glyphs[1].x, 6);
    l = Run("AV");
    EXPECT_FLOAT_EQ(l.glyphs[1].x, 4);
    // The break of the owner line: 50% line height brings the second line closer.
    l = Run("a<line-height=50%>\nb");
    EXPECT_FLOAT_EQ(l.glyphs[0].y - l.glyphs[1].y, 5);
    l = Run("a\nb");
    EXPECT_FLOAT_EQ(l.glyphs[0].y - l.glyphs[1].y, 10);
    l = Run("a\n<size=200%>b"); // a taller next line moves down by its own ascent
    EXPECT_FLOAT_EQ(l.glyphs[0].y - l.glyphs[1].y, 2 + 16);
    l = Run("<font=\"Other\">ab");
    EXPECT_EQ(l.glyphs[0].font, 1);
    EXPECT_FLOAT_EQ(l.glyphs[1].x, 10);
}

TEST_F(LayoutFixture, ColoursKeepTheElementOpacity) {
    in.color = {0.2f, 0.4f, 0.6f, 0.5f};
    auto l = Run("a<color=#FF0000>b<alpha=#80>c</color>d");
    ASSERT_EQ(l.glyphs.size(), 4u);
    EXPECT_EQ(l.glyphs[0].color, in.color);
    EXPECT_EQ(l.glyphs[1].color, (engine::Color{1, 0, 0, 0.5f}));
    EXPECT_FLOAT_EQ(l.glyphs[2].color.r, 1);
    EXPECT_NEAR(l.glyphs[2].color.a, 0.5f * 128 / 255.0f, 1e-6);
    EXPECT_EQ(l.glyphs[3].color, in.color); // the colour before <color>, opacity included
    // A colour tag after an alpha tag is opaque again (the two-line menu label).
    l = Run("<alpha=#80>a\n<color=\"white\">b");
    EXPECT_NEAR(l.glyphs[0].color.a, 0.5f * 128 / 255.0f, 1e-6);
    EXPECT_EQ(l.glyphs[1].color, (engine::Color{1, 1, 1, 0.5f}));
}

TEST_F(LayoutFixture, SpritesTakeRoomLikeGlyphs) {
    in.spriteAspect = 2;
    auto l = Run("<sprite=3>a");
    ASSERT_EQ(l.glyphs.size(), 2u);
    EXPECT_EQ(l.glyphs[0].kind, TextItem::Kind::Sprite);
    EXPECT_EQ(l.glyphs[0].sprite, 3);
    EXPECT_FLOAT_EQ(l.glyphs[0].advance, 20);
    EXPECT_FLOAT_EQ(l.glyphs[1].x, 20 + 10 * render::kSpriteGapEm);
}

TEST_F(LayoutFixture, MaterialComesFromTheFontTagOrTheElement) {
    in.material = "Plain";
    auto l = Run("a<font=\"Barlow Bold TMP\" material=\"Barlow Bold TMP - Outline\">b</font>c");
    EXPECT_EQ(l.glyphs[0].material, "Plain");
    EXPECT_EQ(l.glyphs[1].material, "Barlow Bold TMP - Outline");
    EXPECT_EQ(l.glyphs[2].material, "Plain");
}

TEST(FontLibrary, ResolvesTheProgramsFontNamesAndMaterials) {
    render::FontLibrary lib;
    std::string error;
    ASSERT_TRUE(lib.LoadDefaults(GEOQUIZ_FONT_DIR, &error)) << error;
    int bold = lib.ResolveFont("Barlow Bold TMP");
    int regular = lib.ResolveFont("Barlow Regular TMP");
    EXPECT_NE(bold, regular);
    EXPECT_EQ(lib.ResolveFont("Something Unknown"), bold);
    EXPECT_EQ(lib.ResolveFont("Barlow-Regular SDF"), regular);
    EXPECT_GT(lib.Material("Barlow Bold TMP - Outline").outlineWidthEm, 0);
    EXPECT_EQ(lib.Material("").outlineWidthEm, 0);
    EXPECT_GT(lib.Advance(bold, 'W'), lib.Advance(bold, 'i'));
    EXPECT_GT(lib.Advance(bold, 'a'), lib.Advance(regular, 'a') * 0.9f);
    for (char32_t c : std::u32string_view(U"àâçéèêëîïôùûüÿñáíóúãõœÀÉÇÑÜÖÄß")) {
        EXPECT_TRUE(lib.Get(bold)->HasGlyph(c)) << static_cast<unsigned>(c);
        EXPECT_FALSE(lib.Get(bold)->MakeSdf(c).pixels.empty());
    }
    EXPECT_GT(lib.Ascent(bold), 0.5f);
    EXPECT_LT(lib.Descent(bold), 0);
    // A character the font lacks shows as a question mark, not as nothing.
    EXPECT_FLOAT_EQ(lib.Advance(bold, 0x4E2D), lib.Advance(bold, '?'));
}

// The new-high-score line under the end score: tight letters that never run together.
TEST(FontLibrary, TightenedLettersOfTheHighScoreLineStayApart) {
    render::FontLibrary lib;
    std::string error;
    ASSERT_TRUE(lib.LoadDefaults(GEOQUIZ_FONT_DIR, &error)) << error;
    const std::string head = "<sprite=1>8 <sprite=0>0<font=\"Barlow Bold TMP\"><color=\"black\">"
                             "<size=40%>";
    auto lineWidth = [&](const std::string& text, std::vector<render::PlacedGlyph>* line) {
        render::ParsedText parsed = ParseRichText(text);
        render::TextLayoutInput in;
        in.text = &parsed;
        in.fontSize = 120;
        in.rectSize = {900, 300};
        render::TextLayout lay = render::LayoutText(in, lib);
        EXPECT_EQ(lay.lineCount, 2);
        if (line)
            for (const auto& g : lay.glyphs)
                if (g.y < lay.glyphs.front().y) line->push_back(g);
        return lay.lineWidths.back();
    };
    for (const char* words : {"New high score!", "Nouveau record !", "Neuer Rekord!",
                              "¡Nuevo récord!", "Novo recorde!", "Nuovo record!"}) {
        std::vector<render::PlacedGlyph> line;
        float tight = lineWidth(head + "<cspace=-0.1em>\n" + words, &line);
        EXPECT_LT(tight, lineWidth(head + "\n" + words, nullptr)) << words;
        for (size_t i = 0; i + 1 < line.size(); ++i) {
            const auto& a = line[i];
            const auto& b = line[i + 1];
            float gap = (b.x + lib.Get(b.font)->Ink(b.codepoint).x0 * b.size) -
                        (a.x + lib.Get(a.font)->Ink(a.codepoint).x1 * a.size);
            // Kerned pairs with a slanted side (k and o) may let their boxes meet by a
            // fiftieth of an em; a spacing of a tenth of an em overlaps them by 0.05 to 0.09.
            EXPECT_GT(gap, -0.02f * a.size) << words << ": " << render::EncodeUtf8(a.codepoint)
                                            << render::EncodeUtf8(b.codepoint);
        }
    }
}

TEST(FontLibrary, MissingFontFolderIsReported) {
    render::FontLibrary lib;
    std::string error;
    EXPECT_FALSE(lib.LoadDefaults("/nonexistent", &error));
    EXPECT_NE(error.find("/nonexistent/fonts.json"), std::string::npos);
}

// A font folder of its own: the shipped faces under other names, and a list to test.
class FontListTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "fontlist-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        std::filesystem::copy_file(std::string(GEOQUIZ_FONT_DIR) + "/Barlow-Regular.ttf",
                                   dir / "face.ttf");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void WriteList(const std::string& text) { std::ofstream(dir / "fonts.json") << text; }
    std::filesystem::path dir;
};

TEST_F(FontListTest, NamesMaterialsAndTheRegularFaceComeFromTheList) {
    WriteList(R"({"fonts": [{"file": "face.ttf", "names": ["Main"]},
                            {"file": "gone.ttf", "names": ["Gone"]},
                            {"file": "face.ttf", "names": ["Thin"], "regular": true}],
                  "materials": [{"name": "Glow", "outlineWidthEm": 0.25,
                                 "outlineColor": [1, 0, 0, 1]}]})");
    render::FontLibrary lib;
    std::string error;
    ASSERT_TRUE(lib.LoadDefaults(dir.string(), &error)) << error;
    EXPECT_EQ(lib.FontCount(), 2) << "a later face that does not load is left out";
    EXPECT_EQ(lib.ResolveFont("Main"), 0);
    EXPECT_EQ(lib.ResolveFont("Gone"), 0);
    EXPECT_EQ(lib.ResolveFont("Thin"), 1);
    EXPECT_EQ(lib.ResolveFont("Other Light"), 1);
    EXPECT_FLOAT_EQ(lib.Material("glow").outlineWidthEm, 0.25f);
    EXPECT_FLOAT_EQ(lib.Material("Glow").outlineColor.r, 1.0f);
}

TEST_F(FontListTest, ABrokenListOrAMissingFirstFaceIsReported) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"not json", "not a font list"},
        {R"({"fonts": []})", "not a font list"},
        {R"({"fonts": [{"names": ["A"]}]})", "needs a \"file\""},
        {R"({"fonts": [{"file": "gone.ttf", "names": ["A"]}]})", "gone.ttf"},
        {R"({"fonts": [{"file": "face.ttf", "names": []}], "materials": [{}]})",
         "needs a \"name\""},
    };
    for (const auto& [list, reason] : cases) {
        WriteList(list);
        render::FontLibrary lib;
        std::string error;
        EXPECT_FALSE(lib.LoadDefaults(dir.string(), &error)) << list;
        EXPECT_NE(error.find(reason), std::string::npos) << list << ": " << error;
    }
}

} // namespace

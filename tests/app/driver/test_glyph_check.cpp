// The font half of `geoquiz --check`: a character the fonts lack is reported with the
// table, row and column that hold it; letters the fonts have pass.
#include "app/GlyphCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kFonts = std::string(GEOQUIZ_ROOT) + "/assets/fonts";

class GlyphCheck : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/glyph-check-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        Write("strings.csv", "Key,English\ncapital,Capital");
    }
    void TearDown() override { fs::remove_all(dir); }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    std::string Check() {
        return app::FindMissingGlyph(dir.string(), (dir / "strings.csv").string(), kFonts);
    }
    fs::path dir;
};

TEST_F(GlyphCheck, LettersOfEveryEditionLanguagePass) {
    Write("xx_CityNames.csv", "Code,Marker,English\r\nMD,B,Chișinău\r\nMT,L,San Pawl il-Baħar\r\n"
                              "SK,N,Košice\r\nPL,C,Łódź\r\nDE,C,Straße");
    EXPECT_EQ(Check(), "");
}

TEST_F(GlyphCheck, NamesTheFileRowAndColumnOfAMissingGlyph) {
    Write("xx_CityNames.csv", "Code,Marker,English\nTH,B,กรุงเทพ");
    EXPECT_EQ(Check(), "edition error: xx_CityNames.csv:2:3: \"ก\" (U+0E01) has no glyph in the "
                       "font Barlow-Bold.ttf");
}

TEST_F(GlyphCheck, LooksAtTheStringsTableAndOnlyAtTables) {
    Write("notes.txt", "กรุงเทพ");
    EXPECT_EQ(Check(), "");
    Write("strings.csv", "Key,English\ncapital,Capital ✈");
    EXPECT_EQ(Check(), "edition error: strings.csv:2:2: \"✈\" (U+2708) has no glyph in the font "
                       "Barlow-Bold.ttf");
}

TEST_F(GlyphCheck, AnUnreadableFontIsAnError) {
    const std::string error =
        app::FindMissingGlyph(dir.string(), (dir / "strings.csv").string(), dir.string());
    EXPECT_EQ(error.rfind("edition error: Barlow-Bold.ttf: ", 0), 0u) << error;
}

} // namespace

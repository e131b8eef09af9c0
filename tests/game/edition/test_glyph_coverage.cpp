// Every character the game can show has a glyph in both shipped fonts: the texts of
// every edition's tables, the generic strings table and the screen design. A missing
// glyph would draw as "?" in front of a player.
#include "render/Font.h"
#include "render/RichText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = GEOQUIZ_SOURCE_DIR;

// Binary mode keeps any carriage returns, which Coverage::Check skips. A file that cannot be
// opened yields an empty string: a table then contributes no rows, while the JSON parse throws.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The file name identifies the font in the keys of the missing glyphs and in failure messages.
struct Face {
    std::string file;
    std::unique_ptr<render::Font> font;
};

// A font that fails to load is recorded as a failure and left out of the result, so callers assert
// the size before relying on both fonts.
std::vector<Face> LoadFaces() {
    std::vector<Face> faces;
    for (const char* file : {"Barlow-Bold.ttf", "Barlow-Regular.ttf"}) {
        std::string error;
        auto font = render::Font::Load((kRoot / "assets" / "fonts" / file).string(), &error);
        EXPECT_TRUE(font) << file << ": " << error;
        if (font) faces.push_back({file, std::move(font)});
    }
    return faces;
}

// Records, per missing character, the first place that uses it.
class Coverage {
public:
    // Keeps only a reference, so the vector of faces must outlive this object.
    explicit Coverage(const std::vector<Face>& faces) : faces_(faces) {}

    // Call order matters: the first call that meets a missing character supplies the place
    // reported for it.
    void Check(const std::string& text, const std::string& where) {
        for (std::uint32_t cp : render::DecodeUtf8(text)) {
            if (cp == '\n' || cp == '\r' || cp == '\t') continue;
            ++checked_;
            // Each font is looked up separately, so a character missing from both gives two
            // entries. The count test keeps a later use from overwriting the first place.
            for (const auto& face : faces_)
                if (!face.font->HasGlyph(cp) && !missing_.count({face.file, cp}))
                    missing_[{face.file, cp}] = where;
        }
    }

    void Report() const {
        // Without this, a run that read no text at all would pass.
        EXPECT_GT(checked_, 0u);
        for (const auto& [key, where] : missing_) {
            // The longest code point, U+10FFFF, needs nine bytes with its terminator; shorter ones
            // are padded to four digits, as in U+0E01.
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", key.second);
            ADD_FAILURE() << key.first << " has no glyph for " << hex << " \""
                          << render::EncodeUtf8(key.second) << "\", first used in " << where;
        }
    }

private:
    const std::vector<Face>& faces_;
    std::map<std::pair<std::string, std::uint32_t>, std::string> missing_;
    std::size_t checked_ = 0;
};

// Line by line, so a failure names the row that needs the glyph.
void CheckTable(Coverage& coverage, const fs::path& file, const std::string& label) {
    std::istringstream lines(ReadFile(file));
    std::string line;
    // Rows count from 1 and include any header. The whole raw line is checked, separators
    // included, without parsing columns.
    for (int row = 1; std::getline(lines, line); ++row)
        coverage.Check(line, label + ":" + std::to_string(row));
}

void CheckSceneTexts(Coverage& coverage, const nlohmann::json& node, const std::string& label) {
    if (node.is_object()) {
        // The type test on the text comes before the conversion, which would throw on a non-string
        // value.
        if (node.contains("name") && node.contains("text") && node["text"].is_string())
            coverage.Check(node["text"].get<std::string>(),
                           label + " node " + node["name"].get<std::string>());
        // Descends into every value, whether or not this object had a text; scalars end the
        // recursion.
        for (const auto& [key, value] : node.items())
            CheckSceneTexts(coverage, value, label);
    } else if (node.is_array()) {
        for (const auto& value : node)
            CheckSceneTexts(coverage, value, label);
    }
}

TEST(GlyphCoverage, EveryShippedTextHasItsGlyphsInBothFonts) {
    const auto faces = LoadFaces();
    ASSERT_EQ(faces.size(), 2u);
    Coverage coverage(faces);
    CheckTable(coverage, kRoot / "assets" / "strings" / "GameStrings.csv", "GameStrings.csv");
    int editions = 0;
    // Directory iteration order is unspecified; the sorted sets make the reported first use the
    // same on every run.
    std::set<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(kRoot / "editions"))
        if (entry.is_directory()) folders.insert(entry.path());
    for (const auto& folder : folders) {
        ++editions;
        std::set<fs::path> tables;
        for (const auto& file : fs::directory_iterator(folder))
            if (file.path().extension() == ".csv") tables.insert(file.path());
        for (const auto& table : tables)
            CheckTable(coverage, table,
                       folder.filename().string() + "/" + table.filename().string());
    }
    EXPECT_GE(editions, 1);
    const fs::path screen = kRoot / "assets" / "screen" / "GameScreen.json";
    CheckSceneTexts(coverage, nlohmann::json::parse(ReadFile(screen)), "GameScreen.json");
    coverage.Report();
}

// The check itself: a letter outside the fonts is reported, one inside is not.
TEST(GlyphCoverage, ReportsALetterTheFontLacks) {
    const auto faces = LoadFaces();
    ASSERT_EQ(faces.size(), 2u);
    for (const auto& face : faces) {
        EXPECT_TRUE(face.font->HasGlyph('A')) << face.file;
        // Together with the letter A, this shows that HasGlyph tells present from absent; if it
        // always returned true, the coverage test could never fail.
        EXPECT_FALSE(face.font->HasGlyph(0x0E01)) << face.file << " (Thai letter)";
    }
}

} // namespace

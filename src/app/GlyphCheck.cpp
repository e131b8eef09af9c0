#include "app/GlyphCheck.h"

#include "render/Font.h"
#include "render/RichText.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace app {

namespace {

namespace fs = std::filesystem;

// The faces the renderer loads by default.
const char* const kFaces[] = {"Barlow-Bold.ttf", "Barlow-Regular.ttf"};

struct Face {
    std::string file;
    std::unique_ptr<render::Font> font;
};

// The first character of one table without a glyph, as an error line; empty if none.
std::string CheckTable(const fs::path& path, const std::string& label,
                       const std::vector<Face>& faces) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    for (int row = 1; std::getline(in, line); ++row) {
        int column = 1;
        for (std::uint32_t cp : render::DecodeUtf8(line)) {
            if (cp == ',') {
                ++column;
                continue;
            }
            if (cp == '\r' || cp == '\t' || cp == 0xFEFF) continue;
            for (const auto& face : faces) {
                if (face.font->HasGlyph(cp)) continue;
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
                return "edition error: " + label + ":" + std::to_string(row) + ":" +
                       std::to_string(column) + ": \"" + render::EncodeUtf8(cp) + "\" (" + code +
                       ") has no glyph in the font " + face.file;
            }
        }
    }
    return {};
}

} // namespace

std::string FindMissingGlyph(const std::string& editionDir, const std::string& stringsTable,
                             const std::string& fontDir) {
    std::vector<Face> faces;
    for (const char* file : kFaces) {
        std::string error;
        auto font = render::Font::Load((fs::path(fontDir) / file).string(), &error);
        if (!font) return "edition error: " + std::string(file) + ": " + error;
        faces.push_back({file, std::move(font)});
    }
    if (auto error = CheckTable(stringsTable, fs::path(stringsTable).filename().string(), faces);
        !error.empty())
        return error;
    std::vector<fs::path> tables;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(editionDir, ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && entry.path().extension() == ".csv" && name[0] != '.')
            tables.push_back(entry.path());
    }
    std::sort(tables.begin(), tables.end());
    for (const auto& table : tables)
        if (auto error = CheckTable(table, table.filename().string(), faces); !error.empty())
            return error;
    return {};
}

} // namespace app

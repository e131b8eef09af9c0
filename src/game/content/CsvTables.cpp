// Table grammar and readers of an edition's comma-separated tables.
#include "game/content/CsvTables.h"

#include "engine/Numbers.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Length of the valid UTF-8 sequence starting at text[i], or 0 when it is not valid.
size_t Utf8SequenceLength(std::string_view text, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) return 1;
    size_t len = 0;
    unsigned int cp = 0;
    if ((c & 0xE0) == 0xC0)
        len = 2, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0)
        len = 3, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0)
        len = 4, cp = c & 0x07;
    else
        return 0;
    if (i + len > text.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    static const unsigned int minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

} // namespace

std::string Trim(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && IsSpace(text[b]))
        ++b;
    while (e > b && IsSpace(text[e - 1]))
        --e;
    return std::string(text.substr(b, e - b));
}

std::string EndTrim(std::string_view text) {
    size_t e = text.size();
    while (e > 0 && IsSpace(text[e - 1]))
        --e;
    return std::string(text.substr(0, e));
}

std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == separator) {
            parts.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    return parts;
}

ContentStatus ParseCsv(const std::string& file, std::string_view text, CsvTable& out) {
    out.file = file;
    out.rows.clear();
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    if (text.empty()) return Fail(file, "the table is empty (it needs at least a header row)");
    std::vector<std::string> lines = Split(text, '\n');
    for (size_t r = 0; r < lines.size(); ++r) {
        const std::string& line = lines[r];
        int lineNo = static_cast<int>(r) + 1;
        int column = 1;
        for (size_t i = 0; i < line.size();) {
            if (line[i] == ',') ++column;
            size_t len = Utf8SequenceLength(line, i);
            if (len == 0) return Fail(file, lineNo, column, "the text is not valid UTF-8");
            i += len;
        }
        if (Trim(line).empty()) {
            if (r + 1 == lines.size())
                return Fail(file, lineNo, 0,
                            "empty row (the table must end with its last row, not a line break)");
            return Fail(file, lineNo, 0, "empty row");
        }
        out.rows.push_back(Split(line, ','));
    }
    return std::nullopt;
}

ContentStatus GenerateDictionaryFromCSV(const CsvTable& table, TextTable& out, TableIndex* index,
                                        size_t minValues) {
    TableIndex local;
    TableIndex& idx = index ? *index : local;
    for (size_t r = 1; r < table.rows.size(); ++r) {
        std::vector<std::string> cells = table.rows[r];
        cells.back() = EndTrim(cells.back());
        if (cells.size() < minValues + 1)
            return Fail(table.file, table.Line(r), 0,
                        "the row has " + std::to_string(cells.size()) +
                            " columns, it needs at least " + std::to_string(minValues + 1));
        std::string key = Trim(cells[0]);
        if (key.empty()) return Fail(table.file, table.Line(r), 1, "empty key");
        if (auto seen = idx.lineOf.find(key); seen != idx.lineOf.end())
            return Fail(table.file, table.Line(r), 1,
                        "duplicate key " + Quoted(key) + " (first at row " +
                            std::to_string(seen->second) + ")");
        idx.lineOf[key] = table.Line(r);
        idx.order.push_back(key);
        out[key] = Texts(cells.begin() + 1, cells.end());
    }
    return std::nullopt;
}

ContentStatus GenerateCityDictionariesFromCSV(const CsvTable& table, size_t languageCount,
                                              CityDictionaries& out) {
    struct Target {
        TextTable* list;
        const char* what;
    };
    std::map<std::string, std::map<const TextTable*, int>> filledAt;
    for (size_t r = 1; r < table.rows.size(); ++r) {
        const std::vector<std::string>& cells = table.rows[r];
        if (cells.size() < 2) continue; // no marker: skipped like any unknown marker
        const std::string& code = cells[0];
        const std::string& marker = cells[1];
        std::vector<Target> targets;
        if (marker == "C")
            targets = {{&out.capitalNames, "capital"},
                       {&out.largestCityRedHerringNames, "largest-city decoy"}};
        else if (marker == "L")
            targets = {{&out.largestCityNames, "largest city"},
                       {&out.capitalRedHerringNames, "capital decoy"}};
        else if (marker == "B")
            targets = {{&out.capitalNames, "capital"}, {&out.largestCityNames, "largest city"}};
        else if (marker == "N")
            targets = {{&out.capitalRedHerringNames, "capital decoy"},
                       {&out.largestCityRedHerringNames, "largest-city decoy"}};
        else if (marker == "C*")
            targets = {{&out.capitalNames, "capital"}};
        else if (marker == "L*")
            targets = {{&out.largestCityNames, "largest city"}};
        else
            continue; // rows with any other marker carry nothing
        if (cells.size() < languageCount + 2)
            return Fail(table.file, table.Line(r), 0,
                        "the row has " + std::to_string(cells.size()) +
                            " columns, it needs at least " + std::to_string(languageCount + 2));
        Texts names(cells.begin() + 2, cells.end());
        // One cell cannot hold a comma, so this region writes its list of capitals with "+".
        if (code == "ZA" && marker == "C*")
            for (auto& name : names)
                for (auto& c : name)
                    if (c == '+') c = ',';
        out.lineOfCode.emplace(code, table.Line(r));
        for (const Target& t : targets) {
            auto& seen = filledAt[code];
            if (auto it = seen.find(t.list); it != seen.end())
                return Fail(table.file, table.Line(r), 2,
                            "region " + Quoted(code) + " already has its " + t.what +
                                " entry (row " + std::to_string(it->second) + ")");
            seen[t.list] = table.Line(r);
            (*t.list)[code] = names;
        }
    }
    return std::nullopt;
}

bool TrueFalseLetterToBool(const std::string& text) {
    return text == "T";
}

namespace {
const char* const kLicenceForms[9][2] = {{"PublicDomain", "Public Domain"},
                                         {"CCBYOne", "CC BY 1.0"},
                                         {"CCBYTwo", "CC BY 2.0"},
                                         {"CCBYTwoDotFive", "CC BY 2.5"},
                                         {"CCBYThree", "CC BY 3.0"},
                                         {"CCBYSATwo", "CC BY-SA 2.0"},
                                         {"CCBYSATwoDotFive", "CC BY-SA 2.5"},
                                         {"CCBYSAThree", "CC BY-SA 3.0"},
                                         {"CCBYSAFour", "CC BY-SA 4.0"}};

int FindLicenceForm(const std::string& text) {
    for (int i = 0; i < 9; ++i)
        if (text == kLicenceForms[i][0] || text == kLicenceForms[i][1]) return i;
    return -1;
}
} // namespace

int LicenceIndexOfText(const std::string& text) {
    return std::max(FindLicenceForm(text), 0);
}

bool IsLicenceText(const std::string& text) {
    return FindLicenceForm(text) >= 0;
}

bool ParseDecimal(std::string_view text, float& out) {
    std::string t = Trim(text);
    size_t i = 0;
    if (i < t.size() && t[i] == '-') ++i;
    size_t digits = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9')
            ++digits;
        else if (t[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    if (digits == 0) return false;
    return engine::ParseFixed(t, out);
}

bool ParseWhole(std::string_view text, int& out) {
    std::string t = Trim(text);
    size_t i = (!t.empty() && t[0] == '-') ? 1 : 0;
    if (i == t.size()) return false;
    for (size_t k = i; k < t.size(); ++k)
        if (t[k] < '0' || t[k] > '9') return false;
    long long value = 0;
    auto result = std::from_chars(t.data(), t.data() + t.size(), value);
    if (result.ec != std::errc() || value < INT_MIN || value > INT_MAX) return false;
    out = static_cast<int>(value);
    return true;
}

// The table grammar of an edition and its readers: rows at line feeds, cells at
// commas, no quoting. Readers keep the 1-based line of every row so that a broken
// cell can be reported where an editor shows it.
#pragma once

#include "game/content/ContentError.h"
#include "game/content/Records.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

using TextTable = std::map<std::string, Texts>; // key -> texts per language (or cells)

struct CsvTable {
    std::string file;                           // file name, for error lines
    std::vector<std::vector<std::string>> rows; // rows[i] is line i + 1; rows[0] the header
    int Line(size_t rowIndex) const { return static_cast<int>(rowIndex) + 1; }
};

// Where each key of a generically read table was found, and the keys in table order.
struct TableIndex {
    std::vector<std::string> order;
    std::map<std::string, int> lineOf;
    int LineOf(const std::string& key) const {
        auto it = lineOf.find(key);
        return it == lineOf.end() ? 0 : it->second;
    }
};

// Cuts a table text into rows and cells. Refuses text that is not UTF-8, an empty
// text and an empty row (which includes a line break after the last row). A leading
// byte-order mark is dropped.
ContentStatus ParseCsv(const std::string& file, std::string_view text, CsvTable& out);

// The generic reader: key = cell 0 trimmed, value = the remaining cells with the last
// cell of the row end-trimmed; header skipped. A duplicate key is an error, and so is
// a row with fewer than minValues value cells.
ContentStatus GenerateDictionaryFromCSV(const CsvTable& table, TextTable& out,
                                        TableIndex* index = nullptr, size_t minValues = 0);

// The four city lists of CityNames, each region code -> names per language.
struct CityDictionaries {
    TextTable capitalNames, largestCityNames, capitalRedHerringNames, largestCityRedHerringNames;
    std::map<std::string, int> lineOfCode; // first line naming each code, for errors
};

// Reads CityNames (no cell trimmed). A region code may fill each list once.
ContentStatus GenerateCityDictionariesFromCSV(const CsvTable& table, size_t languageCount,
                                              CityDictionaries& out);

// True exactly for "T".
bool TrueFalseLetterToBool(const std::string& text);

// The index (0..8) of the licence a licence cell names; any other text is the public
// domain (0). Order: Public Domain, CC BY 1.0, 2.0, 2.5, 3.0, CC BY-SA 2.0, 2.5, 3.0, 4.0.
int LicenceIndexOfText(const std::string& text);
// True when the text is one of the licence forms above (either spelling of each).
bool IsLicenceText(const std::string& text);

std::string Trim(std::string_view text);
std::string EndTrim(std::string_view text);
std::vector<std::string> Split(std::string_view text, char separator);

// Numbers as the tables write them: optional minus, digits, optional point and digits;
// white space around them ignored; independent of the device's locale.
bool ParseDecimal(std::string_view text, float& out);
bool ParseWhole(std::string_view text, int& out);

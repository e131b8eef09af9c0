// The table reader: any bytes as a table text, then the generic and the city readers
// over what it accepts.
#include "game/content/CsvTables.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    CsvTable table;
    ContentStatus error = ParseCsv("fx_Table.csv", text, table);
    if (error) {
        if (error->Line().find('\n') != std::string::npos) std::abort(); // one clean line
        return 0;
    }
    if (table.rows.empty()) std::abort(); // accepted tables have a header
    TextTable dict;
    TableIndex index;
    (void)GenerateDictionaryFromCSV(table, dict, &index, 1);
    CityDictionaries cities;
    (void)GenerateCityDictionariesFromCSV(table, 2, cities);
    for (const auto& row : table.rows)
        for (const auto& cell : row) {
            (void)TrueFalseLetterToBool(cell);
            if (LicenceIndexOfText(cell) < 0 || LicenceIndexOfText(cell) > 8) std::abort();
        }
    return 0;
}

// The content builder: every data step of start-up, from the asset set to the levels,
// groups and edition settings, and the start sequence that hands them to the controller.
// Sections: asset set, tables, regions, birds and flowers, region data, groups,
// edition settings, map templates, start sequence, loading.
#include "game/content/RegionsGenerator.h"

#include "engine/InputLimits.h"
#include "engine/Log.h"
#include "engine/SceneFile.h"
#include "game/content/EditionPictures.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The second part of a table's asset name must be one of these words. GenerateImageDictionaries
// ignores tables with another name, so a new table has to be added here before any step can load
// it.
const char* const kTableNames[] = {"GameData",       "RegionNames", "RegionData",   "RegionGroups",
                                   "CityNames",      "BirdNames",   "BirdLicences", "FlowerNames",
                                   "FlowerLicences", "Attributions"};

std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// Reads a file of the edition within the input limits; the reason says what stopped it.
ContentStatus ReadContentFile(const std::string& path, const std::string& file, std::string& text) {
    std::string error;
    // The text is filled through the reference, and the edition's short file name, not the full
    // path, goes into the error line.
    if (!engine::ReadInputFile(path, text, error)) return Fail(file, error);
    return std::nullopt;
}

// A JSON file of the edition, depth-limited, its faults reported at line and column.
ContentStatus ParseContentJson(const std::string& text, const std::string& file,
                               nlohmann::json& json) {
    int line = 0, column = 0;
    std::string reason;
    if (!engine::ParseJsonLimited(text, json, line, column, reason))
        return Fail(file, line, column, reason);
    return std::nullopt;
}

// A picture of the edition: its header read now, its pixels decoded when first shown.
// The edition check decodes it whole too, and lets the pixels go at once, so that it
// holds one picture at a time and still finds a broken one.
engine::PictureRef OpenEditionPicture(const std::string& path, const std::string& name,
                                      PictureCheck check, std::string* error) {
    // Opening the header comes first in both modes, so a missing or unreadable file ends here with
    // a null picture and its reason in error.
    engine::PictureRef picture = engine::OpenPictureFile(path, name, error);
    if (!picture || check != PictureCheck::Decode) return picture;
    int w = 0, h = 0;
    // The size is asked for only because the decoder reports it. What counts is whether the
    // decoding succeeds: a good header with bad pixels makes the whole call return null.
    if (!engine::DecodePictureFile(path, w, h, error)) return nullptr;
    return picture;
}

} // namespace

// Creates one record for each kind of region before any data is read. SetRegionData hands these
// shared records to the regions while their word lists are still empty, and GenerateRegionTypes
// fills them later. Replacing a record after that would cut the regions off from their words.
RegionsGenerator::RegionsGenerator() {
    // The keys are the language names a RegionNames header may use, and the values are the names
    // each language gives itself. ReadLanguages refuses any header cell that isn't a key here.
    languageNames = {{"English", "English"}, {"French", "Français"},      {"German", "Deutsch"},
                     {"Spanish", "Español"}, {"Portuguese", "Português"}, {"Italian", "Italiano"}};
    // Each pass makes a new record, so the kinds never share word lists.
    for (SharedRecord<RegionType>* kind : {&state, &germanState, &provinceTerritory, &territory,
                                           &province, &canton, &autonomousCommunity, &country})
        *kind = std::make_shared<RegionType>();
    countryPart = std::make_shared<RegionType>(true);
}

// Takes ownership of a finished region and enters it in the lookup by code and in the ordered
// list. Both hold plain pointers to the object owned by ownedRegions. They stay valid when that
// vector grows, because only the unique_ptr moves and the region itself doesn't.
Region& RegionsGenerator::AddRegion(std::unique_ptr<Region> region) {
    Region& added = *region;
    // Numbers start at 1 and follow the order of adding. RegionToBuild relies on number - 1 being
    // the index in ownedRegions, so the number must be taken before the push and regions must not
    // be reordered or removed.
    added.number = static_cast<int>(ownedRegions.size()) + 1;
    regionsDict[added.Code()] = &added;
    regions.push_back(&added);
    ownedRegions.push_back(std::move(region));
    return added;
}

// Gives write access to a region through its owner: number 3 leads to index 2. An unknown code
// makes at() throw, so callers first check the code with RequireRegionCode.
Region& RegionsGenerator::RegionToBuild(const std::string& code) {
    return *ownedRegions.at(static_cast<size_t>(regionsDict.at(code)->number - 1));
}

// Names a table for error lines. A table that was found gives its real file name, and one that is
// absent gives the name it should have had: prefix "ab" and table "BirdNames" give
// "ab_BirdNames.csv".
std::string RegionsGenerator::TableFile(const std::string& table) const {
    auto it = tables_.find(table);
    if (it != tables_.end() && it->second.present) return it->second.fileName;
    return (editionPrefix.empty() ? std::string("<prefix>") : editionPrefix) + "_" + table + ".csv";
}

// ---- Asset set ----

ContentStatus RegionsGenerator::GenerateImageDictionaries(const AssetSet& assets) {
    // Remembers which file supplied each key, separately for each picture map, whose address
    // serves as the outer key. The same region code may therefore appear once among the flags and
    // once among the outlines, but not twice among the flags.
    std::map<const void*, std::map<std::string, std::string>> fileOfKey;
    // Names of the files already taken for things an edition may have only once. An empty string
    // means none has been seen; otherwise the name is quoted in the error about the second one.
    std::string symbolFile, thumbnailFile, sheetFile, mapFile, m9File;
    // A picture waiting to be opened. Either target and key say where it goes in a map, or target
    // is null and single points at the one variable to fill. The file pointer refers into the
    // asset set, which outlives the list.
    struct DecodeJob {
        const AssetFile* file;
        std::map<std::string, engine::PictureRef>* target;
        std::string key;
        engine::PictureRef* single;
    };
    // Opening is put off until all names have been sorted, so duplicate names are reported before
    // any of these pictures is read.
    std::vector<DecodeJob> jobs;

    // The edition prefix names missing files in error lines; RegionNames decides it.
    auto isTableName = [](const std::string& name) {
        for (const char* t : kTableNames)
            if (name == t) return true;
        return false;
    };
    // This separate pass settles the prefix before the main loop can fail. The first known table
    // sets it and RegionNames overrides it wherever it stands: "ab_GameData" followed by
    // "cd_RegionNames" ends with "cd".
    for (const AssetFile& f : assets.files) {
        auto parts = Split(f.name, '_');
        if (f.kind == AssetKind::Table && parts.size() >= 2 && isTableName(parts[1]) &&
            (editionPrefix.empty() || parts[1] == "RegionNames"))
            editionPrefix = parts[0];
    }

    // Sorts each asset by its type and by the parts of its name between underscores. Names that
    // fit no pattern are passed over without an error.
    for (const AssetFile& f : assets.files) {
        std::vector<std::string> parts = Split(f.name, '_');
        if (f.kind == AssetKind::Table) {
            if (parts.size() < 2) continue;
            if (!isTableName(parts[1])) continue;
            TableSlot& slot = tables_[parts[1]];
            // Names are matched on the second part only, so two files with different prefixes or
            // endings can still claim the same table.
            if (slot.present)
                return Fail(f.fileName,
                            "a second " + parts[1] + " table (also " + slot.fileName + ")");
            slot.fileName = f.fileName;
            slot.path = f.path;
            slot.present = true;
        } else if (f.kind == AssetKind::Scene) {
            if (parts.size() < 2) continue;
            // "Map" is the full map template and "M9" the thumbnail object. Other scenes give a
            // null path and are skipped.
            std::string* path = parts[1] == "Map"  ? &mapTemplatePath
                                : parts[1] == "M9" ? &mapThumbnailPath
                                                   : nullptr;
            if (!path) continue;
            std::string& seen = parts[1] == "Map" ? mapFile : m9File;
            if (!seen.empty())
                return Fail(f.fileName,
                            "a second " + parts[1] + " map template (also " + seen + ")");
            seen = f.fileName;
            *path = f.path;
        } else if (f.kind == AssetKind::SymbolSheet) {
            // The third character must be the underscore, so only sheets with a two-character
            // prefix count: "ab_Names" is read and "abc_Names" is ignored. A sheet whose second
            // part is "Logo" is skipped as well.
            if (f.name.size() < 3 || f.name[2] != '_' || parts.size() < 2 || parts[1] == "Logo")
                continue;
            if (!sheetFile.empty())
                return Fail(f.fileName, "a second symbol sheet (also " + sheetFile + ")");
            sheetFile = f.fileName;
            std::string text;
            if (auto e = ReadContentFile(f.path, f.fileName, text)) return e;
            nlohmann::json json;
            if (auto e = ParseContentJson(text, f.fileName, json)) return e;
            if (!json.is_object()) return Fail(f.fileName, "not a JSON object");
            auto picture = json.find("picture");
            auto columns = json.find("columns");
            auto rows = json.find("rows");
            if (picture == json.end() || !picture->is_string())
                return Fail(f.fileName, "\"picture\" must name the sheet's image file");
            // The order of the tests matters: first that the field exists, then that it is an
            // integer, and only then its range. The upper limit also ensures that the later
            // conversion to int can't overflow.
            auto count = [&](nlohmann::json::const_iterator it) {
                return it != json.end() && it->is_number_integer() && *it > 0 && *it <= 4096;
            };
            if (!count(columns) || !count(rows))
                return Fail(f.fileName,
                            "\"columns\" and \"rows\" must be whole numbers from 1 to 4096");
            auto sheet = std::make_shared<engine::SymbolSheet>();
            sheet->name = f.name;
            sheet->columns = columns->get<int>();
            sheet->rows = rows->get<int>();
            std::string picturePath;
            // The sheet names its picture relative to the edition folder, and the resolved path is
            // used only for opening the file.
            if (auto e = ResolveAssetPath(assets.folder, picture->get<std::string>(), f.fileName,
                                          picturePath))
                return e;
            std::string error;
            sheet->picture = OpenEditionPicture(picturePath, f.name, pictureCheck, &error);
            if (!sheet->picture)
                return Fail(f.fileName, "cannot load its picture " +
                                            Quoted(picture->get<std::string>()) + ": " + error);
            // The sheet is stored only once its picture has opened, so a failure above leaves
            // nameSymbolAsset as it was.
            nameSymbolAsset = std::move(sheet);
        } else if (f.kind == AssetKind::Image) {
            // Edition pictures are named prefix, kind and key, so fewer than three parts can't
            // name one.
            if (parts.size() < 3) continue;
            const std::string& kind = parts[1];
            // "ab_flags_overlay_XY" has four parts and is the overlay for key XY. With only three
            // parts, "overlay" itself is taken as the key of a plain picture.
            bool overlay = parts[2] == "overlay" && parts.size() >= 4;
            const std::string& key = overlay ? parts[3] : parts[2];
            std::map<std::string, engine::PictureRef>* target = nullptr;
            std::string what;
            engine::PictureRef* single = nullptr;
            std::string* singleFile = nullptr;
            if (kind == "flags") {
                target = overlay ? &flagOverlayImages : &flagImages;
                what = overlay ? "flag overlay" : "flag";
            } else if (kind == "seals" || kind == "shields" || kind == "arms") {
                // Seals, shields and arms share one map. A region therefore has one shield picture
                // of whichever kind, and a seal and a coat of arms for the same code count as
                // duplicates.
                target = overlay ? &shieldOverlayImages : &shieldImages;
                what = overlay ? "shield overlay" : "shield";
                // Only plain pictures decide the wording. GenerateRegionTypes reads the two flags
                // for its labels, and GenerateRegion uses the first kind met to name the file it
                // misses.
                if (!overlay) {
                    if (kind == "seals") isSeals = true;
                    if (kind == "arms") isCoatOfArms = true;
                    if (shieldWord_.empty()) shieldWord_ = kind;
                }
            } else if (kind == "birds") {
                target = &birdImages, what = "bird";
            } else if (kind == "flowers") {
                target = &flowerImages, what = "flower";
            } else if (kind == "outlines") {
                target = &outlineImages, what = "outline";
            } else if (kind == "regionGroups") {
                target = &regionGroupImages, what = "group picture";
            } else if (kind == "languageFlags") {
                target = &languageFlagImages, what = "language flag";
            } else if (kind == "Symbol") {
                single = &nameSymbol, singleFile = &symbolFile, what = "Symbol";
            } else if (kind == "Thumbnail") {
                single = &mapThumbnailImage, singleFile = &thumbnailFile, what = "Thumbnail";
            } else {
                continue;
            }
            // A null target means the picture is the Symbol or the Thumbnail. Those two branches
            // set single and singleFile together, which is why singleFile can be used below
            // without a null check. A new branch must set either target or both of these.
            if (target) {
                auto& files = fileOfKey[target];
                if (auto it = files.find(key); it != files.end())
                    return Fail(f.fileName, "duplicate " + what + " image for key " + Quoted(key) +
                                                " (also " + it->second + ")");
                files[key] = f.fileName;
            } else if (!singleFile->empty()) {
                return Fail(f.fileName, "a second " + what + " image (also " + *singleFile + ")");
            } else {
                *singleFile = f.fileName;
            }
            jobs.push_back({&f, target, key, single});
        }
    }

    // Only the headers are read here (names and sizes are all the questions need);
    // pixels are decoded when a picture is first shown.
    for (const DecodeJob& job : jobs) {
        std::string error;
        engine::PictureRef picture =
            OpenEditionPicture(job.file->path, job.file->name, pictureCheck, &error);
        if (!picture) return Fail(job.file->fileName, "cannot decode the image: " + error);
        // Each opened picture is also filed under its whole asset name, next to the map or
        // variable that its job names.
        picturesByName[job.file->name] = picture;
        if (job.target)
            (*job.target)[job.key] = picture;
        else
            *job.single = picture;
    }
    // Overlays don't count here: an edition with shield overlays but no plain shield pictures has
    // no shield topic.
    containsShields = !shieldImages.empty();
    return std::nullopt;
}

// ---- Tables ----

ContentStatus RegionsGenerator::ReadLanguages() {
    // Reads the header of RegionNames, whose columns after the code name the edition's languages.
    // Their order becomes the language index used by the text lists, so it must be known before
    // any other table of texts is read. GenerateImageDictionaries must have run, since it finds
    // the table and the language flags.
    TableSlot& slot = tables_["RegionNames"];
    if (!slot.present) return Fail(TableFile("RegionNames"), "missing required table");
    std::string text;
    if (auto e = ReadContentFile(slot.path, slot.fileName, text)) return e;
    if (auto e = ParseCsv(slot.fileName, text, slot.table)) return e;
    const auto& header = slot.table.rows[0];
    languages.clear();
    // Column 0 holds the region codes, so the languages start at index 1.
    for (size_t c = 1; c < header.size(); ++c) {
        std::string language = EndTrim(header[c]);
        // Errors count columns from 1: header index 1 is reported as column 2.
        int column = static_cast<int>(c) + 1;
        if (!languageNames.count(language))
            return Fail(slot.fileName, 1, column,
                        "language " + Quoted(language) +
                            " has no display name (use English, French, German, Spanish, "
                            "Portuguese or Italian)");
        // A repeated language would give two indexes for the same name, so it is refused.
        for (const auto& seen : languages)
            if (seen == language)
                return Fail(slot.fileName, 1, column,
                            "language " + Quoted(language) + " is listed twice");
        // The picture's key has to match the header's spelling exactly, capitals included.
        if (!languageFlagImages.count(language))
            return Fail(slot.fileName, 1, column,
                        "no language flag image " + editionPrefix + "_languageFlags_" + language +
                            ".png for language " + Quoted(language));
        languages.push_back(language);
    }
    if (languages.empty())
        return Fail(slot.fileName, 1, 0, "the header names no language after the code column");
    return std::nullopt;
}

// Loads the remaining tables and turns them into dictionaries by key. ReadLanguages must come
// first, because it sets the number of languages and has already parsed RegionNames. Later steps
// read only what is stored here and in tables_.
ContentStatus RegionsGenerator::ExtractCSVDataToDictionaries() {
    const size_t n = languages.size();
    // Loads one table into its slot. A missing table is an error only when it is required. A table
    // whose rows are already there isn't parsed again.
    auto load = [&](const std::string& name, bool required) -> ContentStatus {
        TableSlot& slot = tables_[name];
        if (!slot.present)
            return required ? Fail(TableFile(name), "missing required table") : std::nullopt;
        if (!slot.table.rows.empty()) return std::nullopt; // RegionNames, read in step 4
        std::string text;
        if (auto e = ReadContentFile(slot.path, slot.fileName, text)) return e;
        return ParseCsv(slot.fileName, text, slot.table);
    };
    // All four are read before any is interpreted, so a missing required table is reported ahead
    // of faults inside the others.
    for (const char* required : {"GameData", "RegionData", "RegionGroups", "CityNames"})
        if (auto e = load(required, true)) return e;

    // The count of 1 matches the single value cell that RequireGameData takes from each row.
    if (auto e = GenerateDictionaryFromCSV(tables_["GameData"].table, gameData, &gameDataIndex_, 1))
        return e;

    // The generic strings table, handed in with the program rather than the edition.
    stringsFile_ = fs::path(stringsPath_).filename().string();
    {
        std::string text;
        if (auto e = ReadContentFile(stringsPath_, stringsFile_, text)) return e;
        // The parsed table is only needed inside this block; its texts live on in gameStrings and
        // its line numbers in stringsIndex_.
        CsvTable table;
        if (auto e = ParseCsv(stringsFile_, text, table)) return e;
        const auto& header = table.rows[0];
        // Its columns must follow the edition's language order, or every text would be
        // shown in the wrong language.
        for (size_t i = 0; i < n; ++i) {
            // Language i stands in cell i + 1, because cell 0 is the key column. For languages
            // English and French the header must read key, English, French. A header that is too
            // short gives an empty cell and fails the comparison. Columns beyond the edition's
            // languages aren't looked at.
            std::string cell = i + 1 < header.size() ? EndTrim(header[i + 1]) : std::string();
            if (cell != languages[i])
                return Fail(stringsFile_, 1, static_cast<int>(i) + 2,
                            "column " + std::to_string(i + 2) + " must be the language " +
                                Quoted(languages[i]) + " of " + TableFile("RegionNames") +
                                ", found " + Quoted(cell));
        }
        if (auto e = GenerateDictionaryFromCSV(table, gameStrings, &stringsIndex_, n)) return e;
    }

    const CsvTable& names = tables_["RegionNames"].table;
    // Row 0 is the header, so a table with regions has at least two rows.
    if (names.rows.size() < 2) return Fail(names.file, "the table lists no region");
    for (size_t r = 1; r < names.rows.size(); ++r) {
        const std::string& code = names.rows[r][0];
        if (code.empty()) return Fail(names.file, names.Line(r), 1, "empty region code");
        // Codes are compared exactly with picture keys and with the codes in other tables, so a
        // code with a space beside it would match none of them.
        if (code != Trim(code))
            return Fail(names.file, names.Line(r), 1,
                        "region code " + Quoted(code) + " has white space around it");
        // Asset names are split at each underscore. A code such as "A_B" would be cut, and its
        // picture would be filed under "A".
        if (code.find('_') != std::string::npos)
            return Fail(names.file, names.Line(r), 1,
                        "region code " + Quoted(code) +
                            " holds \"_\", which asset names cannot carry");
    }
    if (auto e = GenerateDictionaryFromCSV(names, regionNames, &regionNamesIndex_, n)) return e;

    if (auto e = GenerateCityDictionariesFromCSV(tables_["CityNames"].table, n, cities_)) return e;
    // These four tables are the ones GenerateRegion reads. The collected cities_ is kept as well,
    // because GenerateRegionsDictionary uses its line numbers to check that each code exists.
    capitalNames = cities_.capitalNames;
    largestCityNames = cities_.largestCityNames;
    capitalRedHerringNames = cities_.capitalRedHerringNames;
    largestCityRedHerringNames = cities_.largestCityRedHerringNames;

    // Birds and flowers follow the same rules, so one loop handles both. For each, the names and
    // the licences must be present together or absent together; absent together means the edition
    // simply doesn't have that topic.
    for (bool flowers : {false, true}) {
        std::string namesTable = flowers ? "FlowerNames" : "BirdNames";
        std::string licenceTable = flowers ? "FlowerLicences" : "BirdLicences";
        bool hasNames = tables_[namesTable].present, hasLicences = tables_[licenceTable].present;
        if (hasNames != hasLicences)
            return Fail(TableFile(hasNames ? licenceTable : namesTable),
                        "missing table (required together with " +
                            TableFile(hasNames ? namesTable : licenceTable) + ")");
        bool& contains = flowers ? containsFlowers : containsBirds;
        // The flag is set even when the tables are absent, so later steps can rely on it. It
        // decides whether the attributes are built, which menu examples are required and how many
        // random levels there are.
        contains = hasNames;
        if (!hasNames) continue;
        if (auto e = load(namesTable, true)) return e;
        if (auto e = load(licenceTable, true)) return e;
        // Each row has one cell of region codes followed by a name for each language, which makes
        // 1 + n values after the key. GenerateOfficialAttributes takes the first one off again.
        if (auto e = GenerateDictionaryFromCSV(tables_[namesTable].table,
                                               flowers ? flowerNames : birdNames,
                                               flowers ? &flowerIndex_ : &birdIndex_, 1 + n))
            return e;
        // The two values are the text of the credit and the name of its licence.
        if (auto e = GenerateDictionaryFromCSV(
                tables_[licenceTable].table, flowers ? flowerAttributions : birdAttributions,
                flowers ? &flowerLicenceIndex_ : &birdLicenceIndex_, 2))
            return e;
    }

    // Credits for flags and shields are optional as a whole, and single regions may lack a row
    // too.
    containsAttributions = tables_["Attributions"].present;
    if (containsAttributions) {
        if (auto e = load("Attributions", true)) return e;
        if (auto e = GenerateDictionaryFromCSV(tables_["Attributions"].table, attributions,
                                               &attributionIndex_, 2))
            return e;
    }
    return std::nullopt;
}

// Gives a setting's first value and the line it stands on, so that callers can point at it when
// the value is wrong. On a missing key, value and line keep their old contents, so they must not
// be used after an error.
ContentStatus RegionsGenerator::RequireGameData(const std::string& key, std::string& value,
                                                int& line) const {
    auto it = gameData.find(key);
    if (it == gameData.end())
        return Fail(TableFile("GameData"), "missing required key " + Quoted(key));
    value = it->second[0];
    line = gameDataIndex_.LineOf(key);
    return std::nullopt;
}

// Checks a code that another table mentions. It works only once the regions are in regionsDict,
// and it is the check to make before RegionToBuild or a direct lookup in that map. The file, line
// and column describe the place that used the code.
ContentStatus RegionsGenerator::RequireRegionCode(const std::string& code, const std::string& file,
                                                  int line, int column) const {
    if (regionsDict.count(code)) return std::nullopt;
    // An empty code gets its own message, since quoting nothing wouldn't help the reader find the
    // fault.
    if (code.empty())
        return Fail(file, line, column, "empty region code (codes are separated by single spaces)");
    return Fail(file, line, column,
                "region code " + Quoted(code) + " is not in " + TableFile("RegionNames"));
}

// Builds the list of licences that the credits share. It must run before the regions, birds and
// flowers are built, because StringToLicence gives null while the list is incomplete.
void RegionsGenerator::InitializeLicences(const LicenceLogos& logos) {
    const std::string site = "https://creativecommons.org";
    struct Row {
        const char* name;
        const char* path;
        const engine::PictureRef* logo;
    };
    // The position of a row is its meaning: StringToLicence uses the number from
    // LicenceIndexOfText as an index into this order. Adding, removing or moving a row also calls
    // for a change to that function and to the count of 9.
    const Row rows[] = {{"Public Domain", "", &logos.publicDomain},
                        {"CC BY 1.0", "/licenses/by/1.0/", &logos.ccBy},
                        {"CC BY 2.0", "/licenses/by/2.0/", &logos.ccBy},
                        {"CC BY 2.5", "/licenses/by/2.5/", &logos.ccBy},
                        {"CC BY 3.0", "/licenses/by/3.0/", &logos.ccBy},
                        {"CC BY-SA 2.0", "/licenses/by-sa/2.0/", &logos.ccBySa},
                        {"CC BY-SA 2.5", "/licenses/by-sa/2.5/", &logos.ccBySa},
                        {"CC BY-SA 3.0", "/licenses/by-sa/3.0/", &logos.ccBySa},
                        {"CC BY-SA 4.0", "/licenses/by-sa/4.0/", &logos.ccBySa}};
    // Clearing first keeps the list at nine entries if the method runs again.
    licences.clear();
    for (const Row& row : rows)
        licences.push_back(std::make_shared<const Licence>(
            row.name, *row.path ? site + row.path : std::string(), *row.logo));
}

// The count is checked before indexing, so a list that isn't built yet gives null and not a read
// past its end. An unrecognised text isn't refused here; NoteUnknownLicence reports it.
std::shared_ptr<const Licence> Edition::StringToLicence(const std::string& text) const {
    if (licences.size() != 9) return nullptr;
    return licences[static_cast<size_t>(LicenceIndexOfText(text))];
}

// Records an unknown licence as a doubt and lets the build go on, unlike the other content faults
// that stop it.
void RegionsGenerator::NoteUnknownLicence(const std::string& text, const std::string& file,
                                          int line) {
    // The credits would call such a picture public domain, which the file never said.
    if (IsLicenceText(text)) return;
    // Fail returns an optional error, and the star takes the error out so it can be stored. The
    // column is 3 because the licence follows the key and the credit text.
    doubtful.push_back(*Fail(file, line, 3,
                             "unknown licence " + Quoted(text) +
                                 " (shown as Public Domain; use Public Domain, CC BY 1.0, 2.0, "
                                 "2.5, 3.0 or CC BY-SA 2.0, 2.5, 3.0, 4.0)"));
}

// ---- Regions ----

ContentStatus RegionsGenerator::GenerateRegionsDictionary() {
    // Creates the regions in the order of the RegionNames rows, which also fixes their numbers.
    // The two checks after it look for unknown codes, so they can only run once the last region
    // has been added.
    const CsvTable& names = tables_["RegionNames"].table;
    for (size_t r = 1; r < names.rows.size(); ++r)
        if (auto e = GenerateRegion(names.rows[r][0], names.Line(r))) return e;
    // Every city row must belong to a region of the edition.
    for (const auto& [code, line] : cities_.lineOfCode)
        if (auto e = RequireRegionCode(code, TableFile("CityNames"), line, 1)) return e;
    // Every credit must name a region's flag or shield.
    for (const std::string& key : attributionIndex_.order) {
        int line = attributionIndex_.LineOf(key);
        // The code in front of the ending must not be empty: "QC-S" passes and refers to region
        // QC, while "-S" alone is too short and is refused below.
        bool shield = key.size() > 2 && key.compare(key.size() - 2, 2, "-S") == 0;
        bool flag = key.size() > 2 && key.compare(key.size() - 2, 2, "-F") == 0;
        if (!shield && !flag)
            return Fail(TableFile("Attributions"), line, 1,
                        "key " + Quoted(key) + " must be a region code followed by -S or -F");
        // Dropping the last two characters leaves the region's code.
        if (auto e = RequireRegionCode(key.substr(0, key.size() - 2), TableFile("Attributions"),
                                       line, 1))
            return e;
        if (shield && !containsShields)
            return Fail(TableFile("Attributions"), line, 1,
                        "key " + Quoted(key) +
                            " credits a shield image, but the edition ships none");
    }
    return std::nullopt;
}

// Builds one region with its names, cities, pictures and credits. The region is added to the store
// only at the very end, so an error halfway leaves no incomplete region in the lookups.
ContentStatus RegionsGenerator::GenerateRegion(const std::string& code, int line) {
    const std::string namesFile = TableFile("RegionNames");
    auto region = std::make_unique<Region>(code);
    region->regionNames = regionNames[code];

    // Ties a table of city names to the list of the new region that it fills, along with the words
    // for the error when the region has no entry.
    struct CityList {
        const TextTable* list;
        Texts* into;
        const char* what;
    };
    const CityList cityLists[] = {
        {&capitalNames, &region->capital->names, "capital (marker C, B or C*)"},
        {&capitalRedHerringNames, &region->capital->redHerrings, "capital decoy (marker L or N)"},
        {&largestCityNames, &region->largestCity->names, "largest city (marker L, B or L*)"},
        {&largestCityRedHerringNames, &region->largestCity->redHerrings,
         "largest-city decoy (marker C or N)"}};
    // A region needs an entry in all four tables: its names and its decoys, for both the capital
    // and the largest city.
    for (const CityList& c : cityLists) {
        auto it = c.list->find(code);
        if (it == c.list->end())
            return Fail(TableFile("CityNames"),
                        "region " + Quoted(code) + " has no " + c.what + " entry");
        *c.into = it->second;
    }

    // Looks up a region's picture. The error points at the region's row in RegionNames, because
    // that row is what makes the picture necessary, and it spells out the file name that was
    // expected.
    auto image = [&](const std::map<std::string, engine::PictureRef>& images,
                     const std::string& kind, const std::string& what,
                     engine::PictureRef& into) -> ContentStatus {
        auto it = images.find(code);
        if (it == images.end())
            return Fail(namesFile, line, 1,
                        "no " + what + " image " + editionPrefix + "_" + kind + "_" + code +
                            ".png for region " + Quoted(code));
        into = it->second;
        return std::nullopt;
    };
    if (auto e = image(flagImages, "flags", "flag", region->flag->image)) return e;
    if (containsShields)
        if (auto e = image(shieldImages, shieldWord_, "shield", region->shield->image)) return e;
    // Overlays are all or nothing: as soon as one region has a flag overlay, each region must have
    // one. The same holds for shields below.
    if (!flagOverlayImages.empty())
        if (auto e =
                image(flagOverlayImages, "flags_overlay", "flag overlay", region->flag->overlay))
            return e;
    // The word for the message may still be empty, because shieldWord_ is set by plain pictures
    // only and an edition may have overlays without them.
    if (!shieldOverlayImages.empty())
        if (auto e = image(shieldOverlayImages,
                           shieldWord_.empty() ? "shields_overlay" : shieldWord_ + "_overlay",
                           "shield overlay", region->shield->overlay))
            return e;

    if (containsAttributions) {
        // Attaches a credit to the flag or the shield. A region without a row is left uncredited
        // and no error is raised.
        auto credit = [&](const std::string& key, RegionAttribute& attribute) {
            auto it = attributions.find(key);
            if (it == attributions.end()) return;
            NoteUnknownLicence(EndTrim(it->second[1]), TableFile("Attributions"),
                               attributionIndex_.LineOf(key));
            attribute.attribution = std::make_shared<Attribution>(
                EndTrim(it->second[0]), std::string(), StringToLicence(EndTrim(it->second[1])));
            // The attribute came in as a plain reference, so its address is compared to find which
            // of the two shared records it is. Storing that record, not a copy, means the credits
            // list and the region refer to the same object.
            regionAttributesWithAttributions.emplace_back(
                &attribute == region->shield.get() ? region->shield : region->flag);
        };
        credit(code + "-S", *region->shield);
        credit(code + "-F", *region->flag);
    }

    // The local pointer is empty after this move, so nothing below may use the region through it.
    AddRegion(std::move(region));
    return std::nullopt;
}

// ---- Birds and flowers ----

ContentStatus RegionsGenerator::GenerateBirds() {
    return GenerateOfficialAttributes(false);
}
ContentStatus RegionsGenerator::GenerateFlowers() {
    return GenerateOfficialAttributes(true);
}

// Builds one attribute for each bird or flower and gives it to all the regions in its row. Regions
// with the same bird thus share one record, and a change through one would show in the others. The
// regions must exist already, and the licences too.
ContentStatus RegionsGenerator::GenerateOfficialAttributes(bool flowers) {
    if (!(flowers ? containsFlowers : containsBirds)) return std::nullopt;
    const TextTable& names = flowers ? flowerNames : birdNames;
    const TextTable& credits = flowers ? flowerAttributions : birdAttributions;
    const TableIndex& index = flowers ? flowerIndex_ : birdIndex_;
    const auto& images = flowers ? flowerImages : birdImages;
    const std::string file = TableFile(flowers ? "FlowerNames" : "BirdNames");
    const std::string what = flowers ? "flower" : "bird";
    // Remembers the row that gave each region its bird or flower, so that a second one can be
    // refused with the first row named.
    std::map<std::string, int> lineOfRegion;
    for (const std::string& key : index.order) {
        int line = index.LineOf(key);
        auto attribute = std::make_shared<RegionAttribute>();
        Texts list = names.at(key);
        // The first cell lists region codes, and what is left after the erase is one name for each
        // language. A row of "A B", "Rose", "Rosa" gives codes A and B and two names, with
        // language index 0 on "Rose". Without the erase, each name would move one language along.
        std::vector<std::string> codes = Split(list[0], ' ');
        list.erase(list.begin());
        attribute->names = list;
        auto image = images.find(key);
        if (image == images.end())
            return Fail(file, line, 1,
                        "no " + what + " image " + editionPrefix + "_" + what + "s_" + key +
                            ".png");
        attribute->image = image->second;
        auto credit = credits.find(key);
        if (credit == credits.end())
            return Fail(TableFile(flowers ? "FlowerLicences" : "BirdLicences"),
                        "no row for the " + what + " " + Quoted(key) + " of " + file);
        NoteUnknownLicence(EndTrim(credit->second[1]),
                           TableFile(flowers ? "FlowerLicences" : "BirdLicences"),
                           (flowers ? flowerLicenceIndex_ : birdLicenceIndex_).LineOf(key));
        attribute->attribution = std::make_shared<Attribution>(
            EndTrim(credit->second[0]), std::string(), StringToLicence(EndTrim(credit->second[1])));
        // Added once for each bird or flower, before the loop over regions, so that a bird shared
        // by five regions is credited only once.
        regionAttributesWithAttributions.push_back(attribute);
        for (const std::string& code : codes) {
            // This check must come before RegionToBuild, which throws for an unknown code.
            if (auto e = RequireRegionCode(code, file, line, 2)) return e;
            if (auto seen = lineOfRegion.find(code); seen != lineOfRegion.end())
                return Fail(file, line, 2,
                            "region " + Quoted(code) + " already has a " + what + " (row " +
                                std::to_string(seen->second) + ")");
            lineOfRegion[code] = line;
            Region& region = RegionToBuild(code);
            (flowers ? region.officialFlower : region.officialBird) = attribute;
        }
    }
    return std::nullopt;
}

// ---- Region data ----

ContentStatus RegionsGenerator::SetRegionData() {
    // Reads for each region its code, kind, small mark, zoom scale, zoom x, zoom y, abbreviation
    // decoy and difficulty, in that order. It also raises the flags for the kinds present and
    // sorts the regions by difficulty, so the main kind, the levels and the word lists all depend
    // on it.
    const CsvTable& table = tables_["RegionData"].table;
    std::map<std::string, int> lineOfRegion;
    for (size_t r = 1; r < table.rows.size(); ++r) {
        const auto& cells = table.rows[r];
        int line = table.Line(r);
        // Eight cells are needed because index 7 is read below; any cells after that are ignored.
        if (cells.size() < 8)
            return Fail(table.file, line, 0,
                        "the row has " + std::to_string(cells.size()) +
                            " columns, it needs at least 8");
        const std::string& code = cells[0];
        if (auto e = RequireRegionCode(code, table.file, line, 1)) return e;
        if (auto seen = lineOfRegion.find(code); seen != lineOfRegion.end())
            return Fail(table.file, line, 1,
                        "duplicate key " + Quoted(code) + " (first at row " +
                            std::to_string(seen->second) + ")");
        lineOfRegion[code] = line;
        Region& region = RegionToBuild(code);
        // The call does more than a lookup: it also notes that the edition contains this kind,
        // which SetGameRegionType and GenerateRegionTypes read later.
        region.regionType = LetterToRegionType(cells[1]);
        // These must be the same letters that LetterToRegionType knows. A letter added in one
        // place only would either be reported as doubtful or give the region an empty kind without
        // a report here.
        static const std::set<std::string> kLetters = {"S",  "P",  "T", "de_S",
                                                       "CH", "ES", "C", "Cp"};
        if (!kLetters.count(cells[1]))
            doubtful.push_back(*Fail(table.file, line, 2,
                                     "unknown region kind " + Quoted(cells[1]) +
                                         " (use S, P, T, de_S, CH, ES, C or Cp)"));
        if (region.regionType->isCountryPart) {
            // A country part's code also names its owner: "AB(CD)" is split at the bracket into
            // "AB" and "CD)", and removing the closing bracket leaves the key "CD". Without an
            // opening bracket the key stays empty and the row is refused.
            size_t open = code.find('(');
            std::string key = open == std::string::npos ? std::string() : Split(code, '(')[1];
            while (!key.empty() && key.front() == ')')
                key.erase(key.begin());
            while (!key.empty() && key.back() == ')')
                key.pop_back();
            if (key.empty())
                return Fail(table.file, line, 1,
                            "a country part's code must have the form CODE(KEY), found " +
                                Quoted(code));
            auto owner = gameStrings.find(key);
            if (owner == gameStrings.end())
                return Fail(table.file, line, 1,
                            "the owning country " + Quoted(key) + " of " + Quoted(code) +
                                " is not a key of " + stringsFile_);
            // The owner's names come from the generic strings, so the owning country need not be a
            // region of the edition.
            region.associatedRegion = owner->second;
            region.hasAssociatedRegion = true;
        } else {
            region.hasAssociatedRegion = false;
        }
        region.isSmall = TrueFalseLetterToBool(cells[2]);
        float values[3];
        // Cells 3 to 5 are the scale, x and y. In an error they count as columns 4 to 6, so c = 0
        // reads cell 3 and reports column 4.
        for (int c = 0; c < 3; ++c)
            if (!ParseDecimal(cells[static_cast<size_t>(3 + c)], values[c]))
                return Fail(table.file, line, 4 + c,
                            Quoted(Trim(cells[static_cast<size_t>(3 + c)])) +
                                " is not a decimal number");
        region.zoomMapScale = values[0];
        region.zoomMapPos = {values[1], values[2], 0};
        region.twoLetterCode->redHerrings = {cells[6]};
        int difficulty = 0;
        if (!ParseWhole(cells[7], difficulty))
            return Fail(table.file, line, 8, Quoted(Trim(cells[7])) + " is not a whole number");
        // -1 is the one negative value allowed; it keeps the region out of the difficulty lists.
        if (difficulty < -1)
            return Fail(table.file, line, 8,
                        "difficulty " + std::to_string(difficulty) + " is below -1");
        region.difficulty = difficulty;
        if (difficulty != -1) {
            // The difficulty is used directly as an index, so the list grows until that index
            // exists. With one list present and difficulty 3, three empty ones are added first. A
            // difficulty that no region uses stays as an empty list.
            while (regionsByDifficulty.size() <= static_cast<size_t>(difficulty))
                regionsByDifficulty.emplace_back();
            regionsByDifficulty[static_cast<size_t>(difficulty)].push_back(&region);
        }
    }
    // Unknown and repeated codes were refused above, so after this check each region has exactly
    // one row.
    for (const auto& region : ownedRegions)
        if (!lineOfRegion.count(region->Code()))
            return Fail(table.file, "no row for region " + Quoted(region->Code()));
    return std::nullopt;
}

// Returns the shared record for a letter and raises the matching flag on the way, with the comma
// operator doing both in one statement. Cp raises no flag. An unknown letter gives a new, empty
// record, so the region still has a kind to point at but no labels.
SharedRecord<RegionType> RegionsGenerator::LetterToRegionType(const std::string& letter) {
    if (letter == "S") return containsStates = true, state;
    if (letter == "P") return containsProvinces = true, province;
    if (letter == "T") return containsTerritories = true, territory;
    if (letter == "de_S") return containsGermanStates = true, germanState;
    if (letter == "CH") return containsCantons = true, canton;
    if (letter == "ES") return containsAutonomousCommunities = true, autonomousCommunity;
    if (letter == "C") return containsCountries = true, country;
    if (letter == "Cp") return countryPart;
    engine::Log("content: unknown region kind " + Quoted(letter) +
                "; the region gets an empty kind");
    return std::make_shared<RegionType>();
}

// Picks the kind that speaks for the whole edition, the first match in this order. An edition with
// states and countries is therefore one of states. Provinces without territories, or country parts
// alone, match nothing and end in the error. It reads the flags raised by SetRegionData.
ContentStatus RegionsGenerator::SetGameRegionType() {
    if (containsProvinces && containsTerritories)
        gameRegionType = provinceTerritory;
    else if (containsStates)
        gameRegionType = state;
    else if (containsGermanStates)
        gameRegionType = germanState;
    else if (containsCantons)
        gameRegionType = canton;
    else if (containsAutonomousCommunities)
        gameRegionType = autonomousCommunity;
    else if (containsCountries)
        gameRegionType = country;
    else
        return Fail(TableFile("RegionData"),
                    "the kinds of the regions give the edition no main kind (it needs states, "
                    "German states, cantons, autonomous communities, countries, or provinces "
                    "with territories)");
    return std::nullopt;
}

// The limit is exclusive: 27 regions make the levels additive and 28 don't. All regions count,
// including those with difficulty -1.
void RegionsGenerator::SetAreLevelsAdditive() {
    areLevelsAdditive = ownedRegions.size() < 28;
}

// Adds a last level with all regions that have a difficulty, unless the levels are additive. With
// lists for difficulties 0 to 4, that gives six levels, or five when additive. It must run once
// only, after SetRegionData and SetAreLevelsAdditive, since each run would add another list.
void RegionsGenerator::AddFinalDifficulty() {
    if (!areLevelsAdditive) {
        std::vector<const Region*> all;
        for (const auto& region : ownedRegions)
            if (region->difficulty != -1) all.push_back(region.get());
        regionsByDifficulty.push_back(std::move(all));
    }
    numOfLevelsStandard = static_cast<int>(regionsByDifficulty.size());
}

// ---- Groups ----

ContentStatus RegionsGenerator::ReadRegionGroups() {
    // Reads the groups shown as pages of the third menu. One row makes a single group. With
    // several rows, the first is an overview of all regions, and the rows after it must divide the
    // regions among them without overlap or gap.
    const CsvTable& table = tables_["RegionGroups"].table;
    const size_t n = languages.size();
    // The header is taken off the count. The table must already be loaded, because on an empty one
    // this subtraction would wrap round to a huge number.
    const size_t groups = table.rows.size() - 1;
    if (groups == 0) return Fail(table.file, "the table lists no group");
    std::map<std::string, int> lineOfKey;
    std::map<std::string, int> laterGroupOf; // region -> line of its own group row
    for (size_t r = 1; r < table.rows.size(); ++r) {
        const auto& cells = table.rows[r];
        int line = table.Line(r);
        // A row has five fixed cells (key, region codes, x, y, scale) and then a name for each
        // language. With three languages that makes at least 8.
        if (cells.size() < 5 + n)
            return Fail(table.file, line, 0,
                        "the row has " + std::to_string(cells.size()) +
                            " columns, it needs at least " + std::to_string(5 + n));
        const std::string& key = cells[0];
        if (key.empty()) return Fail(table.file, line, 1, "empty group key");
        if (key.find('_') != std::string::npos)
            return Fail(table.file, line, 1, "group key " + Quoted(key) + " holds \"_\"");
        if (auto seen = lineOfKey.find(key); seen != lineOfKey.end())
            return Fail(table.file, line, 1,
                        "duplicate key " + Quoted(key) + " (first at row " +
                            std::to_string(seen->second) + ")");
        lineOfKey[key] = line;
        std::vector<const Region*> members;
        // Holds the codes of this row alone, for finding repeats within it and for checking that
        // the overview is complete.
        std::set<std::string> inRow;
        for (const std::string& code : Split(cells[1], ' ')) {
            if (auto e = RequireRegionCode(code, table.file, line, 2)) return e;
            if (!inRow.insert(code).second)
                return Fail(table.file, line, 2, "region " + Quoted(code) + " is listed twice");
            // The overview row is left out here, because its regions are meant to appear again in
            // a later row.
            if (groups > 1 && r > 1) {
                if (auto seen = laterGroupOf.find(code); seen != laterGroupOf.end())
                    return Fail(table.file, line, 2,
                                "region " + Quoted(code) + " is already in the group of row " +
                                    std::to_string(seen->second));
                laterGroupOf[code] = line;
            }
            if (!outlineImages.count(code))
                return Fail(table.file, line, 2,
                            "no outline image " + editionPrefix + "_outlines_" + code +
                                ".png for region " + Quoted(code));
            members.push_back(regionsDict[code]);
        }
        float values[3];
        for (int c = 0; c < 3; ++c)
            if (!ParseDecimal(cells[static_cast<size_t>(2 + c)], values[c]))
                return Fail(table.file, line, 3 + c,
                            Quoted(Trim(cells[static_cast<size_t>(2 + c)])) +
                                " is not a decimal number");
        // Tells whether the group's picture is needed. With several groups each has to have one. A
        // single group needs one only when it serves as the example map, so no picture is asked
        // for when the thumbnail does that job.
        bool pictureShown = groups > 1 || (r == 1 && !useThumbnailAsMCexample);
        if (pictureShown && !regionGroupImages.count(key))
            return Fail(table.file, line, 1,
                        "no group picture " + editionPrefix + "_regionGroups_" + key + ".png");
        // The check above has made sure that the picture exists, so this lookup can't add an empty
        // entry. useThumbnailAsMCexample must have been read by now, which is why BuildContent
        // reads it early.
        if (r == 1 && !useThumbnailAsMCexample) exampleMap = regionGroupImages[key];
        if (groups > 1 && r == 1)
            for (const auto& region : ownedRegions)
                if (!inRow.count(region->Code()))
                    return Fail(table.file, line, 2,
                                "the overview row (the first of several groups) does not list "
                                "region " +
                                    Quoted(region->Code()));
        // Keys, positions, scales and member lists are parallel: entry i of each belongs to the
        // same group, so they must be extended together. The names are kept by key instead.
        regionGroupKeys.push_back(key);
        regionGroupZoomOutPositions.push_back({values[0], values[1]});
        regionGroupZoomOutScales.push_back(values[2]);
        regionGroupNames[key] = Texts(cells.begin() + 5, cells.begin() + static_cast<long>(5 + n));
        regionGroups.push_back(std::move(members));
    }
    // Together with the check for repeats above, this puts each region in exactly one group after
    // the overview.
    if (groups > 1)
        for (const auto& region : ownedRegions)
            if (!laterGroupOf.count(region->Code()))
                return Fail(table.file, "region " + Quoted(region->Code()) +
                                            " is in no group after the overview row");
    numOfPagesMenuThree = static_cast<int>(regionGroups.size());
    isMenuThreeScrollable = regionGroups.size() > 1;
    return std::nullopt;
}

// ---- Edition settings ----

ContentStatus RegionsGenerator::ExampleCodes(const std::string& key, bool birds, bool flowers,
                                             std::vector<const Region*>& regions) {
    // Reads a setting that holds two region codes and appends the two regions for use as menu
    // examples. With birds or flowers set, it also makes sure that both regions have that picture.
    std::string value;
    int line = 0;
    if (auto e = RequireGameData(key, value, line)) return e;
    const std::string file = TableFile("GameData");
    auto codes = Split(value, ' ');
    if (codes.size() != 2)
        return Fail(file, line, 2, "the value must be two region codes separated by one space");
    // Only the second code can carry white space from the end of the cell, so only that one is
    // trimmed.
    codes[1] = EndTrim(codes[1]);
    for (const auto& code : codes) {
        if (auto e = RequireRegionCode(code, file, line, 2)) return e;
        const Region& region = *regionsDict[code];
        if (birds && !region.officialBird->image)
            return Fail(file, line, 2, "region " + Quoted(code) + " has no bird");
        if (flowers && !region.officialFlower->image)
            return Fail(file, line, 2, "region " + Quoted(code) + " has no flower");
        // The regions are appended and the list isn't cleared here, so a caller that reuses its
        // list has to clear it first to find the new pair at 0 and 1.
        regions.push_back(regionsDict[code]);
    }
    return std::nullopt;
}

ContentStatus RegionsGenerator::ReadGameDataValues() {
    const std::string file = TableFile("GameData");
    // The value and its line are shared by the helpers below and overwritten by each read, so an
    // error message must be made before the next setting is fetched.
    std::string value;
    int line = 0;

    // Reads a list of decimals separated by spaces and checks how many there are. Equal limits ask
    // for an exact count, so the message says "needs 2 numbers" in one case and "needs 4 to 5
    // numbers" in the other.
    auto numbers = [&](const std::string& key, std::vector<float>& into, size_t least,
                       size_t most) -> ContentStatus {
        if (auto e = RequireGameData(key, value, line)) return e;
        into.clear();
        for (const std::string& part : Split(EndTrim(value), ' ')) {
            float v = 0;
            if (!ParseDecimal(part, v))
                return Fail(file, line, 2, Quoted(part) + " is not a decimal number");
            into.push_back(v);
        }
        if (into.size() < least || into.size() > most)
            return Fail(file, line, 2,
                        Quoted(key) + " needs " + std::to_string(least) +
                            (most == least ? "" : " to " + std::to_string(most)) +
                            " numbers, found " + std::to_string(into.size()));
        return std::nullopt;
    };
    // Reads a map position as "x y". Both must be whole numbers, unlike the decimals above, and z
    // is set to 0.
    auto position = [&](const std::string& key, engine::Vec3& into) -> ContentStatus {
        if (auto e = RequireGameData(key, value, line)) return e;
        auto parts = Split(EndTrim(value), ' ');
        int xy[2] = {0, 0};
        if (parts.size() != 2 || !ParseWhole(parts[0], xy[0]) || !ParseWhole(parts[1], xy[1]))
            return Fail(file, line, 2,
                        Quoted(EndTrim(value)) + " is not two whole numbers \"x y\"");
        into = {static_cast<float>(xy[0]), static_cast<float>(xy[1]), 0};
        return std::nullopt;
    };
    auto flag = [&](const std::string& key, bool& into) -> ContentStatus {
        if (auto e = RequireGameData(key, value, line)) return e;
        into = TrueFalseLetterToBool(EndTrim(value));
        return std::nullopt;
    };

    // Background silhouettes (shown by the start sequence).
    if (auto e = RequireGameData("silhouetteImages", value, line)) return e;
    silhouetteImageKeys.clear();
    // Each silhouette is named by the key of an outline picture, and only the keys are stored.
    for (const std::string& part : Split(value, ' ')) {
        std::string key = EndTrim(part);
        if (!outlineImages.count(key))
            return Fail(file, line, 2,
                        "no outline image " + editionPrefix + "_outlines_" + key +
                            ".png for silhouette " + Quoted(key));
        silhouetteImageKeys.push_back(key);
    }
    // Codes are postal abbreviations: "T" true, "F" false, anything else leaves false.
    if (auto e = RequireGameData("isPostalAbbreviations", value, line)) return e;
    isPostalAbbreviations = EndTrim(value) == "T";

    std::vector<const Region*> examples;
    if (auto e = ExampleCodes("menu_Example_Flags", false, false, examples)) return e;
    exampleFlag1 = examples[0]->flag->image;
    exampleFlag2 = examples[1]->flag->image;
    if (containsShields) {
        // The list still holds the flag examples; without the clear, positions 0 and 1 would give
        // those regions again.
        examples.clear();
        if (auto e = ExampleCodes("menu_Example_Shields", false, false, examples)) return e;
        exampleShield1 = examples[0]->shield->image;
        exampleShield2 = examples[1]->shield->image;
    }
    if (containsBirds) {
        examples.clear();
        if (auto e = ExampleCodes("menu_Example_Birds", true, false, examples)) return e;
        exampleBird1 = examples[0]->officialBird->image;
        exampleBird2 = examples[1]->officialBird->image;
    }
    if (containsFlowers) {
        examples.clear();
        if (auto e = ExampleCodes("menu_Example_Flowers", false, true, examples)) return e;
        exampleFlower1 = examples[0]->officialFlower->image;
        exampleFlower2 = examples[1]->officialFlower->image;
    }
    // The example abbreviation is kept as text and isn't compared with any region.
    if (auto e = RequireGameData("menu_Example_Abbreviation", value, line)) return e;
    exampleAbbreviation = EndTrim(value);
    // These three settings are only checked for a known region code. Nothing is stored from them
    // here; the values stay in gameData.
    for (const char* key :
         {"menu_Example_Name", "menu_Example_Capital", "menu_Example_LargestCity"}) {
        if (auto e = RequireGameData(key, value, line)) return e;
        if (auto e = RequireRegionCode(Trim(value), file, line, 2)) return e;
    }

    if (auto e = numbers("mapClampValues", mapClampValues, 4, 5)) return e;
    if (auto e = numbers("mapMinMaxScale", mapMinMaxScale, 2, 2)) return e;
    if (auto e = position("menu3_MapPos", menu3_MapPos)) return e;
    if (auto e = position("menu7_MapPos", menu7_MapPos)) return e;
    // An optional setting: without its row the value stays unset, which can be told apart from an
    // alpha of 0. The count is tested first because the [] lookup would add an empty row.
    regionFadeAlpha.reset();
    if (gameData.count("regionFadeAlpha")) {
        float alpha = 0;
        value = gameData["regionFadeAlpha"][0];
        line = gameDataIndex_.LineOf("regionFadeAlpha");
        if (!ParseDecimal(value, alpha))
            return Fail(file, line, 2, Quoted(Trim(value)) + " is not a decimal number");
        regionFadeAlpha = alpha;
    }
    if (auto e = flag("showOceanMapQue", showOceanMapQue)) return e;
    if (auto e = flag("showOceanMapAns", showOceanMapAns)) return e;
    if (useThumbnailAsMCexample && !mapThumbnailImage)
        return Fail(file, gameDataIndex_.LineOf("useMapThumbnailAsMCexample"), 2,
                    "the map thumbnail is the example map, but there is no image " + editionPrefix +
                        "_Thumbnail_<name>.png");
    // ReadRegionGroups leaves exampleMap alone in this case, so the thumbnail is set here, after
    // the check that it exists.
    if (useThumbnailAsMCexample) exampleMap = mapThumbnailImage;
    return std::nullopt;
}

// ---- Map templates ----

namespace {

// Searches a node and then its children in order, going down each branch before the next, and
// returns the first node with the name or null. The pointer leads into the parsed JSON and is
// valid only while that document lives and is unchanged.
const nlohmann::json* FindNamed(const nlohmann::json& node, const std::string& name) {
    if (!node.is_object()) return nullptr;
    if (auto it = node.find("name"); it != node.end() && it->is_string() && *it == name)
        return &node;
    if (auto it = node.find("children"); it != node.end() && it->is_array())
        for (const auto& child : *it)
            if (auto found = FindNamed(child, name)) return found;
    return nullptr;
}

// Stands in for the game components a scene file attaches by name, so that the
// content check can load the scene without the game's behaviour registry.
struct CheckedBehaviour : engine::ComponentOf<CheckedBehaviour> {};

void CollectBehaviourNames(const nlohmann::json& value, engine::BehaviourRegistry& registry) {
    if (value.is_object()) {
        if (auto it = value.find("behaviours"); it != value.end() && it->is_array())
            for (const auto& name : *it)
                if (name.is_string() && !registry.Has(name.get<std::string>()))
                    registry.Register<CheckedBehaviour>(name.get<std::string>());
        for (const auto& [key, child] : value.items())
            CollectBehaviourNames(child, registry);
    } else if (value.is_array()) {
        for (const auto& child : value)
            CollectBehaviourNames(child, registry);
    }
}

// Picture names in a template may only name files inside the edition.
ContentStatus CheckPictureNames(const nlohmann::json& value, const std::string& folder,
                                const std::string& file) {
    // Looks at each "picture" field at any depth and stops at the first name that can't be
    // resolved.
    if (value.is_object()) {
        if (auto it = value.find("picture"); it != value.end() && it->is_string()) {
            const std::string& name = it->get_ref<const std::string&>();
            std::string ignored;
            // A name that starts with "shape:" isn't a file, so it isn't resolved. The search is
            // limited to position 0, which makes it a test of the beginning only.
            if (name.rfind("shape:", 0) != 0)
                if (auto e = ResolveAssetPath(folder, name, file, ignored)) return e;
        }
        for (const auto& [key, child] : value.items())
            if (auto e = CheckPictureNames(child, folder, file)) return e;
    } else if (value.is_array()) {
        for (const auto& child : value)
            if (auto e = CheckPictureNames(child, folder, file)) return e;
    }
    return std::nullopt;
}

} // namespace

// Checks the map template and the thumbnail object by loading each as a scene, then compares the
// map's overlays with the regions. It needs the finished regions, so it comes last in
// BuildContent. With a behaviour registration at hand, it also keeps the loaded scenes for
// LoadEdition to hand on.
ContentStatus RegionsGenerator::CheckMapTemplates() {
    const std::string prefix = editionPrefix.empty() ? "<prefix>" : editionPrefix;
    if (mapTemplatePath.empty()) return Fail(prefix + "_Map.json", "missing map template");
    if (mapThumbnailPath.empty()) return Fail(prefix + "_M9.json", "missing map thumbnail object");
    for (const std::string* path : {&mapTemplatePath, &mapThumbnailPath}) {
        std::string file = fs::path(*path).filename().string(), text;
        if (auto e = ReadContentFile(*path, file, text)) return e;
        nlohmann::json json;
        if (auto e = ParseContentJson(text, file, json)) return e;
        // A document that isn't an object is given the end iterator, so one test below covers that
        // case and a missing root.
        auto root = json.is_object() ? json.find("root") : json.end();
        if (root == json.end() || !root->is_object())
            return Fail(file, "the scene has no \"root\" node");
        if (auto e = CheckPictureNames(json, editionDir, file)) return e;
        {
            // The scene must load as the map slots will load it.
            EditionPictureLibrary pictures(*this);
            pictures.check = pictureCheck;
            pictures.logFailures = false; // the check reports it as the error instead
            engine::BehaviourRegistry behaviours;
            if (registerBehaviours_) registerBehaviours_(behaviours);
            CollectBehaviourNames(json, behaviours);
            engine::SceneLoadResult scene =
                engine::BuildScene(json, file, {&pictures, &behaviours});
            // A broken picture is reported before the scene's own errors, because it already comes
            // as a complete content error.
            if (pictures.BrokenPicture()) return pictures.BrokenPicture();
            if (!scene.Ok()) {
                std::string reason = scene.errors[0];
                // Scene errors may begin with the file name, and Fail is given that name
                // separately. "ab_Map.json: bad node" is cut to "bad node" so the name isn't shown
                // twice.
                if (reason.rfind(file + ": ", 0) == 0) reason.erase(0, file.size() + 2);
                return Fail(file, reason);
            }
            if (registerBehaviours_ && scene.scene.root)
                (path == &mapTemplatePath ? mapTemplateScene_ : mapThumbnailScene_) =
                    std::make_unique<engine::Scene>(std::move(scene.scene));
        }
        // Only the full map has overlays to compare with the regions; the thumbnail object is
        // finished here.
        if (path != &mapTemplatePath) continue;

        // The map node is the root's first child; "Regions" holds one overlay per region.
        auto children = root->find("children");
        if (children == root->end() || !children->is_array() || children->empty())
            return Fail(file, "the root has no map node (its first child)");
        const nlohmann::json* regionsNode = FindNamed(*root, "Regions");
        if (!regionsNode) return Fail(file, "no node named \"Regions\"");
        std::set<std::string> covered;
        // If the node has no list of children, nothing is covered and the first region is reported
        // as missing below.
        if (auto overlays = regionsNode->find("children");
            overlays != regionsNode->end() && overlays->is_array())
            for (const auto& overlay : *overlays) {
                auto nameField = overlay.is_object() ? overlay.find("name") : overlay.end();
                std::string name =
                    overlay.is_object() && nameField != overlay.end() && nameField->is_string()
                        ? nameField->get<std::string>()
                        : std::string();
                // The part after the first underscore is the region code: "ab_QC" covers QC. An
                // overlay without a usable name gives an empty text and fails the test on the
                // number of parts.
                auto parts = Split(name, '_');
                if (parts.size() < 2)
                    return Fail(file, "overlay " + Quoted(name) + " is not named PREFIX_CODE");
                if (!regionsDict.count(parts[1]))
                    return Fail(file, "overlay " + Quoted(name) + ": region code " +
                                          Quoted(parts[1]) + " is not in " +
                                          TableFile("RegionNames"));
                covered.insert(parts[1]);
            }
        for (const auto& region : ownedRegions)
            if (!covered.count(region->Code()))
                return Fail(file,
                            "no overlay under \"Regions\" for region " + Quoted(region->Code()));
    }
    return std::nullopt;
}

// ---- Building and start sequence ----

ContentStatus RegionsGenerator::BuildContent(const EditionSource& source) {
    // Runs the steps of the build and stops at the first error. The order is part of the logic:
    // pictures come before the languages that need flags, languages before the texts, regions
    // before the tables that refer to them, and region kinds before the words. Check what a step
    // reads before moving it.
    editionDir = source.editionDir;
    stringsPath_ = source.stringsTablePath;
    pictureCheck = source.pictureCheck;
    registerBehaviours_ = source.registerBehaviours;
    AssetSet assets;
    if (auto e = ScanEditionFolder(source.editionDir, assets)) return e;
    if (auto e = GenerateImageDictionaries(assets)) return e; // step 3
    if (auto e = ReadLanguages()) return e;                   // step 4
    if (auto e = ExtractCSVDataToDictionaries()) return e;    // step 6
    {                                                         // step 7
        // This one setting is read ahead of the others because ReadRegionGroups needs it to decide
        // whether a group picture is required.
        std::string value;
        int line = 0;
        if (auto e = RequireGameData("useMapThumbnailAsMCexample", value, line)) return e;
        useThumbnailAsMCexample = TrueFalseLetterToBool(EndTrim(value));
    }
    InitializeLicences(source.logos);                                       // step 8
    if (auto e = GenerateRegionsDictionary()) return e;                     // step 9
    numOfLevelsStandardRandom = (containsBirds || containsFlowers) ? 4 : 3; // step 10
    if (auto e = GenerateBirds()) return e;                                 // step 11
    if (auto e = GenerateFlowers()) return e;
    if (auto e = SetRegionData()) return e;                // step 12
    if (auto e = SetGameRegionType()) return e;            // step 13
    SetAreLevelsAdditive();                                // step 14
    if (auto e = ReadRegionGroups()) return e;             // steps 15-16
    if (auto e = ReadGameDataValues()) return e;           // 17, 20, 28-30, 36
    if (auto e = GenerateRegionTypes()) return e;          // step 21
    // Comes after SetRegionData has sorted the regions by difficulty and SetAreLevelsAdditive has
    // made its choice.
    AddFinalDifficulty();                                  // step 23
    containsShieldOutlines = !shieldOverlayImages.empty(); // step 27
    containsFlagOutlines = !flagOverlayImages.empty();
    // The question topics the edition offers, in the selectors' order.
    questionTopics = Topics::QuestionTopics(containsBirds && containsFlowers, containsShields);
    return CheckMapTemplates();
}

// A stored choice wins over the device. Otherwise the device's languages are tried in their own
// order, so a device with Italian before French gets Italian even if the edition lists French
// first. English is the answer when nothing matches.
std::string Edition::ChooseStartLanguage(const engine::PreferenceStore* prefs,
                                         const std::vector<std::string>& languages,
                                         const engine::DeviceInfo& device) {
    if (prefs && prefs->HasKey("currentLanguage")) return prefs->GetString("currentLanguage");
    // The first of the device's languages that the edition has.
    std::vector<std::string> wanted = device.systemLanguages;
    // Some devices may give no list, so the single system language takes its place.
    if (wanted.empty()) wanted.push_back(device.systemLanguage);
    for (const auto& w : wanted)
        for (const auto& language : languages)
            if (language == w) return language;
    return "English";
}

// Builds an edition and returns either the content with its scenes or an error, never both. The
// generator exists only during the call; what the game keeps is moved out of it at the end.
EditionLoadResult LoadEdition(const EditionSource& source) {
    EditionLoadResult result;
    try {
        auto content = std::make_unique<RegionsGenerator>();
        if (auto error = content->BuildContent(source)) {
            result.error = std::move(error);
            return result; // the half-built store dies here
        }
        // The scenes leave the generator before the edition is taken from it, so they reach the
        // caller as separate results.
        result.mapTemplate = std::move(content->mapTemplateScene_);
        result.mapThumbnail = std::move(content->mapThumbnailScene_);
        content->registerBehaviours_ = nullptr;
        result.content = std::make_unique<Edition>(content->TakeEdition());
    } catch (const std::exception& e) {
        // Only resource failures can get here (the steps report content faults as values).
        result.content.reset();
        // An exception may come after the scenes were moved into the result, so all parts are
        // cleared before the error is set.
        result.mapTemplate.reset();
        result.mapThumbnail.reset();
        // A failure of this sort has no place in a file, so line and column are 0 and the edition
        // folder stands in for the file name.
        result.error = ContentError{source.editionDir, 0, 0,
                                    std::string("cannot build the edition: ") + e.what()};
    }
    return result;
}

// The content builder: it fills an Edition (Edition.h) from an edition folder, step by
// step, and is thrown away once the edition is built. LoadEdition runs it before the
// game starts and hands back the finished edition, read-only from then on; the menus'
// start sequence then builds the screen parts that depend on it.
#pragma once

#include "engine/Components.h"
#include "engine/SceneFile.h"
#include "engine/Services.h"
#include "game/content/AssetSet.h"
#include "game/content/ContentError.h"
#include "game/content/CsvTables.h"
#include "game/content/Edition.h"
#include "game/content/Records.h"
#include "game/content/Topic.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct EditionLoadResult;

// The three licence logos of the credits list; program assets, handed in by the caller.
struct LicenceLogos {
    engine::PictureRef publicDomain, ccBy, ccBySa;
};

// What the content build reads: the edition folder and the generic strings table.
struct EditionSource {
    std::string editionDir;
    std::string stringsTablePath; // assets/strings/GameStrings.csv in the program
    LicenceLogos logos;
    PictureCheck pictureCheck = PictureCheck::Header;
    // The game's behaviours of the map template and the thumbnail object. With it the
    // build keeps the two scenes it loads to check them, for the game to place (so the
    // files are read and parsed once); names it lacks load as inert components.
    std::function<void(engine::BehaviourRegistry&)> registerBehaviours;
};

// The builder is the edition while it is being built: the data steps write its fields
// (and the regions, which only the builder may write), then LoadEdition moves the
// edition out of it.
class RegionsGenerator : public Edition {
public:
    RegionsGenerator();
    RegionsGenerator(const RegionsGenerator&) = delete;
    RegionsGenerator& operator=(const RegionsGenerator&) = delete;

    // ---- Building (before the game starts) ----
    // Every data step of start-up, in order. On an error the store is incomplete and
    // must be thrown away; LoadEdition below does exactly that.
    ContentStatus BuildContent(const EditionSource& source);

    // ---- Helpers of the build ----
    // Files a licence cell that names no known licence among the doubtful entries.
    void NoteUnknownLicence(const std::string& text, const std::string& file, int line);
    SharedRecord<RegionType> LetterToRegionType(const std::string& letter);
    // Takes a region into the edition as the next in row order: it gets the next number
    // and is found by its code. The builder (and a test's edition made in code) may go
    // on writing it until the edition is handed over.
    Region& AddRegion(std::unique_ptr<Region> region);
    // The writable region of an edition code (the code must be known).
    Region& RegionToBuild(const std::string& code);
    // The edition built so far, moved out; the builder is left empty.
    Edition TakeEdition() { return std::move(static_cast<Edition&>(*this)); }

    // ---- The data steps, in start order (public so tests can run them one by one) ----
    ContentStatus GenerateImageDictionaries(const AssetSet& assets);
    ContentStatus ReadLanguages();
    ContentStatus ExtractCSVDataToDictionaries();
    void InitializeLicences(const LicenceLogos& logos);
    ContentStatus GenerateRegionsDictionary();
    ContentStatus GenerateRegion(const std::string& code, int line);
    ContentStatus GenerateBirds();
    ContentStatus GenerateFlowers();
    ContentStatus SetRegionData();
    ContentStatus SetGameRegionType();
    void SetAreLevelsAdditive();
    ContentStatus ReadRegionGroups();
    ContentStatus ReadGameDataValues();
    ContentStatus GenerateRegionTypes();
    void AddFinalDifficulty();
    ContentStatus CheckMapTemplates();

private:
    struct TableSlot {
        std::string fileName;
        std::string path;
        CsvTable table;
        bool present = false;
    };
    std::map<std::string, TableSlot> tables_; // by table name ("GameData" ...)
    std::string stringsFile_;
    std::string stringsPath_;
    TableIndex gameDataIndex_, stringsIndex_, regionNamesIndex_, birdIndex_, flowerIndex_,
        birdLicenceIndex_, flowerLicenceIndex_, attributionIndex_;
    CityDictionaries cities_;
    std::string shieldWord_; // "seals", "shields" or "arms" of the first shield image

    std::function<void(engine::BehaviourRegistry&)> registerBehaviours_;
    std::unique_ptr<engine::Scene> mapTemplateScene_, mapThumbnailScene_; // see EditionSource
    friend EditionLoadResult LoadEdition(const EditionSource& source);

    std::string TableFile(const std::string& table) const;
    ContentStatus RequireGameData(const std::string& key, std::string& value, int& line) const;
    ContentStatus RequireRegionCode(const std::string& code, const std::string& file, int line,
                                    int column) const;
    ContentStatus GenerateOfficialAttributes(bool flowers);
    ContentStatus ExampleCodes(const std::string& key, bool birds, bool flowers,
                               std::vector<const Region*>& regions);
};

// A built edition, or the one line that says why the edition cannot be built.
struct EditionLoadResult {
    std::unique_ptr<const Edition> content;
    std::optional<ContentError> error;
    // The map template and the thumbnail object as loaded by the check, when the source
    // named the game's behaviours; the game places them instead of loading them again.
    std::unique_ptr<engine::Scene> mapTemplate, mapThumbnail;
    bool ok() const { return content != nullptr; }
};

EditionLoadResult LoadEdition(const EditionSource& source);

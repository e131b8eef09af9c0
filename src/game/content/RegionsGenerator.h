// The content builder and the content store it leaves behind: every region, the
// levels and groups, the vocabulary objects, the tables and the edition flags.
// LoadEdition builds the whole store from an edition folder before the game starts;
// the menus' start sequence then hands the data to the game. It holds no interface
// node and no pointer into the game; read-only after start-up except the regions'
// bookkeeping fields.
#pragma once

#include "engine/Components.h"
#include "engine/SceneFile.h"
#include "engine/Services.h"
#include "game/content/AssetSet.h"
#include "game/content/ContentError.h"
#include "game/content/CsvTables.h"
#include "game/content/GameContent.h"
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

// How far the build looks into the edition's pictures: the game reads their headers
// (their pixels are decoded when they are first shown); the edition check decodes each
// one too, one at a time, to find a broken file before a player does.
enum class PictureCheck { Header, Decode };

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

class RegionsGenerator {
public:
    RegionsGenerator();
    RegionsGenerator(const RegionsGenerator&) = delete;
    RegionsGenerator& operator=(const RegionsGenerator&) = delete;

    // ---- Building (before the game starts) ----
    // Every data step of start-up, in order. On an error the store is incomplete and
    // must be thrown away; LoadEdition below does exactly that.
    ContentStatus BuildContent(const EditionSource& source);

    // The start language: the stored "currentLanguage", else the device language when
    // the edition has it, else "English".
    static std::string ChooseStartLanguage(const engine::PreferenceStore* prefs,
                                           const std::vector<std::string>& languages,
                                           const engine::DeviceInfo& device);

    // ---- Readers and helpers offered to other parts ----
    std::shared_ptr<const Licence> StringToLicence(const std::string& text) const;
    // Files a licence cell that names no known licence among the doubtful entries.
    void NoteUnknownLicence(const std::string& text, const std::string& file, int line);
    std::shared_ptr<RegionType> LetterToRegionType(const std::string& letter);
    // What the edition does that the game accepts but is most likely a slip (a region
    // kind not among the letter codes, a licence the credits cannot name): logged at
    // start-up, refused by the edition check.
    std::vector<ContentError> doubtful;

    // ---- Vocabulary lookups, in the language at languageIndex (the game's current
    // language is GameContent's; it offers these in that language) ----
    std::string GetLocalizedQuestionType(const std::string& topicName, const RegionType& regionType,
                                         int languageIndex) const;
    std::string GetProgressBarTitleString(const std::string& questionTopicName,
                                          const std::string& answerTopicName,
                                          const RegionType& regionType, int languageIndex) const;
    std::string GetRegionalTopicString(const TopicRef& topic, const RegionType& regionType,
                                       int languageIndex) const;
    std::string GetLocalizedRegionalString(int languageIndex) const;
    // Entry languageIndex of a list, or the empty text when the list is absent.
    static std::string TextOf(const Texts& list, int languageIndex);

    // ---- The content store ----

    // Records owned here, in RegionNames row order; everything else points into them.
    std::vector<std::unique_ptr<Region>> ownedRegions;

    std::map<std::string, Region*> regionsDict;
    Texts languages; // the RegionNames header; the controller gets a copy at start
    std::map<std::string, std::string> languageNames;
    TextTable gameStrings;
    TextTable gameData;
    TextTable regionNames;
    TextTable capitalNames, largestCityNames, capitalRedHerringNames, largestCityRedHerringNames;
    TextTable birdNames, birdAttributions, flowerNames, flowerAttributions, attributions;
    std::vector<std::vector<Region*>> regionsByDifficulty;
    bool areLevelsAdditive = false;
    int numOfLevelsStandard = 0;
    int numOfLevelsStandardRandom = 3;
    std::vector<std::vector<Region*>> regionGroups;
    std::vector<std::string> regionGroupKeys; // group keys in row order
    std::map<std::string, Texts> regionGroupNames;
    std::vector<engine::Vec2> regionGroupZoomOutPositions;
    std::vector<float> regionGroupZoomOutScales;
    int numOfPagesMenuThree = 0;
    bool isMenuThreeScrollable = false;

    std::shared_ptr<RegionType> gameRegionType;
    std::shared_ptr<RegionType> state, germanState, provinceTerritory, territory, province, canton,
        autonomousCommunity, country, countryPart;

    bool containsBirds = false, containsFlowers = false, containsAttributions = false;
    bool containsShields = false; // at least one shield image; false switches the topic off
    bool containsStates = false, containsGermanStates = false, containsCantons = false,
         containsProvinces = false, containsTerritories = false,
         containsAutonomousCommunities = false, containsCountries = false;
    bool containsFlagOutlines = false, containsShieldOutlines = false;
    bool isSeals = false, isCoatOfArms = false;
    bool isPostalAbbreviations = false;
    bool useThumbnailAsMCexample = false;

    // The asset set, classified: key -> picture.
    std::map<std::string, engine::PictureRef> flagImages, flagOverlayImages, shieldImages,
        shieldOverlayImages, birdImages, flowerImages, outlineImages, regionGroupImages,
        languageFlagImages;
    // Every image by asset name; a picture holds its name and size, its pixels are
    // decoded on first use (engine::PictureCache).
    std::map<std::string, engine::PictureRef> picturesByName;
    engine::PictureRef nameSymbol;        // the "Symbol" image (the controller's name symbol)
    engine::PictureRef mapThumbnailImage; // the "Thumbnail" image
    // The inline symbol sheet of the name symbol (the controller's nameSymbolAsset).
    std::shared_ptr<const engine::SymbolSheet> nameSymbolAsset;
    std::string mapTemplatePath;  // prefix_Map.json, loaded by the map slots
    std::string mapThumbnailPath; // prefix_M9.json, placed on menu 9
    std::string editionPrefix;    // the first name part of the edition's tables
    std::string editionDir;
    PictureCheck pictureCheck = PictureCheck::Header; // of the build that made the store

    // Licences in credits-list order (Public Domain, CC BY 1.0 ... CC BY-SA 4.0), and
    // every attribute with a photo credit in the order start-up added them.
    std::vector<std::shared_ptr<const Licence>> licences;
    std::vector<std::shared_ptr<RegionAttribute>> regionAttributesWithAttributions;

    // The example pictures and code of the topic selectors, from GameData and the first
    // group (the selectors show them; empty when the edition lacks the topic).
    engine::PictureRef exampleMap, exampleFlag1, exampleFlag2, exampleShield1, exampleShield2,
        exampleBird1, exampleBird2, exampleFlower1, exampleFlower2;
    std::string exampleAbbreviation;

    // Edition settings read from GameData for the controller (handed over at start).
    std::vector<std::string> silhouetteImageKeys;
    std::vector<float> mapClampValues, mapMinMaxScale;
    engine::Vec3 menu3_MapPos, menu7_MapPos;
    std::optional<float> regionFadeAlpha;
    bool showOceanMapQue = true, showOceanMapAns = true;

    std::vector<TopicRef> questionTopics; // in the selectors' order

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
                               std::vector<Region*>& regions);
};

// A built store, or the one line that says why the edition cannot be built.
struct EditionLoadResult {
    std::unique_ptr<RegionsGenerator> content;
    std::optional<ContentError> error;
    // The map template and the thumbnail object as loaded by the check, when the source
    // named the game's behaviours; the game places them instead of loading them again.
    std::unique_ptr<engine::Scene> mapTemplate, mapThumbnail;
    bool ok() const { return content != nullptr; }
};

EditionLoadResult LoadEdition(const EditionSource& source);

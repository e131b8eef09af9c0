// The edition: what the content builder leaves behind for the rest of the game (every
// region, the levels and groups, the vocabulary, the tables, the pictures and the
// edition's flags and settings). Built once by LoadEdition and handed to every part as
// `const Edition&`: its regions are reached as `const Region*`, so a part that tries to
// write the edition does not build. What play changes lives in the play state
// (PlayState.h). It holds no interface node and no pointer into the game.
#pragma once

#include "engine/Components.h"
#include "engine/Math.h"
#include "engine/Picture.h"
#include "engine/Services.h"
#include "game/content/ContentError.h"
#include "game/content/CsvTables.h"
#include "game/content/Records.h"
#include "game/content/Topic.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// How far the build looks into the edition's pictures: the game reads their headers
// (their pixels are decoded when they are first shown); the edition check decodes each
// one too, one at a time, to find a broken file before a player does.
enum class PictureCheck { Header, Decode };

class Edition {
public:
    Edition() = default;
    Edition(const Edition&) = delete;
    Edition& operator=(const Edition&) = delete;
    Edition(Edition&&) = default;
    Edition& operator=(Edition&&) = default;

    // The start language: the stored "currentLanguage", else the device language when
    // the edition has it, else "English".
    static std::string ChooseStartLanguage(const engine::PreferenceStore* prefs,
                                           const std::vector<std::string>& languages,
                                           const engine::DeviceInfo& device);
    std::shared_ptr<const Licence> StringToLicence(const std::string& text) const;
    // What the edition does that the game accepts but is most likely a slip (a region
    // kind not among the letter codes, a licence the credits cannot name): logged at
    // start-up, refused by the edition check.
    std::vector<ContentError> doubtful;

    // ---- Vocabulary lookups, in the language at languageIndex (the language shown is
    // the play state's; it offers these in that language) ----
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
    // A count and its word ("1 question", "0 question" in French, "25 Fragen"): `one` is
    // the word for a count the language says in the singular, `other` for every other.
    std::string CountText(long long count, const Texts& one, const Texts& other,
                          int languageIndex) const;
    // The same with the count words of the generic strings table under those keys.
    std::string CountText(long long count, const std::string& oneKey, const std::string& otherKey,
                          int languageIndex) const;
    // Whether the language at languageIndex says `count` in the singular: French for 0
    // and 1, the others for 1 only.
    bool TakesSingular(long long count, int languageIndex) const;

    // ---- The content store ----

    // Every region, in RegionNames row order (region number n is regions[n - 1]).
    std::vector<const Region*> regions;
    std::map<std::string, const Region*> regionsDict;
    Texts languages; // the RegionNames header
    std::map<std::string, std::string> languageNames;
    TextTable gameStrings;
    TextTable gameData;
    TextTable regionNames;
    TextTable capitalNames, largestCityNames, capitalRedHerringNames, largestCityRedHerringNames;
    TextTable birdNames, birdAttributions, flowerNames, flowerAttributions, attributions;
    std::vector<std::vector<const Region*>> regionsByDifficulty;
    bool areLevelsAdditive = false;
    int numOfLevelsStandard = 0;
    int numOfLevelsStandardRandom = 3;
    std::vector<std::vector<const Region*>> regionGroups;
    std::vector<std::string> regionGroupKeys; // group keys in row order
    std::map<std::string, Texts> regionGroupNames;
    std::vector<engine::Vec2> regionGroupZoomOutPositions;
    std::vector<float> regionGroupZoomOutScales;
    int numOfPagesMenuThree = 0;
    bool isMenuThreeScrollable = false;

    SharedRecord<RegionType> gameRegionType;
    SharedRecord<RegionType> state, germanState, provinceTerritory, territory, province, canton,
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
    std::vector<SharedRecord<RegionAttribute>> regionAttributesWithAttributions;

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

protected:
    // The records behind `regions`, writable by the builder only.
    std::vector<std::unique_ptr<Region>> ownedRegions;
};

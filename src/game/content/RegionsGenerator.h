// The content builder and the content store it leaves behind: every region, the
// levels and groups, the vocabulary objects, the tables and the edition flags.
// Filled once at start-up; read-only afterwards except the regions' bookkeeping.
#pragma once

#include "game/content/Records.h"
#include "game/quiz/Topic.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class GameController;
class UpdateOutlineThickness;
class PinchZoom;

using TextTable = std::map<std::string, Texts>; // key -> texts per language (or cells)

class RegionsGenerator {
public:
    // Records owned here; everything else points into them.
    std::vector<std::unique_ptr<Region>> ownedRegions;

    std::map<std::string, Region*> regionsDict;
    std::map<std::string, std::string> languageNames{
        {"English", "English"}, {"French", "Français"},      {"German", "Deutsch"},
        {"Spanish", "Español"}, {"Portuguese", "Português"}, {"Italian", "Italiano"}};
    TextTable gameStrings;
    TextTable gameData;
    std::vector<std::vector<Region*>> regionsByDifficulty;
    bool areLevelsAdditive = false;
    int numOfLevelsStandard = 0;
    int numOfLevelsStandardRandom = 3;
    std::vector<std::vector<Region*>> regionGroups;
    std::vector<std::string> regionGroupKeys; // group keys in row order
    std::map<std::string, Texts> regionGroupNames;
    std::vector<engine::Vec2> regionGroupZoomOutPositions;
    std::vector<float> regionGroupZoomOutScales;
    std::map<std::string, engine::Node*> regionGroupPages;
    std::vector<engine::Node*> m3_RegionScoreObjects;
    int numOfPagesMenuThree = 0;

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

    std::vector<TopicRef> questionTopics;
    Texts questionTypeStrings;
    std::vector<engine::Node*> questionTypeOptions;

    std::vector<UpdateOutlineThickness*> outlineThicknessControllers;
    PinchZoom* locationsQuizPinchZoom = nullptr;

    float mapScaleMenuThree = 0.85f;
    float mapScaleMenuSeven = 0.875f;
    float mapScaleLocationsQuiz = 1.65f;
    float mapScaleMCQuizQuestions = 0.925f;
    float mapScaleMCQuizAnswers = 0.675f;
};

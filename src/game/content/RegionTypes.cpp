// The region-type vocabulary: which generic strings fill the lists of each kind of
// region, and the lookups that compose those words into topic labels.
#include "game/content/RegionsGenerator.h"

namespace {

// One row of a word table: the list of a RegionType to fill and the gameStrings key that supplies
// its texts. GenerateRegionTypes writes these rows in braces, one table for each kind of region,
// and its fill helper applies them.
struct Entry {
    // This is a pointer to member, so a row names a field without naming an object. It yields a
    // list only when joined with a RegionType, as in type.*e.list.
    Texts RegionType::*list;
    const char* key; // null: the list stays absent
};

} // namespace

// Fills the shared RegionType records in place, so regions that already point at a record see its
// words as well. It needs the flags set by GenerateImageDictionaries, SetRegionData and
// ReadGameDataValues, and must therefore run after all three. The first missing key ends the work
// and is returned as the error.
ContentStatus RegionsGenerator::GenerateRegionTypes() {
    const bool seals = isSeals, arms = isCoatOfArms, postal = isPostalAbbreviations;
    // Without any shield image there is no shield topic, so no shield label is needed.
    auto shield = [&](const char* key) { return containsShields ? key : nullptr; };
    // Copies the listed texts into one record. An empty result means success. Rows before a
    // missing key have already been written by then, which does no harm because BuildContent gives
    // up on any error.
    auto fill = [&](RegionType& type, bool present, const char* kindName,
                    std::initializer_list<Entry> entries) -> ContentStatus {
        // A kind the edition doesn't have is skipped before any lookup, so the strings table need
        // not hold its words.
        if (!present) return std::nullopt;
        for (const Entry& e : entries) {
            if (!e.key) continue;
            // The lookup uses find because operator[] would insert an empty list for an unknown
            // key and turn a missing word into a blank label.
            auto it = gameStrings.find(e.key);
            if (it == gameStrings.end())
                return Fail(stringsFile_, std::string("missing key \"") + e.key +
                                              "\" (needed by the edition's " + kindName + ")");
            type.*e.list = it->second;
        }
        return std::nullopt;
    };
    using RT = RegionType;

    // Seals are tested before arms, so an edition with both kinds of picture uses "stateSeal".
    // With neither, the row has a null key and states get no shield label, even if plain shield
    // pictures exist.
    if (auto e = fill(
            *state, containsStates, "states",
            {{&RT::regionSingular, "state"},
             {&RT::regionPlural, "states"},
             {&RT::regionCountSingular, "countState"},
             {&RT::allRegionsStrings, "allStates"},
             {&RT::nameStrings, "stateName"},
             {&RT::mapStrings, "stateMap"},
             {&RT::flagStrings, "stateFlag"},
             {&RT::birdStrings, "stateBird"},
             {&RT::flowerStrings, "stateFlower"},
             {&RT::shieldStrings, shield(seals  ? "stateSeal"
                                         : arms ? "stateCoatOfArms"
                                                : nullptr)},
             {&RT::abbreviationStrings, postal ? "statePostalAbbreviation" : "stateAbbreviation"},
             {&RT::ofTheNamePlural, "ofTheStates"},
             {&RT::selectRegionsString, "selectStates"}}))
        return e;
    // Here seals leave the label absent, arms give "deStateCoatOfArms", and plain shields give
    // "deStateShield". Postal abbreviations have no German word, so that list stays absent as
    // well.
    if (auto e = fill(*germanState, containsGermanStates, "German states",
                      {{&RT::regionSingular, "deState"},
                       {&RT::nameStrings, "deStateName"},
                       {&RT::mapStrings, "deStateMap"},
                       {&RT::flagStrings, "deStateFlag"},
                       {&RT::shieldStrings, shield(seals  ? nullptr
                                                   : arms ? "deStateCoatOfArms"
                                                          : "deStateShield")},
                       {&RT::abbreviationStrings, postal ? nullptr : "deStateAbbreviation"},
                       {&RT::ofTheNamePlural, "ofTheDEStates"},
                       {&RT::selectRegionsString, "selectDEStates"}}))
        return e;
    // Cantons have a shield word for arms only; seals or plain shields leave the list absent.
    if (auto e = fill(*canton, containsCantons, "cantons",
                      {{&RT::regionSingular, "canton"},
                       {&RT::nameStrings, "cantonName"},
                       {&RT::mapStrings, "cantonMap"},
                       {&RT::flagStrings, "cantonFlag"},
                       {&RT::shieldStrings, shield(!seals && arms ? "cantonCoatOfArms" : nullptr)},
                       {&RT::abbreviationStrings, postal ? nullptr : "cantonAbbreviation"},
                       {&RT::ofTheNamePlural, "ofTheCantons"},
                       {&RT::selectRegionsString, "selectCantons"}}))
        return e;
    // This combined record needs both flags. LetterToRegionType hands it to no region; it serves
    // as the edition's main kind through SetGameRegionType. It has no nameStrings row, so a name
    // label asked of it comes out empty.
    if (auto e = fill(*provinceTerritory, containsProvinces && containsTerritories,
                      "provinces and territories",
                      {{&RT::regionSingular, "provincialTerritorial"},
                       {&RT::mapStrings, "map"},
                       {&RT::flagStrings, "flag"},
                       {&RT::birdStrings, "bird"},
                       {&RT::flowerStrings, "flower"},
                       {&RT::shieldStrings, shield(!seals && !arms ? "shield" : nullptr)},
                       {&RT::abbreviationStrings, postal ? "postalAbbreviation" : "abbreviation"},
                       {&RT::ofTheNamePlural, "ofTheProvincesAndTerritories"},
                       {&RT::selectRegionsString, "selectProvincesAndTerritories"},
                       {&RT::nameFemFrench, "provincialTerritorialFrenchFem"}}))
        return e;
    // Filled even when the combined record is filled too, because each territory keeps pointing at
    // its own kind.
    if (auto e = fill(*territory, containsTerritories, "territories",
                      {{&RT::regionSingular, "territory"},
                       {&RT::nameStrings, "territoryName"},
                       {&RT::mapStrings, "territoryMap"},
                       {&RT::flagStrings, "territoryFlag"},
                       {&RT::birdStrings, "bird"},
                       {&RT::flowerStrings, "flower"},
                       {&RT::shieldStrings, shield(!seals && !arms ? "territoryShield" : nullptr)},
                       {&RT::abbreviationStrings, postal ? "postalAbbreviation" : "abbreviation"},
                       {&RT::ofTheNamePlural, "ofTheTerritories"}}))
        return e;
    // Provinces and territories take a shield label only for plain shields, the reverse of cantons
    // and countries, which take one only for arms.
    if (auto e = fill(*province, containsProvinces, "provinces",
                      {{&RT::regionSingular, "province"},
                       {&RT::nameStrings, "provinceName"},
                       {&RT::mapStrings, "provinceMap"},
                       {&RT::flagStrings, "provinceFlag"},
                       {&RT::birdStrings, "bird"},
                       {&RT::flowerStrings, "flower"},
                       {&RT::shieldStrings, shield(!seals && !arms ? "provinceShield" : nullptr)},
                       {&RT::abbreviationStrings, postal ? "postalAbbreviation" : "abbreviation"},
                       {&RT::ofTheNamePlural, "ofTheProvinces"}}))
        return e;
    if (auto e = fill(*country, containsCountries, "countries",
                      {{&RT::regionSingular, "country"},
                       {&RT::regionPlural, "countries"},
                       {&RT::regionCountSingular, "countCountry"},
                       {&RT::allRegionsStrings, "allCountries"},
                       {&RT::nameStrings, "countryName"},
                       {&RT::mapStrings, "countryMap"},
                       {&RT::flagStrings, "countryFlag"},
                       {&RT::shieldStrings, shield(!seals && arms ? "coatOfArms" : nullptr)},
                       {&RT::abbreviationStrings, postal ? nullptr : "countryAbbreviation"},
                       {&RT::ofTheNamePlural, "ofTheCountries"},
                       {&RT::selectRegionsString, "selectCountries"}}))
        return e;
    // The letter Cp raises no flag of its own, so this record follows containsCountries.
    // SetGameRegionType never picks it as the main kind, and it has no rows for the two lists that
    // the countries table fills last.
    if (auto e = fill(*countryPart, containsCountries, "country parts",
                      {{&RT::regionSingular, "country"},
                       {&RT::regionPlural, "countries"},
                       {&RT::regionCountSingular, "countCountry"},
                       {&RT::allRegionsStrings, "allCountries"},
                       {&RT::nameStrings, "name"},
                       {&RT::mapStrings, "map"},
                       {&RT::flagStrings, "flag"},
                       {&RT::shieldStrings, shield(!seals && arms ? "coatOfArms" : nullptr)},
                       {&RT::abbreviationStrings, postal ? nullptr : "abbreviation"}}))
        return e;
    if (auto e = fill(*autonomousCommunity, containsAutonomousCommunities, "autonomous communities",
                      {{&RT::regionSingular, "autonomousCommunity"},
                       {&RT::nameStrings, "name"},
                       {&RT::mapStrings, "map"},
                       {&RT::flagStrings, "flag"},
                       {&RT::shieldStrings, shield(!seals && arms ? "coatOfArms" : nullptr)},
                       {&RT::abbreviationStrings, postal ? nullptr : "abbreviation"},
                       {&RT::ofTheNamePlural, "ofTheAutonomousCommunities"},
                       {&RT::selectRegionsString, "selectAutonomousCommunities"}}))
        return e;
    return std::nullopt;
}

// Gives the text for one language, or an empty string when the index is negative or past the end.
// With two texts, index 1 gives the second, while 2 and -1 give "". Callers can therefore pass
// absent lists without a check.
std::string Edition::TextOf(const Texts& list, int i) {
    return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)]
                                                          : std::string();
}

// Decides by the language at index i. An index outside the list gives an empty language name,
// which falls through to the rule that only 1 is singular.
bool Edition::TakesSingular(long long count, int i) const {
    const std::string language = i >= 0 && static_cast<size_t>(i) < languages.size()
                                     ? languages[static_cast<size_t>(i)]
                                     : "";
    // French counts nothing and one alike ("0 question"); European Portuguese, like
    // English, German, Spanish and Italian, only one.
    if (language == "French") return count == 0 || count == 1;
    // Negative counts take the plural here, as they do in the French branch.
    return count == 1;
}

// Joins the number, a space and the word form chosen by TakesSingular. A count of 0 takes the
// first list in French and the second in English. If the chosen list has no text for i, the result
// is the number followed by the space.
std::string Edition::CountText(long long count, const Texts& one, const Texts& other, int i) const {
    return std::to_string(count) + ' ' + TextOf(TakesSingular(count, i) ? one : other, i);
}

// Looks up both word lists by key and passes them to the overload above. An unknown key isn't an
// error: it stands for an empty list, so only the number and the space remain.
std::string Edition::CountText(long long count, const std::string& oneKey,
                               const std::string& otherKey, int i) const {
    // A named empty list lets both arms of each conditional below refer to an existing object, so
    // a list that is found is passed on by reference and not copied.
    static const Texts none;
    auto one = gameStrings.find(oneKey), other = gameStrings.find(otherKey);
    return CountText(count, one == gameStrings.end() ? none : one->second,
                     other == gameStrings.end() ? none : other->second, i);
}

// Turns a topic's name into its label. Topics whose wording depends on the kind of region read the
// RegionType; the capital, largest city, bird and flower read one generic string shared by all
// kinds. An unknown topic gives an empty string.
std::string Edition::GetLocalizedQuestionType(const std::string& topicName,
                                              const RegionType& regionType,
                                              int languageIndex) const {
    auto text = [languageIndex](const Texts& list) { return TextOf(list, languageIndex); };
    // A missing key gives an empty label here and no failure, since a const lookup has no way to
    // report an error.
    auto generic = [&](const char* key) {
        auto it = gameStrings.find(key);
        return it == gameStrings.end() ? std::string() : text(it->second);
    };
    if (topicName == "name") return text(regionType.nameStrings);
    if (topicName == "mapImg") return text(regionType.mapStrings);
    if (topicName == "flagImg") return text(regionType.flagStrings);
    if (topicName == "shieldImg") return text(regionType.shieldStrings);
    if (topicName == "twoLetterCode") return text(regionType.abbreviationStrings);
    if (topicName == "capitalName") return generic("capital");
    if (topicName == "largestCityName") return generic("largestCity");
    if (topicName == "birdImg") return generic("bird");
    if (topicName == "flowerImg") return generic("flower");
    return std::string();
}

// Puts two spaces on each side of the sprite tag. The question label is trimmed first, so stray
// spaces at its end don't widen the gap: "Flag " and "Capital" give "Flag  <sprite=0>  Capital".
// The answer label is used as it stands.
std::string Edition::GetProgressBarTitleString(const std::string& questionTopicName,
                                               const std::string& answerTopicName,
                                               const RegionType& regionType,
                                               int languageIndex) const {
    return Trim(GetLocalizedQuestionType(questionTopicName, regionType, languageIndex)) +
           "  <sprite=0>  " + GetLocalizedQuestionType(answerTopicName, regionType, languageIndex);
}

// Covers the four picture topics and gives an empty string for the rest. Birds and flowers use the
// words of the region's kind here, such as those under "stateBird", whereas
// GetLocalizedQuestionType uses the generic ones.
std::string Edition::GetRegionalTopicString(const TopicRef& topic, const RegionType& regionType,
                                            int languageIndex) const {
    if (topic == Topics::shieldImg) return TextOf(regionType.shieldStrings, languageIndex);
    if (topic == Topics::flagImg) return TextOf(regionType.flagStrings, languageIndex);
    if (topic == Topics::birdImg) return TextOf(regionType.birdStrings, languageIndex);
    if (topic == Topics::flowerImg) return TextOf(regionType.flowerStrings, languageIndex);
    return std::string();
}

// English takes the singular word of the main kind, and other languages take the "of the" plural
// form. The result is empty until SetGameRegionType has chosen a main kind.
std::string Edition::GetLocalizedRegionalString(int i) const {
    if (!gameRegionType) return std::string();
    bool english = i >= 0 && static_cast<size_t>(i) < languages.size() &&
                   languages[static_cast<size_t>(i)] == "English";
    return TextOf(english ? gameRegionType->regionSingular : gameRegionType->ofTheNamePlural, i);
}

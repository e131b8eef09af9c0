// The content build of the fixture editions: regions, birds and flowers, kinds,
// levels, groups, edition settings, the vocabulary lookups and the start sequence.
#include "ContentTestUtil.h"

#include "engine/Preferences.h"
#include "game/content/EditionCheck.h"
#include "game/content/EditionPictures.h"
#include "game/content/PlayState.h"

#include <sstream>

namespace {

using namespace contenttest;

// Flattens region pointers to their codes in list order, so a failed expectation prints readable
// text and checks order as well as membership. The pointers are dereferenced unchecked, so the
// list must hold no null.
std::vector<std::string> Codes(const std::vector<const Region*>& regions) {
    std::vector<std::string> codes;
    for (const Region* r : regions)
        codes.push_back(r->Code());
    return codes;
}
using Strings = std::vector<std::string>;

// Loads the fixture once and only reads it. Fatal ASSERT checks stand where a later line
// dereferences or indexes the value; the rest are EXPECT, so one run reports as many mismatches as
// possible.
TEST(ContentBuild, StatesWithSealsBirdsAndFlowers) {
    auto c = LoadOk(Fixture("states"));
    // LoadOk records the load error but still returns the result's content, so this stops the test
    // before a null pointer is dereferenced.
    ASSERT_TRUE(c);
    EXPECT_EQ(c->languages,
              (Texts{"English", "French", "German", "Spanish", "Portuguese", "Italian"}));
    ASSERT_EQ(c->regions.size(), 6u);
    // The edition is const, so `at` is used instead of the subscript operator, which could insert.
    // A missing code throws and fails the test.
    const Region& aa = *c->regionsDict.at("AA");
    // Name lists follow the order of `languages`: index 0 is English, 1 French and 2 German, hence
    // "Région AA" here.
    EXPECT_EQ(aa.regionNames[1], "Région AA");
    EXPECT_EQ(aa.capital->names[0], "AA C en");
    // The two cities serve as each other's wrong answer: "AA L en" for the capital and, on the
    // next line, the capital's own name for the largest city.
    EXPECT_EQ(aa.capital->redHerrings[0], "AA L en");
    EXPECT_EQ(aa.largestCity->redHerrings[0], "AA C en");
    // The code label has a single entry rather than one per language; comparing the whole list
    // proves that.
    EXPECT_EQ(aa.twoLetterCode->names, Texts{"AA"});
    EXPECT_EQ(aa.twoLetterCode->redHerrings, Texts{"QA"});
    EXPECT_EQ(aa.flag->image->name, "fx_flags_AA");
    EXPECT_EQ(aa.flag->overlay->name, "fx_flags_overlay_AA");
    EXPECT_EQ(aa.shield->image->name, "fx_seals_AA");
    EXPECT_EQ(aa.shield->overlay->name, "fx_seals_overlay_AA");
    // The map attribute exists as an object even when it has neither names nor a picture, so it
    // can be dereferenced before its fields are tested.
    EXPECT_EQ(aa.map->names, Texts{});
    EXPECT_FALSE(aa.map->image);
    // Both outcomes are checked, on AC and on AA, so a flag stuck at one value would fail.
    EXPECT_TRUE(c->regionsDict.at("AC")->isSmall);
    EXPECT_FALSE(aa.isSmall);
    const Region& ab = *c->regionsDict.at("AB");
    // Scale and position come as fractions and negatives here, which covers sign and decimal
    // point; z is expected to be 0.
    EXPECT_FLOAT_EQ(ab.zoomMapScale, 1.5f);
    EXPECT_FLOAT_EQ(ab.zoomMapPos.x, -10);
    EXPECT_FLOAT_EQ(ab.zoomMapPos.y, 1.5f);
    EXPECT_FLOAT_EQ(ab.zoomMapPos.z, 0);

    EXPECT_TRUE(c->containsBirds && c->containsFlowers && c->containsAttributions);
    // The seal and coat-of-arms flags decide which wording the shield labels take, so exactly one
    // of them must be set for this edition.
    EXPECT_TRUE(c->containsShields && c->isSeals && !c->isCoatOfArms);
    EXPECT_TRUE(c->containsFlagOutlines && c->containsShieldOutlines);
    // Counted apart from `numOfLevelsStandard`: 4 is expected here with birds and flowers and in
    // the birds-only cantons, but 3 in the countries fixture, which has neither.
    EXPECT_EQ(c->numOfLevelsStandardRandom, 4);

    // One bird record is shared by every region that has that bird.
    EXPECT_EQ(aa.officialBird, ab.officialBird);
    EXPECT_EQ(aa.officialBird->names[2], "Bird1 de");
    EXPECT_EQ(aa.officialBird->image->name, "fx_birds_Bird1");
    EXPECT_EQ(aa.officialBird->attribution->author, "Test Photographer");
    EXPECT_EQ(aa.officialBird->attribution->licence->name, "CC BY-SA 4.0");
    EXPECT_EQ(aa.officialBird->attribution->licence->url,
              "https://creativecommons.org/licenses/by-sa/4.0/");
    const Region& ad = *c->regionsDict.at("AD");
    // A region without a bird still gets a record, with no names and no picture, so readers test
    // the fields and not the record itself.
    EXPECT_TRUE(ad.officialBird->names.empty());
    EXPECT_FALSE(ad.officialBird->image);
    // Compares pointers: flowers are shared between regions in the same way as birds.
    EXPECT_EQ(ad.officialFlower, ab.officialFlower);
    EXPECT_FALSE(aa.officialFlower->image);

    // Credits in start order: per region shield then flag, then birds, then flowers.
    Strings credits;
    // The list holds attributes that carry an attribution, which is why it is dereferenced without
    // a test. The authors alone are enough to show the order.
    for (const auto& a : c->regionAttributesWithAttributions)
        credits.push_back(a->attribution->author);
    // "Test Photographer" appears once although AA and AB both have that bird: a shared record is
    // credited a single time.
    EXPECT_EQ(credits, (Strings{"Seal Maker", "Flag Maker", "Second Maker", "Test Photographer",
                                "Other Photographer", "Flower Photographer"}));
    EXPECT_EQ(aa.shield->attribution->licence->name,
              "Public Domain"); // "CC-BY 3.0" is no licence text
    EXPECT_EQ(aa.shield->attribution->licence->url, "");
    EXPECT_EQ(aa.flag->attribution->licence->name, "CC BY 3.0");
    EXPECT_EQ(aa.shield->attribution->title, "");
    // A picture without a credit leaves the attribution unset, not an empty record, so it must be
    // tested before use.
    EXPECT_FALSE(c->regionsDict.at("AC")->flag->attribution);

    // Difficulties 0, 1 and 3 with none at 2: four levels, the third empty; AF (-1) in none.
    ASSERT_EQ(c->regionsByDifficulty.size(), 4u);
    // The index is the difficulty, and inside a level the codes are expected in the order shown,
    // since the vectors are compared element by element.
    EXPECT_EQ(Codes(c->regionsByDifficulty[0]), (Strings{"AA", "AC"}));
    EXPECT_EQ(Codes(c->regionsByDifficulty[1]), (Strings{"AB", "AE"}));
    EXPECT_TRUE(c->regionsByDifficulty[2].empty());
    EXPECT_EQ(Codes(c->regionsByDifficulty[3]), (Strings{"AD"}));
    // Additive levels are still stored apart: level 1 lists AB and AE, without AA and AC from
    // level 0. Whoever plays a level has to join the lower ones.
    EXPECT_TRUE(c->areLevelsAdditive);
    // The empty third level counts too, so this equals the size of `regionsByDifficulty`.
    EXPECT_EQ(c->numOfLevelsStandard, 4);
    EXPECT_EQ(c->regionsDict.at("AF")->difficulty, -1);

    // An overview page and two groups, each in the order its row names the codes.
    ASSERT_EQ(c->regionGroups.size(), 3u);
    // Group data is held in parallel lists: index 1 is North in the keys, the groups and the
    // zoom-out positions, and index 2 is South. The names, by contrast, are looked up by key.
    EXPECT_EQ(c->regionGroupKeys, (Strings{"All", "North", "South"}));
    EXPECT_EQ(Codes(c->regionGroups[1]), (Strings{"AB", "AA", "AC"}));
    EXPECT_EQ(c->regionGroupNames.at("North")[1], "North fr");
    EXPECT_FLOAT_EQ(c->regionGroupZoomOutPositions[1].x, 10);
    EXPECT_FLOAT_EQ(c->regionGroupZoomOutPositions[1].y, -5.25f);
    EXPECT_FLOAT_EQ(c->regionGroupZoomOutScales[2], 0.8f);
    EXPECT_TRUE(c->isMenuThreeScrollable);
    // One page per group. With its single group, the cantons fixture is expected not to scroll.
    EXPECT_EQ(c->numOfPagesMenuThree, 3);

    // Kinds are compared by identity: the edition's kind is the very object held in `state`, not
    // an equal copy.
    EXPECT_EQ(c->gameRegionType, c->state);
    EXPECT_TRUE(c->containsStates);
    // The fixture texts repeat their key with a language suffix, so the value shows which key was
    // chosen: seals lead to `stateSeal`, and postal codes to `statePostalAbbreviation` on the next
    // line.
    EXPECT_EQ(c->state->shieldStrings[0], "stateSeal (en)");
    EXPECT_EQ(c->state->abbreviationStrings[0], "statePostalAbbreviation (en)");
    EXPECT_TRUE(c->isPostalAbbreviations);
    EXPECT_TRUE(c->useThumbnailAsMCexample);
    EXPECT_EQ(c->mapThumbnailImage->name, "fx_Thumbnail_Map");
    EXPECT_EQ(c->nameSymbol->name, "fx_Symbol_Name");
    // Fatal, because the sheet is dereferenced on the following lines.
    ASSERT_TRUE(c->nameSymbolAsset);
    EXPECT_EQ(c->nameSymbolAsset->name, "fx_Symbols");
    EXPECT_EQ(c->nameSymbolAsset->columns, 2);
    EXPECT_EQ(c->nameSymbolAsset->picture->width, 4);
    EXPECT_EQ(c->languageFlagImages.size(), 6u);
    // The path begins with a folder that depends on the machine, so only the file name is looked
    // for.
    EXPECT_NE(c->mapTemplatePath.find("fx_Map.json"), std::string::npos);
    EXPECT_NE(c->mapThumbnailPath.find("fx_M9.json"), std::string::npos);

    // Example pictures of the topic selectors.
    EXPECT_EQ(c->exampleMap, c->mapThumbnailImage);
    // The examples reuse the regions' own picture objects; the comparison is by identity, not by
    // name.
    EXPECT_EQ(c->exampleFlag1, aa.flag->image);
    EXPECT_EQ(c->exampleFlag2, ab.flag->image);
    EXPECT_EQ(c->exampleShield1, ab.shield->image);
    EXPECT_EQ(c->exampleBird1, aa.officialBird->image);
    // AA and AB share Bird1, so the second example is not simply AB's bird: it has to be a
    // different one, Bird2.
    EXPECT_EQ(c->exampleBird2->name, "fx_birds_Bird2");
    EXPECT_EQ(c->exampleFlower2->name, "fx_flowers_Flower1");
    EXPECT_EQ(c->exampleAbbreviation, "AA");

    // Edition settings.
    EXPECT_EQ(c->silhouetteImageKeys, (Strings{"AA", "AB"}));
    EXPECT_EQ(c->mapClampValues, (std::vector<float>{-100, 100, -50.5f, 50, 2}));
    // Vectors compare exactly, without the tolerance of EXPECT_FLOAT_EQ, so the parsed text has to
    // give the same float as the literal 3.8f.
    EXPECT_EQ(c->mapMinMaxScale, (std::vector<float>{1, 3.8f}));
    EXPECT_FLOAT_EQ(c->menu3_MapPos.y, -40);
    EXPECT_FLOAT_EQ(c->menu7_MapPos.x, 12);
    EXPECT_FLOAT_EQ(c->menu7_MapPos.y, -7);
    // The setting is optional, and its value may be read only after this test. The cantons fixture
    // leaves it unset.
    ASSERT_TRUE(c->regionFadeAlpha);
    EXPECT_FLOAT_EQ(*c->regionFadeAlpha, 0.3f);
    // The two ocean settings differ in this fixture, so mixing them up would fail.
    EXPECT_TRUE(c->showOceanMapQue);
    EXPECT_FALSE(c->showOceanMapAns);
}

// This fixture's languages are English, German and French, so index 1 is German and 2 is French,
// unlike in the states fixture.
TEST(ContentBuild, CrLfCantonsWithArmsAndBirdsOnly) {
    auto c = LoadOk(Fixture("cantons"));
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->containsBirds);
    EXPECT_FALSE(c->containsFlowers);
    EXPECT_FALSE(c->containsAttributions);
    EXPECT_EQ(c->numOfLevelsStandardRandom, 4);
    // Arms instead of seals change the label key: the shield text two lines below comes from
    // `cantonCoatOfArms`.
    EXPECT_TRUE(c->isCoatOfArms && !c->isSeals);
    EXPECT_EQ(c->gameRegionType, c->canton);
    EXPECT_EQ(c->canton->shieldStrings[1], "cantonCoatOfArms (de)");
    EXPECT_EQ(c->canton->abbreviationStrings[0], "cantonAbbreviation (en)");
    // Without outlines the edition flag is false and the flag's overlay picture is unset; the two
    // have to agree.
    EXPECT_FALSE(c->containsFlagOutlines);
    EXPECT_FALSE(c->regionsDict.at("AA")->flag->overlay);
    // The last language of a city keeps its carriage return; the generic tables do not.
    EXPECT_EQ(c->regionsDict.at("AA")->capital->names[2], "AA C fr\r");
    EXPECT_EQ(c->regionsDict.at("AA")->regionNames[2], "Région AA");
    EXPECT_EQ(c->regionsDict.at("AD")->difficulty, 2);
    EXPECT_EQ(c->mapMinMaxScale, (std::vector<float>{1, 3.8f}));
    // A setting the edition does not give stays unset and is not replaced by a default, so users
    // of it need a case for its absence.
    EXPECT_FALSE(c->regionFadeAlpha);
    EXPECT_FALSE(c->isMenuThreeScrollable);
    // The single group is the overview page, so an edition without further groups still has one
    // entry.
    EXPECT_EQ(c->regionGroups.size(), 1u);
    // Difficulties start at 0, so AD at 2 needs levels 0 to 2, which makes three; no final level
    // is added.
    EXPECT_EQ(c->numOfLevelsStandard, 3);
    EXPECT_EQ(c->exampleMap->name, "fx_regionGroups_All"); // not the thumbnail
    // With no flowers in the edition there is no example picture either, so a selector has to cope
    // with an unset one.
    EXPECT_FALSE(c->exampleFlower1);
    // The bird of a region that has one is the image example.
    EXPECT_EQ(c->regionsDict.at("AC")->officialBird->names[0], "Bird2 en");
}

// Builds one fixture twice, the second time with its line ends changed, and compares first the
// parsed tables and then values derived from them. Capital and largest-city names are not
// compared, because a city's last language keeps its carriage return.
TEST(ContentBuild, CrLfAndLfEditionsBuildTheSameTables) {
    // Works on a copy, since the files are rewritten and the other tests read the same fixture.
    // The copy lives to the end of the test, so its folder is still there when it is loaded.
    FixtureCopy crlf("states");
    // Existing files are overwritten in place, with none added or removed, so the directory
    // iteration stays well defined.
    for (const auto& entry : fs::directory_iterator(crlf.Dir()))
        if (entry.path().extension() == ".csv") {
            // Reading and writing are both in binary mode, so no platform conversion changes the
            // line ends being set here.
            std::string text = ReadText(entry.path()), out;
            // "a\nb" becomes "a\r\nb". The fixture has to use bare line feeds, because an existing
            // "\r\n" would turn into "\r\r\n".
            for (char ch : text)
                out += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
            WriteText(entry.path(), out);
        }
    auto lf = LoadOk(Fixture("states"));
    auto cr = LoadOk(crlf.Dir());
    ASSERT_TRUE(lf && cr);
    // These tables are compared whole, so one stray carriage return in a last column would show up
    // here.
    EXPECT_EQ(lf->gameData, cr->gameData);
    EXPECT_EQ(lf->gameStrings, cr->gameStrings);
    EXPECT_EQ(lf->regionNames, cr->regionNames);
    EXPECT_EQ(lf->birdNames, cr->birdNames);
    EXPECT_EQ(lf->attributions, cr->attributions);
    EXPECT_EQ(lf->languages, cr->languages);
    EXPECT_EQ(lf->numOfLevelsStandard, cr->numOfLevelsStandard);
    // A code absent from the second edition makes `at` throw; the code streamed after each check
    // names the region that differs.
    for (const auto& [code, region] : lf->regionsDict) {
        const Region& other = *cr->regionsDict.at(code);
        EXPECT_EQ(region->difficulty, other.difficulty) << code;
        // Exact comparison is right for these floats, since both come from the same digits.
        EXPECT_EQ(region->zoomMapPos.y, other.zoomMapPos.y) << code;
        EXPECT_EQ(region->isSmall, other.isSmall) << code;
    }
    EXPECT_EQ(lf->mapClampValues, cr->mapClampValues);
    EXPECT_EQ(lf->menu7_MapPos.y, cr->menu7_MapPos.y);
    EXPECT_EQ(lf->regionFadeAlpha, cr->regionFadeAlpha);
    EXPECT_EQ(lf->showOceanMapQue, cr->showOceanMapQue);
    EXPECT_EQ(lf->showOceanMapAns, cr->showOceanMapAns);
}

TEST(ContentBuild, CountryPartAndPlainShields) {
    auto c = LoadOk(Fixture("countries"));
    ASSERT_TRUE(c);
    // The bracketed owner is part of the code wherever it is used: as dictionary key, as code
    // label and in the name of the flag picture.
    const Region& part = *c->regionsDict.at("CC(Owner)");
    EXPECT_EQ(part.twoLetterCode->names[0], "CC(Owner)");
    EXPECT_TRUE(part.hasAssociatedRegion);
    // The owner's name is given per language: CC(Owner) leads to "Owner (en)" and "Owner (fr)".
    EXPECT_EQ(part.associatedRegion, (Texts{"Owner (en)", "Owner (fr)"}));
    // A part has its own kind object, apart from `country`. One such region does not change the
    // edition's kind, which is checked below to remain `country`.
    EXPECT_EQ(part.regionType, c->countryPart);
    EXPECT_TRUE(part.regionType->isCountryPart);
    EXPECT_EQ(part.flag->image->name, "fx_flags_CC(Owner)");
    EXPECT_FALSE(c->regionsDict.at("AA")->hasAssociatedRegion);
    EXPECT_EQ(c->regionsDict.at("AA")->regionType, c->country);
    EXPECT_EQ(c->gameRegionType, c->country);
    // Plain shields: neither seals nor coats of arms, so countries have no shield label.
    EXPECT_TRUE(c->containsShields && !c->isSeals && !c->isCoatOfArms);
    EXPECT_TRUE(c->country->shieldStrings.empty());
    EXPECT_EQ(c->countryPart->nameStrings[0], "name (en)");
    // A comma inside a city name must not split the field; the whole text arrives as one name.
    EXPECT_EQ(c->regionsDict.at("ZA")->capital->names[0], "Cap One,Cap Two");
    EXPECT_FALSE(c->containsBirds || c->containsFlowers);
    EXPECT_EQ(c->numOfLevelsStandardRandom, 3);
}

TEST(ContentBuild, EditionWithoutShields) {
    auto c = LoadOk(Fixture("noshields"));
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->containsShields);
    EXPECT_FALSE(c->isSeals || c->isCoatOfArms || c->containsShieldOutlines);
    // The shield attribute is present on every region even in an edition without shields; only its
    // picture is unset, so the loop may dereference it.
    for (const auto& region : c->regions)
        EXPECT_FALSE(region->shield->image);
    EXPECT_TRUE(c->country->shieldStrings.empty());
    EXPECT_EQ(c->languages, Texts{"English"});
}

// Loads the two fixtures on either side of the limit, 27 and 28 regions, so a shift of the limit
// by one in either direction fails.
TEST(ContentBuild, LevelsAreAdditiveBelowTwentyEightRegions) {
    auto small = LoadOk(Fixture("regions27"));
    auto large = LoadOk(Fixture("regions28"));
    ASSERT_TRUE(small && large);
    EXPECT_TRUE(small->areLevelsAdditive);
    EXPECT_EQ(small->numOfLevelsStandard, 4); // difficulties 0..3, no final level
    EXPECT_FALSE(large->areLevelsAdditive);
    // Four difficulties plus the final level make five. Fatal, because the last level is read
    // next.
    ASSERT_EQ(large->numOfLevelsStandard, 5);
    // The final level: every region of difficulty >= 0, in region order.
    const auto& final = large->regionsByDifficulty.back();
    // Of the 28 regions AE alone is left out, which gives 27.
    EXPECT_EQ(final.size(), 27u);
    EXPECT_EQ(final[0]->Code(), "AA");
    // In region order index 4 would be AE; since it is skipped, AF moves up into its place.
    EXPECT_EQ(final[4]->Code(), "AF"); // AE has difficulty -1
    EXPECT_EQ(large->regionsDict.at("AE")->difficulty, -1);
    // Provinces with territories: the edition's kind is the pair.
    EXPECT_EQ(large->gameRegionType, large->provinceTerritory);
    // Provinces and territories have no bird wording of their own: both take the general `bird`
    // text.
    EXPECT_EQ(large->province->birdStrings, large->territory->birdStrings);
    EXPECT_EQ(large->province->birdStrings[0], "bird (en)");
    // Index 1 is French, the language this feminine form is meant for.
    EXPECT_EQ(large->provinceTerritory->nameFemFrench[1], "provincialTerritorialFrenchFem (fr)");
}

// LetterToRegionType both returns a kind and marks its kind as present in the generator, so the
// order of the calls matters: each flag is read before a later call could set it.
TEST(ContentBuild, UnknownKindLetterGivesOwnEmptyKind) {
    RegionsGenerator g;
    auto a = g.LetterToRegionType("Q");
    auto b = g.LetterToRegionType("Q");
    // Each unknown letter gets a new object, so two such regions never compare as the same kind,
    // even with equal letters.
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->regionSingular.empty());
    EXPECT_FALSE(g.containsStates || g.containsCountries);
    EXPECT_EQ(g.LetterToRegionType("de_S"), g.germanState);
    EXPECT_TRUE(g.containsGermanStates);
    // A country part does not count as a country: after this call `containsCountries` is still
    // false.
    EXPECT_EQ(g.LetterToRegionType("Cp"), g.countryPart);
    EXPECT_FALSE(g.containsCountries);
}

// The store itself lists the question topics its edition offers; nothing on the screen
// has to be built first.
TEST(ContentBuild, QuestionTopicsComeWithTheStore) {
    // The first half covers an edition without shields, the second one with them.
    auto plain = LoadOk(Fixture("noshields"));
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->containsShields);
    EXPECT_EQ(plain->questionTopics,
              Topics::QuestionTopics(plain->containsBirds && plain->containsFlowers, false));
    // Counts the topic directly. The comparison above takes its expected list from QuestionTopics
    // itself, so it would not notice if that function offered shields wrongly.
    EXPECT_EQ(
        std::count(plain->questionTopics.begin(), plain->questionTopics.end(), Topics::shieldImg),
        0);
    auto states = LoadOk(Fixture("states"));
    ASSERT_TRUE(states);
    // Birds and flowers enter as one condition: an edition has to contain both for the first
    // argument to be true.
    EXPECT_EQ(states->questionTopics,
              Topics::QuestionTopics(states->containsBirds && states->containsFlowers,
                                     states->containsShields));
    EXPECT_EQ(states->questionTopics.back(), Topics::twoLetterCode);
}

TEST(ContentBuild, VocabularyLookups) {
    auto c = LoadOk(Fixture("countries"));
    ASSERT_TRUE(c);
    const RegionType& country = *c->country;
    PlayState game; // the language shown: the lookups take its index
    // Captures `game` by reference, so the change of `languageIndex` further down also changes
    // what this lambda returns.
    auto type = [&](const std::string& topic) {
        return c->GetLocalizedQuestionType(topic, country, game.languageIndex);
    };
    EXPECT_EQ(type("flagImg"), "countryFlag (en)");
    EXPECT_EQ(type("capitalName"), "capital (en)");
    EXPECT_EQ(type("birdImg"), "bird (en)");
    // A topic that has no label gives an empty text rather than an error.
    EXPECT_EQ(type("Random"), "");
    EXPECT_EQ(type("shieldImg"), ""); // absent list
    // The title joins the labels of both topics around a sprite tag, with two spaces on either
    // side of it.
    EXPECT_EQ(c->GetProgressBarTitleString("name", "twoLetterCode", country, game.languageIndex),
              "countryName (en)  <sprite=0>  countryAbbreviation (en)");
    EXPECT_EQ(c->GetRegionalTopicString(Topics::flagImg, country, game.languageIndex),
              "countryFlag (en)");
    // The regional lookup has no text for a capital, though GetLocalizedQuestionType above has
    // one; for the flag both give the same.
    EXPECT_EQ(c->GetRegionalTopicString(Topics::capitalName, country, game.languageIndex), "");
    EXPECT_EQ(c->GetLocalizedRegionalString(game.languageIndex), "country (en)");
    game.languageIndex = 1;
    EXPECT_EQ(type("mapImg"), "countryMap (fr)");
    // The language picks the key as well as the text: index 0 reads `country`, while index 1 reads
    // `ofTheCountries`.
    EXPECT_EQ(c->GetLocalizedRegionalString(game.languageIndex), "ofTheCountries (fr)");
}

// The steps build on each other: `prefs` and `device` are changed between calls, so moving a step
// changes what the later ones see.
TEST(ContentStart, ChoosesTheStartLanguage) {
    auto c = LoadOk(Fixture("cantons")); // English, German, French
    ASSERT_TRUE(c);
    engine::MemoryPreferenceStore prefs;
    engine::DeviceInfo device;
    device.systemLanguage = "German";
    // Nothing is stored yet, so the device language decides.
    EXPECT_EQ(RegionsGenerator::ChooseStartLanguage(&prefs, c->languages, device), "German");
    // A stored language wins; a device language the edition lacks falls back to English.
    prefs.SetString("currentLanguage", "French");
    EXPECT_EQ(RegionsGenerator::ChooseStartLanguage(&prefs, c->languages, device), "French");
    // The stored French has to go first, or it would win again and hide the fallback.
    prefs.DeleteKey("currentLanguage");
    device.systemLanguage = "Portuguese";
    EXPECT_EQ(RegionsGenerator::ChooseStartLanguage(&prefs, c->languages, device), "English");
    // Of several device languages the first the edition has wins.
    device.systemLanguages = {"Portuguese", "French", "German"};
    EXPECT_EQ(RegionsGenerator::ChooseStartLanguage(&prefs, c->languages, device), "French");
    // A null store is accepted and counts as having no stored language, so the device list decides
    // again.
    EXPECT_EQ(RegionsGenerator::ChooseStartLanguage(nullptr, c->languages, device), "French");
}

TEST(EditionCheck, ReportsOkLine) {
    FixtureCopy states("states");
    // The fixture holds a licence text the check rejects, so it is corrected in a copy; unchanged,
    // the folder would give 2, as the licence test shows.
    states.Replace("fx_Attributions.csv", "CC-BY 3.0", "CC BY 3.0");
    std::ostringstream out;
    EXPECT_EQ(CheckEdition(states.Dir(), states.Dir() + "/GameStrings.csv", out), 0);
    EXPECT_EQ(out.str(), "edition ok: 6 regions, 4 levels, 3 groups, languages "
                         "English,French,German,Spanish,Portuguese,Italian\n");
    std::ostringstream large;
    // This fixture can be checked in place. Its 28 regions include AE, which is in no level, and
    // its 5 levels include the final one.
    EXPECT_EQ(CheckEdition(Fixture("regions28"), Fixture("regions28") + "/GameStrings.csv", large),
              0);
    EXPECT_EQ(large.str(),
              "edition ok: 28 regions, 5 levels, 3 groups, languages English,French\n");
}

TEST(EditionCheck, AnUnknownRegionKindIsAnError) {
    // The game gives such a region an empty kind; the check calls it what it likely is.
    FixtureCopy copy("states");
    // Removes the fixture's own licence error, so that the kind is what gets reported.
    copy.Replace("fx_Attributions.csv", "CC-BY 3.0", "CC BY 3.0");
    // The pattern includes the code and both commas, so the first match is the kind field of AB's
    // row. The message gives that place as 3:2, third line and second field.
    copy.Replace("fx_RegionData.csv", "AB,S,", "AB,Q,");
    std::ostringstream out;
    // The check returns 2 for an edition with an error and 0 for a sound one.
    EXPECT_EQ(CheckEdition(copy.Dir(), copy.Dir() + "/GameStrings.csv", out), 2);
    EXPECT_EQ(out.str(), "edition error: fx_RegionData.csv:3:2: unknown region kind \"Q\" (use "
                         "S, P, T, de_S, CH, ES, C or Cp)\n");
    // The check is stricter than the loader: the same folder that fails above still loads.
    EXPECT_TRUE(Load(copy.Dir()).ok()) << "the game itself still starts";
}

TEST(EditionCheck, AnUnknownLicenceIsAnError) {
    // The credits would show the picture as public domain, which its row never said.
    std::ostringstream out;
    // Uses the fixture unchanged, because its own attribution table contains the unknown licence.
    EXPECT_EQ(CheckEdition(Fixture("states"), Fixture("states") + "/GameStrings.csv", out), 2);
    EXPECT_EQ(out.str(), "edition error: fx_Attributions.csv:3:3: unknown licence \"CC-BY 3.0\" "
                         "(shown as Public Domain; use Public Domain, CC BY 1.0, 2.0, 2.5, 3.0 "
                         "or CC BY-SA 2.0, 2.5, 3.0, 4.0)\n");

    FixtureCopy birds("states");
    // The attribution table is corrected first, so the error that comes out belongs to the bird
    // table.
    birds.Replace("fx_Attributions.csv", "CC-BY 3.0", "CC BY 3.0");
    birds.Replace("fx_BirdLicences.csv", "CCBYTwo", "CC BY 9.0");
    std::ostringstream bird;
    EXPECT_EQ(CheckEdition(birds.Dir(), birds.Dir() + "/GameStrings.csv", bird), 2);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test; the list of accepted licences after it is left unchecked.
    EXPECT_EQ(bird.str().rfind(
                  "edition error: fx_BirdLicences.csv:3:3: unknown licence \"CC BY 9.0\"", 0),
              0u)
        << bird.str();
    EXPECT_TRUE(Load(birds.Dir()).ok()) << "the game itself still starts";
}

TEST(EditionCheck, DecodesEveryPictureTheGameOnlyOpens) {
    // A picture whose header is sound but whose pixels are cut off: the game starts on
    // its header and shows nothing for it; the check decodes it and fails on it.
    struct Case {
        const char* file;
        // True for a file whose name has no edition prefix, so something in the map has to refer
        // to it.
        bool namedByTheMap;
    };
    for (const Case& c : {Case{"fx_flags_AA.png", false}, Case{"fx_seals_AD.png", false},
                          Case{"extra.png", true}}) {
        // A new copy for each case, so the damage of one round does not reach the next.
        FixtureCopy copy("states");
        // AB's flag is the donor in all three cases and is itself never damaged.
        std::string png = ReadText(copy.File("fx_flags_AB.png"));
        // 33 bytes are the 8-byte signature and the header chunk: 4 for length, 4 for type, 13 of
        // data and 4 of checksum. Size and format can still be read, but no pixel data follows.
        WriteText(copy.File(c.file), png.substr(0, 33)); // signature and header chunk only
        // Puts the new file in place of a shape the map already names, so the edition really uses
        // it.
        if (c.namedByTheMap) copy.Replace("fx_Map.json", "\"shape:sea\"", "\"extra.png\"");
        EXPECT_TRUE(Load(copy.Dir()).ok()) << c.file;
        std::ostringstream out;
        EXPECT_EQ(CheckEdition(copy.Dir(), copy.Dir() + "/GameStrings.csv", out), 2) << c.file;
        EXPECT_EQ(out.str(),
                  std::string("edition error: ") + c.file +
                      ": cannot decode the image: PNG not supported: unknown PNG chunk type\n");
    }
}

TEST(EditionScenes, TheSceneFilesComeOutOfTheCheckWithTheGamesBehaviours) {
    // The game places these instead of reading and parsing the files a second time.
    struct Outline : engine::ComponentOf<Outline> {};
    EditionSource source;
    source.editionDir = Fixture("cantons");
    source.stringsTablePath = source.editionDir + "/GameStrings.csv";
    // Loaded first without a behaviour callback: the edition builds, but neither scene is handed
    // out.
    EditionLoadResult plain = LoadEdition(source);
    ASSERT_TRUE(plain.ok());
    EXPECT_FALSE(plain.mapTemplate);
    EXPECT_FALSE(plain.mapThumbnail);
    // Ties the behaviour name used in the scene files to this test's own component type, so its
    // presence on a node can be asked for. Setting the callback is also what makes the second load
    // return the scenes.
    source.registerBehaviours = [](engine::BehaviourRegistry& r) {
        r.Register<Outline>("RegionOutlineController");
    };
    EditionLoadResult loaded = LoadEdition(source);
    ASSERT_TRUE(loaded.ok());
    ASSERT_TRUE(loaded.mapTemplate && loaded.mapTemplate->root);
    ASSERT_TRUE(loaded.mapThumbnail && loaded.mapThumbnail->root);
    // Points into the loaded scene, so `loaded` has to stay alive while it is used.
    const engine::Node* overlay = loaded.mapTemplate->root->Find("Region_AA");
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(overlay->Get<Outline>());
    // Includes hidden nodes, because the count has to cover one outline for every region, shown or
    // not.
    EXPECT_EQ(loaded.mapTemplate->root->GetInChildren<Outline>(engine::Hidden::Include).size(),
              loaded.content->regions.size());
}

TEST(EditionCheck, ReportsErrorLine) {
    FixtureCopy copy("noshields");
    // Deletes a table an edition cannot do without; the message then names the file with no line
    // or column.
    copy.Remove("fx_RegionData.csv");
    std::ostringstream out;
    EXPECT_EQ(CheckEdition(copy.Dir(), copy.Dir() + "/GameStrings.csv", out), 2);
    EXPECT_EQ(out.str(), "edition error: fx_RegionData.csv: missing required table\n");
    std::ostringstream missing;
    // Neither path exists, yet the folder is what gets reported, so that is found out before the
    // strings table is missed.
    EXPECT_EQ(CheckEdition("/nonexistent/edition", "/nonexistent/GameStrings.csv", missing), 2);
    EXPECT_EQ(missing.str(),
              "edition error: /nonexistent/edition: not an edition folder (no such directory)\n");
}

} // namespace

namespace {

using namespace contenttest;

TEST(EditionPictures, FindsDecodedAndOtherEditionImages) {
    auto c = LoadOk(Fixture("states"));
    ASSERT_TRUE(c);
    EditionPictureLibrary library(*c);
    // Pictures the edition already holds are returned as the same object, and the name works with
    // or without the file extension.
    EXPECT_EQ(library.FindPicture("fx_flags_AA"), c->flagImages.at("AA"));
    EXPECT_EQ(library.FindPicture("fx_flags_AA.png"), c->flagImages.at("AA"));
    // Not filed by the content build, so decoded on first use and kept.
    engine::PictureRef sheet = library.FindPicture("fx_Symbols");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->width, 4);
    // Two calls must give the same object; decoding the file again would give a different one.
    EXPECT_EQ(library.FindPicture("fx_Symbols.png"), library.FindPicture("fx_Symbols.png"));
    EXPECT_FALSE(library.FindPicture("fx_nothing"));
    // The path leads back to a file that exists in this very folder, but a name that steps out of
    // it finds nothing. The same holds for an absolute path on the next line.
    EXPECT_FALSE(library.FindPicture("../states/fx_Symbols.png"));
    EXPECT_FALSE(library.FindPicture("/etc/hostname"));
    // Sheets have a lookup of their own: the same name gives a picture through FindPicture and the
    // sheet with its columns here.
    EXPECT_EQ(library.FindSymbolSheet("fx_Symbols"), c->nameSymbolAsset);
    EXPECT_FALSE(library.FindSymbolSheet("other"));
}

} // namespace

namespace {

// The keys that fill each kind's shield and code labels, by the edition's shield
// wording and code style. Every kind is present, so each list shows its own rule.
struct VocabularyCase {
    // Also becomes the last part of the test's name, so it may contain only letters, digits and
    // underscores.
    const char* name;
    bool seals, arms, postal;
    // Expected key per kind (empty: the list stays absent), in the order
    // state, germanState, canton, provinceTerritory, territory, province, country, countryPart.
    std::vector<std::string> shield, abbreviation;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name on failure;
// otherwise it would dump the bytes of the struct.
void PrintTo(const VocabularyCase& c, std::ostream* os) {
    *os << c.name;
}

class Vocabulary : public ::testing::TestWithParam<VocabularyCase> {};

// Fills a generator by hand instead of loading an edition, so wording and code style can be
// combined freely for all kinds at once.
TEST_P(Vocabulary, ShieldAndCodeLabels) {
    const VocabularyCase& c = GetParam();
    RegionsGenerator g;
    // Every key is stored as its own single text, so a label tells which key it was read from:
    // `stateSeal` comes back as "stateSeal".
    for (const char* key : {"state",
                            "states",
                            "countState",
                            "allStates",
                            "stateName",
                            "stateMap",
                            "stateFlag",
                            "stateBird",
                            "stateFlower",
                            "stateSeal",
                            "stateCoatOfArms",
                            "statePostalAbbreviation",
                            "stateAbbreviation",
                            "ofTheStates",
                            "selectStates",
                            "deState",
                            "deStateName",
                            "deStateMap",
                            "deStateFlag",
                            "deStateCoatOfArms",
                            "deStateShield",
                            "deStateAbbreviation",
                            "ofTheDEStates",
                            "selectDEStates",
                            "canton",
                            "cantonName",
                            "cantonMap",
                            "cantonFlag",
                            "cantonCoatOfArms",
                            "cantonAbbreviation",
                            "ofTheCantons",
                            "selectCantons",
                            "provincialTerritorial",
                            "map",
                            "flag",
                            "bird",
                            "flower",
                            "shield",
                            "postalAbbreviation",
                            "abbreviation",
                            "ofTheProvincesAndTerritories",
                            "selectProvincesAndTerritories",
                            "provincialTerritorialFrenchFem",
                            "territory",
                            "territoryName",
                            "territoryMap",
                            "territoryFlag",
                            "territoryShield",
                            "ofTheTerritories",
                            "province",
                            "provinceName",
                            "provinceMap",
                            "provinceFlag",
                            "provinceShield",
                            "ofTheProvinces",
                            "country",
                            "countries",
                            "countCountry",
                            "allCountries",
                            "countryName",
                            "countryMap",
                            "countryFlag",
                            "coatOfArms",
                            "countryAbbreviation",
                            "ofTheCountries",
                            "selectCountries",
                            "name",
                            "autonomousCommunity",
                            "ofTheAutonomousCommunities",
                            "selectAutonomousCommunities"})
        g.gameStrings[key] = {key};
    // Marks all kinds as present, so that an empty list below comes from the wording rule and not
    // from an absent kind.
    g.containsStates = g.containsGermanStates = g.containsCantons = g.containsProvinces =
        g.containsTerritories = g.containsCountries = g.containsAutonomousCommunities = true;
    g.containsShields = true;
    g.isSeals = c.seals;
    g.isCoatOfArms = c.arms;
    g.isPostalAbbreviations = c.postal;
    // A false result means no error. Strings and flags have to be set before this call, since the
    // labels are built from them here.
    ASSERT_FALSE(g.GenerateRegionTypes());
    // The order has to match the one given in VocabularyCase, because the loop pairs kinds and
    // expected keys by index.
    const RegionType* kinds[] = {
        g.state.get(),     g.germanState.get(), g.canton.get(),  g.provinceTerritory.get(),
        g.territory.get(), g.province.get(),    g.country.get(), g.countryPart.get()};
    // Both lists of a case need eight entries; a shorter one would be read past its end.
    for (size_t i = 0; i < 8; ++i) {
        // An empty key stands for an empty list, not for a list holding one empty text.
        EXPECT_EQ(kinds[i]->shieldStrings, c.shield[i].empty() ? Texts{} : Texts{c.shield[i]})
            << "shield of kind " << i;
        EXPECT_EQ(kinds[i]->abbreviationStrings,
                  c.abbreviation[i].empty() ? Texts{} : Texts{c.abbreviation[i]})
            << "code of kind " << i;
    }
    // This kind is not in the tables, so its rule is spelled out: a label for coats of arms, and
    // none for seals or plain shields.
    EXPECT_EQ(g.autonomousCommunity->shieldStrings,
              c.arms && !c.seals ? Texts{"coatOfArms"} : Texts{});
}

// One case for each shield wording. With seals only states get a shield label. The postal case
// leaves German states, cantons, countries and country parts without a code label, while provinces
// and territories switch from `abbreviation` to `postalAbbreviation`.
INSTANTIATE_TEST_SUITE_P(
    Table, Vocabulary,
    ::testing::Values(VocabularyCase{"Seals",
                                     true,
                                     false,
                                     false,
                                     {"stateSeal", "", "", "", "", "", "", ""},
                                     {"stateAbbreviation", "deStateAbbreviation",
                                      "cantonAbbreviation", "abbreviation", "abbreviation",
                                      "abbreviation", "countryAbbreviation", "abbreviation"}},
                      VocabularyCase{"CoatsOfArms",
                                     false,
                                     true,
                                     false,
                                     {"stateCoatOfArms", "deStateCoatOfArms", "cantonCoatOfArms",
                                      "", "", "", "coatOfArms", "coatOfArms"},
                                     {"stateAbbreviation", "deStateAbbreviation",
                                      "cantonAbbreviation", "abbreviation", "abbreviation",
                                      "abbreviation", "countryAbbreviation", "abbreviation"}},
                      VocabularyCase{"PlainShieldsPostal",
                                     false,
                                     false,
                                     true,
                                     {"", "deStateShield", "", "shield", "territoryShield",
                                      "provinceShield", "", ""},
                                     {"statePostalAbbreviation", "", "", "postalAbbreviation",
                                      "postalAbbreviation", "postalAbbreviation", "", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

using namespace contenttest;

// Adds one stray file after another, each failing a different naming rule, and expects the edition
// to load as if none were there.
TEST(ContentBuild, IgnoresFilesThatAreNoAssets) {
    FixtureCopy copy("noshields");
    fs::create_directory(copy.File("sub"));
    // A correctly named flag in a subfolder: only the edition folder itself is searched.
    fs::copy_file(copy.File("fx_flags_AA.png"), copy.File("sub/fx_flags_AA.png"));
    // The leading dot alone disqualifies this otherwise valid picture.
    fs::copy_file(copy.File("fx_flags_AA.png"), copy.File(".fx_flags_AA.png"));
    WriteText(copy.File("notes.txt"), "free text");
    WriteText(copy.File("fx_Unknown.csv"), ""); // second part not a table
    fs::copy_file(copy.File("fx_flags_AA.png"), copy.File("fx_flags.png")); // two parts only
    // Has the right number of parts, but the second one names no kind of picture.
    fs::copy_file(copy.File("fx_flags_AA.png"), copy.File("fx_pictures_AA.png"));
    // The content is not valid JSON, so an attempt to read the file as a sheet could not go
    // unnoticed.
    WriteText(copy.File("fx_Logo.symbols.json"), "not read"); // a logo sheet, not the name symbol
    auto c = LoadOk(copy.Dir());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->regions.size(), 3u);
    // One flag per region, so none of the extra copies was filed as a further flag.
    EXPECT_EQ(c->flagImages.size(), 3u);
}

} // namespace

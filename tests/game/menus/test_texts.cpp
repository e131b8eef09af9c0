// Interface texts and the content-dependent screen parts: the language switch, the
// two-line topic labels, the per-language symbol positions, the level notes, the
// generated pages and options, and editions without shields, birds or flowers.
#include "MenuPartsWorld.h"

#include "engine/Components.h"
#include "engine/Scroll.h"
#include "game/map/MapInstance.h"
#include "game/menus/InterfaceSteps.h"
#include "game/menus/TextsGameTranslations.h"
#include "game/ui/InterfaceHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace {

// Reads only the node's own flag, so a hidden parent does not count. A node that does not exist
// also gives false, which lets one check cover both hidden parts and parts that were never
// generated.
bool Shown(MenuPartsWorld& w, const std::string& name) {
    auto* n = w.Find(name);
    return n && n->ActiveSelf();
}

TEST(Texts, UnknownLanguageFallsBackToTheFirst) {
    MenuPartsWorld w("states", 0.5f);
    // Moving to index 2 first makes the fallback visible: a switch that merely kept the current
    // language would leave 2 instead of 0.
    w.menus.gameTranslations->ChangeLanguage("German");
    EXPECT_EQ(w.play.languageIndex, 2);
    w.menus.gameTranslations->ChangeLanguage("Klingon");
    EXPECT_EQ(w.menus.currentLanguage, "English");
    EXPECT_EQ(w.play.languageIndex, 0);
    EXPECT_EQ(w.TextOf("m7_Title_Difficulty"), w.content->gameStrings.at("difficulty")[0]);
}

// The label has two lines whose order depends on the language, so each case checks which styled
// line opens the text. English is read from the questions side of menu 2 and French from the
// answers side.
TEST(Texts, TopicLabelsPutTheRegionalLineFirstOnlyInEnglish) {
    MenuPartsWorld w("states", 0.5f);
    const std::string english = w.TextOf("m2_Questions_Text_Flags");
    const auto nl = english.find('\n');
    ASSERT_NE(nl, std::string::npos);
    EXPECT_EQ(english.rfind("<font=\"Barlow Bold TMP\"><color=\"black\"><size=70%><alpha=#80>", 0),
              0u);
    // The search starts at the line break, so the topic's word has to stand on the second line.
    EXPECT_NE(english.find(w.content->gameStrings.at("flags")[0], nl), std::string::npos);
    w.menus.gameTranslations->ChangeLanguage("French");
    const std::string french = w.TextOf("m2_Answers_Text_Flags");
    // In French the topic's word comes first, at full size and in white, and the line break
    // follows it directly.
    EXPECT_EQ(french.rfind("<font=\"Barlow Bold TMP\" material=\"Barlow Bold TMP - Outline\">"
                           "<color=\"white\"><size=100%>" +
                               w.content->gameStrings.at("flags")[1] + "\n",
                           0),
              0u);
}

TEST(Texts, PostalAbbreviationsAreNotCalledPostalCodes) {
    // A postal code is the code of an address (K1A 0B1, 90210); the two letters of a
    // province or a state are its postal abbreviation, in every language.
    MenuPartsWorld w("canada", 0.5f);
    // Written in lower case, because the texts are lowered before the search.
    const char* codes[] = {"postal code", "code postal", "codes postaux", "código postal",
                           "códigos postales"};
    for (const char* key : {"postalAbbreviation", "postalAbbreviations", "statePostalAbbreviation"})
        for (std::string text : w.content->gameStrings.at(key)) {
            // The loop variable is a copy, so the edition's own text stays as it was. The
            // character is taken as unsigned because tolower is undefined for negative values,
            // which the bytes of accented UTF-8 letters would be where char is signed.
            std::transform(text.begin(), text.end(), text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            for (const char* code : codes)
                EXPECT_EQ(text.find(code), std::string::npos) << key << ": " << text;
        }
}

TEST(Texts, LevelSymbolsFollowTheLanguage) {
    MenuPartsWorld w("states", 0.5f);
    w.menus.gameTranslations->ChangeLanguage("French");
    auto* flags = w.Find("m7_Medium_Flags_Symbol");
    // These positions are the expected placement for the language just chosen, so moving a symbol
    // in that language means changing the numbers here as well.
    EXPECT_FLOAT_EQ(flags->localPosition.x, -285);
    EXPECT_FLOAT_EQ(flags->localPosition.y, 71);
    w.menus.gameTranslations->ChangeLanguage("Italian");
    EXPECT_FLOAT_EQ(w.Find("m7_Hardest_Flowers_Symbol")->localPosition.x, -232);
    EXPECT_FLOAT_EQ(w.Find("m7_Easy_Capitals_Symbol")->localPosition.y, -250);
}

TEST(Texts, UnlockNotesNameTheLevelToComplete) {
    MenuPartsWorld w("states", 0.5f);
    // The text carries a '#' where the level's number goes. Level 4 opens after level 3, so the
    // note must say 3. If the text had no '#', find would return npos and replace would throw,
    // failing the test.
    std::string want = w.content->gameStrings.at("completeLevel#")[0];
    want.replace(want.find('#'), 1, "3");
    EXPECT_EQ(w.TextOf("M7_Lvl4_Unlock_Text"), want);
}

// The additional-regions notes of non-additive levels are written in a chain that
// stops at the first level the edition does not have.
TEST(Texts, AdditionalRegionsNotesChain) {
    MenuPartsWorld w("regions28", 0.5f);
    // The test bends its edition (made writable by the load) to a level count the fixture
    // does not have; the game itself only ever reads it.
    auto& rg = const_cast<Edition&>(*w.content);
    // Notes belong to editions whose levels are not additive; with an additive one the rest of the
    // test would check nothing useful.
    ASSERT_FALSE(rg.areLevelsAdditive);
    auto* type = rg.gameRegionType.get();
    ASSERT_NE(type, nullptr);
    rg.numOfLevelsStandard = 4;
    // A marker that no real note would contain. If it survives ChangeTexts, the chain ended before
    // it reached level 5.
    w.Find("m7_Lvl5_AdditionalRegionsNum_Text_1")->Get<engine::Text>()->text = "untouched";
    // The menus wrote their texts before the level count was changed, so they have to be written
    // again for the new count to take effect.
    w.menus.gameTranslations->ChangeTexts();
    const std::string plural = w.play.TextOf(type->regionPlural);
    EXPECT_EQ(w.TextOf("m7_Medium_AdditionalRegionsNum_Text_1"),
              "+" + std::to_string(rg.regionsByDifficulty[1].size()) + " " + plural);
    // With four levels the Hard note is shown, the Hardest one is hidden, and level 5, which does
    // not exist, is not touched.
    EXPECT_TRUE(Shown(w, "m7_Hard_AdditionalRegionsNum_Text_1"));
    EXPECT_FALSE(Shown(w, "m7_Hardest_AdditionalRegionsNum_Text_1"));
    EXPECT_EQ(w.TextOf("m7_Lvl5_AdditionalRegionsNum_Text_1"), "untouched");
}

TEST(Texts, AdditiveLevelsHideTheNotes) {
    MenuPartsWorld w("regions27", 0.5f);
    ASSERT_TRUE(w.content->areLevelsAdditive);
    // The first and the last note of the chain stand for the whole row.
    for (const char* n :
         {"m7_Medium_AdditionalRegionsNum_Text_1", "m7_Lvl5_AdditionalRegionsNum_Text_1"})
        EXPECT_FALSE(Shown(w, n)) << n;
}

TEST(Texts, WithoutBirdsAndFlowersTheCityTitlesCarrySymbols) {
    MenuPartsWorld w("countries", 0.5f);
    // The symbol becomes part of the title as a sprite tag, which is why the separate symbol node
    // has to be hidden further down.
    EXPECT_EQ(w.TextOf("m3_AminoAcidInfo_CapitalCity_Title"),
              "<sprite=5>  " + w.content->gameStrings.at("capital")[0]);
    // The city boxes take the row of the missing bird and flower boxes.
    EXPECT_FLOAT_EQ(w.Find("m3_FadedBack_Capital")->localPosition.y, -85);
    EXPECT_FLOAT_EQ(w.Find("m3_FadedBack_LargestCity")->size.y, 250);
    EXPECT_FALSE(w.Find("m3_FadedBack_Capital_Title")->GetInChildren<engine::Text>()[0]->wrap);
    EXPECT_FALSE(Shown(w, "m3_FadedBack_Capital_Symbol"));
    EXPECT_FALSE(Shown(w, "m3_FadedBack_Bird"));
}

// The list of options, the edition's topics and the pages of menu 10 must agree in number and
// order, for editions with all topics, without birds and flowers, and without shields as well.
TEST(GeneratedPages, QuestionTypeOptionsFollowTheEdition) {
    struct Case {
        const char* edition;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {"states",
         {"maps", "flags", "capitalCities", "largestCities", "coatOfArms", "birds", "flowers",
          "abbreviations", "random"}},
        {"cantons",
         {"maps", "flags", "capitalCities", "largestCities", "coatOfArms", "abbreviations",
          "random"}},
        {"noshields",
         {"maps", "flags", "capitalCities", "largestCities", "abbreviations", "random"}},
    };
    for (const auto& c : cases) {
        MenuPartsWorld w(c.edition, 0.5f);
        auto& rg = *w.content;
        EXPECT_EQ(w.menus.questionTypeStrings, c.labels) << c.edition;
        ASSERT_EQ(w.menus.questionTypeOptions.size(), c.labels.size());
        // "random" is an option but not a topic, hence the difference of one: the 9 labels of
        // "states" stand for 8 topics.
        EXPECT_EQ(rg.questionTopics.size(), c.labels.size() - 1);
        EXPECT_EQ(w.menus.Scroller(Pager::m10_QuestionType)->PageCount(),
                  static_cast<int>(c.labels.size()));
        // The random option keeps only its question mark; the labels are in English.
        auto* random = w.menus.questionTypeOptions.back();
        // The random option is the last one, and the picture part next to its last child must be
        // left with a single child.
        EXPECT_EQ(random->Child(random->ChildCount() - 2)->ChildCount(), 1);
        EXPECT_EQ(random->Child(1)->Get<engine::Text>()->text, rg.gameStrings.at("random")[0]);
    }
}

TEST(GeneratedPages, EditionWithoutShieldsOffersNoShieldAnywhere) {
    MenuPartsWorld w("noshields", 0.5f);
    // On menu 2 the pages are not generated at all, so the lookup gives null. For menus 3 and 7
    // below it is enough that the parts are not shown.
    EXPECT_EQ(w.Find("m2_Questions_Shields"), nullptr);
    EXPECT_EQ(w.Find("m2_Answers_Shields"), nullptr);
    EXPECT_EQ(w.Find("m2_Questions_Birds"), nullptr);
    const auto topics = Topics::MenuTwoTopics(false, false);
    EXPECT_EQ(w.menus.Scroller(Pager::m2_Questions)->PageCount(), static_cast<int>(topics.size()));
    // Every page shows the topic the configuration reads for it.
    auto* panel = w.Find("m2_Scroller_Questions_Panel");
    // The two lists run in parallel: entry i names the topic the quiz reads for page i and the
    // node that must be the panel's child i. If the orders drifted apart, the player would pick
    // one topic and be asked another.
    const char* pageOf[] = {"name",        "mapImg",          "flagImg",
                            "capitalName", "largestCityName", "twoLetterCode"};
    const char* nodeOf[] = {"Names", "Maps", "Flags", "Capitals", "LargestCities", "TwoLetterCode"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(w.quiz.PageNumToParamaterType(i)->topicName, pageOf[i]);
        EXPECT_EQ(panel->Child(i)->name, std::string("m2_Questions_") + nodeOf[i]);
    }
    EXPECT_FALSE(Shown(w, "m3_FadedBack_Shield"));
    EXPECT_FALSE(Shown(w, "m7_Hard_Shields_Title"));
    EXPECT_FALSE(Shown(w, "m7_Hard_Shields_Symbol"));
}

TEST(GeneratedPages, LevelThreesLoneCodeRowSitsInTheMiddleWithoutShields) {
    // The random quiz's level 3 adds shields and codes; without shields the code row
    // alone takes the middle of the two rows' places, and keeps it through a language
    // change (which places the level symbols again).
    const char* row[] = {"m7_Hard_TwoLetterCode_Title_Back", "m7_Hard_TwoLetterCode_Title",
                         "m7_Hard_TwoLetterCode_Symbol"};
    MenuPartsWorld without("noshields", 0.5f);
    // The first pass checks the row as it was built, the second after a language change.
    for (int change = 0; change < 2; ++change) {
        // -89.5 is the midpoint of the two rows' places checked at the end of this test: (71 +
        // -250) / 2.
        for (const char* n : row)
            EXPECT_FLOAT_EQ(without.Find(n)->localPosition.y, -89.5f) << n;
        without.menus.gameTranslations->ChangeLanguage("English");
    }
    // With shields both rows are present and each keeps its own place.
    MenuPartsWorld with("states", 0.5f);
    for (const char* n : row)
        EXPECT_FLOAT_EQ(with.Find(n)->localPosition.y, -250) << n;
    EXPECT_FLOAT_EQ(with.Find("m7_Hard_Shields_Symbol")->localPosition.y, 71);
}

TEST(GeneratedPages, RegionPagesAndBlocks) {
    MenuPartsWorld one("noshields", 1.0f); // one group
    auto& rg = *one.content;
    ASSERT_EQ(rg.regionGroups.size(), 1u);
    EXPECT_TRUE(Shown(one, "m3_HighScore"));
    // A single group makes a single page, so there is nothing to go back to.
    EXPECT_FALSE(one.Find("m3_Scroller_Prev")->ActiveSelf());
    auto* page = one.menus.regionGroupPages[rg.regionGroupKeys[0]];
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->Child(1)->ActiveSelf()) << "one group shows no group picture";
    const Region* first = rg.regionGroups[0][0];
    ASSERT_NE(one.menus.Blocks(*first).button, nullptr);
    EXPECT_EQ(one.menus.Blocks(*first).button->Child(0)->name,
              "m3_" + first->Code() + "_RegionBlock_Body");
    // The node's name carries the region's code, and reading it back must give the same code;
    // renaming these nodes would break that round trip.
    EXPECT_EQ(GetCodeFromObjName(one.menus.Blocks(*first).button->Child(0)->Child(3)->name),
              first->Code());
    // Page-one buttons belong to the overview page, which an edition with one group does not have.
    EXPECT_EQ(one.menus.Blocks(*first).pageOneButton, nullptr);

    MenuPartsWorld two("states", 1.0f); // an overview page and group pages
    auto& rg2 = *two.content;
    ASSERT_GT(rg2.regionGroups.size(), 1u);
    EXPECT_FALSE(Shown(two, "m3_HighScore"));
    // The two checks take regions from different groups, so both the overview and the page of a
    // later group are covered.
    EXPECT_NE(two.menus.Blocks(*rg2.regionGroups[0][0]).pageOneButton, nullptr);
    EXPECT_NE(two.menus.Blocks(*rg2.regionGroups[1][0]).button, nullptr);
    EXPECT_EQ(two.menus.m3_RegionScoreObjects.size(), rg2.regionGroups.size());
    // Group titles follow the language.
    two.menus.gameTranslations->ChangeLanguage("German");
    auto* title = two.menus.regionGroupPages[rg2.regionGroupKeys[1]]->Child(2);
    // Index 2 is German in this fixture.
    EXPECT_EQ(title->Get<engine::Text>()->text, rg2.regionGroupNames.at(rg2.regionGroupKeys[1])[2]);
}

TEST(GeneratedPages, TogglingARegionBlockStoresTheChoice) {
    MenuPartsWorld w("noshields", 1.0f);
    w.ChooseOnMenu9(1, 0);
    // The block can be tapped only if the choice on menu 9 really led to menu 3.
    ASSERT_EQ(w.menus.currentMenu, 3);
    const Region* region = w.content->regionGroups[0][0];
    // The flag is read before the tap, so the test holds whether the region starts selected or
    // not.
    const bool before = w.play.Play(*region).isToBeTested;
    ASSERT_TRUE(w.hp.Tap(w.menus.Blocks(*region).button->Child(0)->Child(3)));
    w.Wait(0.5f);
    EXPECT_EQ(w.play.Play(*region).isToBeTested, !before);
    // The number of questions must follow the new selection, so the label is compared with what
    // the records compute after the tap.
    EXPECT_EQ(w.TextOf("m3_QuestionNum_Text"), w.records.QuestionNumString(0));
    auto* body = w.menus.Blocks(*region).button->Child(0);
    // A region that was selected is now off and faded to 0.2; one that was off is now fully
    // opaque.
    EXPECT_FLOAT_EQ(body->Get<engine::Image>()->color.a, before ? 0.2f : 1.f);
}

TEST(GeneratedPages, SevenMapSlotsAndTheMenu9Thumbnail) {
    MenuPartsWorld w("states", 0.5f);
    auto& rg = *w.content;
    for (const char* id : {"m", "q", "o1", "o2", "o3", "o4", "l"})
        ASSERT_NE(w.menus.mapSlotMaps[id], nullptr) << id;
    // The fixture map is 1600 x 1000 (wider than 1.5): the level-page maps are larger.
    EXPECT_FLOAT_EQ(w.maps.mapScaleMenuSeven, 0.875f * 1.2f);
    // 1600 / 1000 is 1.6, above the limit of 1.5, so the base scale of 0.875 is enlarged by 1.2 to
    // 1.05.
    EXPECT_FLOAT_EQ(w.menus.mapSlotRoots["o1"]->localScale.x, 0.875f * 1.2f);
    EXPECT_FLOAT_EQ(w.menus.mapSlotRoots["m"]->localScale.x, 0.85f);
    EXPECT_EQ(w.menus.mapSlotRoots["o2"]->Parent(), w.Find("m7_Medium_Details_Locations_Mask"));
    const Region* aa = rg.regionsDict.at("AA");
    engine::Node* aaOnLocations = RegionOverlay(w.menus.map, MapSlot::l, *aa);
    ASSERT_NE(aaOnLocations, nullptr);
    // Each slot has its own overlay for the same region, so changing one map leaves the others
    // alone.
    EXPECT_NE(RegionOverlay(w.menus.map, MapSlot::m, *aa),
              RegionOverlay(w.menus.map, MapSlot::o1, *aa));
    EXPECT_NE(aaOnLocations->Get<AlphaButton>(), nullptr);
    // Taps on pixels with an alpha below 0.1 do not count as hits on the region, so the empty
    // corners of its picture do not catch them.
    EXPECT_FLOAT_EQ(aaOnLocations->Get<engine::Image>()->alphaHitMinimum, 0.1f);
    // A collider catches taps on its whole rectangle.
    auto* regions = aaOnLocations->Parent();
    // Colliders sit beside the region overlays under the same parent and are told apart only by
    // the start of their name.
    for (int i = 0; i < regions->ChildCount(); ++i)
        if (regions->Child(i)->name.rfind("Collider_", 0) == 0) {
            EXPECT_EQ(regions->Child(i)->Get<AlphaButton>(), nullptr);
        }
    EXPECT_EQ(w.Find("m9_Locations_Thumbnail")->ChildCount(), 1);
}

TEST(GeneratedPages, BracketedCodesShowTheirBracketGreyed) {
    // Only the first bracket is kept: "(C)" is dropped. The alpha tag's 66 is hexadecimal for 102
    // of 255, or 40 percent opacity.
    EXPECT_EQ(ChangeBracketedTextToGrey("A(B)(C)", false, false), "A <alpha=#66>(B)");
    // Without a bracket the code comes back unchanged, even with the last flag set.
    EXPECT_EQ(ChangeBracketedTextToGrey("FR", false, true), "FR");
    // The last flag raises the bracket slightly and shrinks it to 75 percent.
    EXPECT_EQ(ChangeBracketedTextToGrey("DK(GL)", false, true),
              "DK <voffset=0.1em><size=75%><alpha=#66>(GL)");
    // The middle flag puts the bracket on a line of its own, so a line break takes the place of
    // the space.
    EXPECT_EQ(ChangeBracketedTextToGrey("A(B)", true, false),
              "A<line-height=100%>\n<alpha=#66>(B)");
}

} // namespace

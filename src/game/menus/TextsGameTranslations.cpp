// The interface texts in the current language: the label table, the two-line topic
// labels of the custom selectors, the level-page symbol positions per language, the
// region-group titles and the content's example texts.
#include "game/menus/TextsGameTranslations.h"

#include "engine/Components.h"
#include "game/menus/InterfaceSteps.h"
#include "game/menus/MenuState.h"

#include <map>

namespace {

// Works on its own copy, so the caller's string stays as it was. ChangeTexts trims a label this
// way before adding a colon, so "Last five " becomes "Last five:" with no gap.
std::string TrimEnd(std::string s) {
    while (!s.empty() &&
           (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.pop_back();
    return s;
}

// The search resumes after the inserted text, so a replacement that itself contains the pattern is
// not replaced again and the loop ends. The pattern must not be empty, since an empty one matches
// at every position.
std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// A negative index or a row with too few translations gives the shared empty string instead of
// reading past the end. The result is a reference, so the list must outlive its use.
const std::string& Entry(const Texts& list, int index) {
    static const std::string empty;
    return index >= 0 && static_cast<std::size_t>(index) < list.size()
               ? list[static_cast<std::size_t>(index)]
               : empty;
}

// Middle parts of the level page's node names, from first level to sixth: "m7_" + "Easy" +
// "_Button_Text". They must match the scene's spelling, because nodes are looked up by these
// names.
constexpr const char* kLevels[] = {"Easy", "Medium", "Hard", "Hardest", "Lvl5", "Lvl6"};

} // namespace

GameTranslations::GameTranslations(MenuState& gc) : regionTranslations(gc), gc_(gc) {}

// Points at the edition held inside the menu state, so it is never null and callers use it
// unchecked.
const Edition* GameTranslations::Content() const {
    return &gc_.edition;
}

// Can be null, so callers test it before looking up nodes.
engine::Node* GameTranslations::Root() const {
    return gc_.screenRoot;
}

// Clearing first lets a second call rebuild the list instead of doubling it. A level whose node is
// not found is skipped, so positions line up with kLevels only when all six nodes exist.
void GameTranslations::Start() {
    menuSevenLevelTexts.clear();
    if (!Root()) return;
    for (const char* level : kLevels)
        if (auto* n = Root()->Find(std::string("m7_") + level + "_Button_Text"))
            menuSevenLevelTexts.push_back(n->Get<engine::Text>());
}

// An unknown key and a row without an entry for the current language both give an empty string, so
// a caller that needs a fallback has to test for empty, as ChangeTexts does for "publicDomain".
std::string GameTranslations::T(const std::string& key) const {
    const Edition* rg = Content();
    auto it = rg->gameStrings.find(key);
    return it == rg->gameStrings.end() ? std::string() : Entry(it->second, gc_.play.languageIndex);
}

// A missing root, node or text component is passed over silently. That lets ChangeTexts name nodes
// without checking for each one, but a misspelt name also goes unnoticed.
void GameTranslations::Set(const std::string& nodeName, const std::string& text) const {
    if (!Root()) return;
    if (auto* n = Root()->Find(nodeName))
        if (auto* t = n->Get<engine::Text>()) t->text = text;
}

void GameTranslations::Show(const std::string& nodeName, bool shown) const {
    if (!Root()) return;
    if (auto* n = Root()->Find(nodeName)) n->SetActive(shown);
}

// Settles the language name and index first, then refreshes the texts. The steps called at the end
// read those two values, so they must not run before the loop.
void GameTranslations::ChangeLanguage(std::string language) {
    const auto& languages = gc_.edition.languages;
    // The starting choice is the fallback. With languages {"English", "French"}, "French" ends as
    // index 1, while an unlisted "Dutch" stays on "English" and index 0. With an empty list the
    // requested name is kept, with index 0.
    gc_.currentLanguage = languages.empty() ? language : languages.front();
    gc_.play.languageIndex = 0;
    for (std::size_t i = 0; i < languages.size(); ++i)
        if (languages[i] == language) {
            gc_.currentLanguage = languages[i];
            gc_.play.languageIndex = static_cast<int>(i);
        }
    ChangeTexts();
    regionTranslations.ChangeRegionTexts();
    ChangeStdMenuItemPositions();
    ChangeRegionGroupTitles();
    ChangeRegionCodes();
}

// Builds two lines, the region word small and half transparent, the topic at full size. Each line
// opens with its own font, colour and size tags, so they can swap places: the region word comes
// first normally, the topic first when reversed.
std::string GameTranslations::GetMenuTwoString(const std::string& label, bool isReversed) const {
    const std::string regional = std::string("<font=\"Barlow Bold TMP\">") +
                                 "<color=\"black\"><size=70%><alpha=#80>" +
                                 gc_.edition.GetLocalizedRegionalString(gc_.play.languageIndex);
    const std::string topic =
        std::string("<font=\"Barlow Bold TMP\" material=\"Barlow Bold TMP - Outline\">") +
        "<color=\"white\"><size=100%>" + label;
    return isReversed ? topic + "\n" + regional : regional + "\n" + topic;
}

// Rewrites the fixed labels from the string table using the language index already set by
// ChangeLanguage. The early return on a missing root also covers the credits lookup further down,
// which uses the root without testing it.
void GameTranslations::ChangeTexts() {
    const Edition* rg = Content();
    if (!Root()) return;
    const bool birds = rg->containsBirds, flowers = rg->containsFlowers;
    const bool shields = rg->containsShields;
    // One key serves the topic list, the info panel and the level page, so they agree on the word.
    // Seals win if an edition sets both flags.
    const std::string shieldKey = rg->isSeals        ? "seals"
                                  : rg->isCoatOfArms ? "coatsOfArms"
                                                     : "shields";
    // May be null. The labels that depend on it are then left alone, and the region counts show as
    // bare numbers.
    const RegionType* type = rg->gameRegionType.get();

    Set("m1_RateApp_Text", T("rateTheApp"));
    Set("RecordsNotice_Title", T("recordsNoticeTitle"));
    Set("RecordsNotice_Button_Text", T("recordsNoticeOk"));
    // The notice may be open while the language changes, so its text is looked up again from the
    // kind now showing. With no notice up the key is null and nothing is written.
    if (const char* key = MenuState::RecordsNoticeTextKey(gc_.recordsNoticeShown))
        Set("RecordsNotice_Text", T(key));
    Set("m2_Progress_Complete_Text", T("complete"));
    Set("m2_Title_Questions", T("questions"));
    Set("m2_Title_Answers", T("answers"));
    Set("m2_Button_Continue", T("continue"));

    // English puts the region word above the topic; other languages put it below.
    const bool reversed = gc_.currentLanguage != "English";
    // Each pair is a node name ending and a string key. The order has no effect, since labels are
    // placed by node name.
    std::vector<std::pair<std::string, std::string>> topics = {{"Names", "names"},
                                                               {"Maps", "maps"},
                                                               {"Flags", "flags"},
                                                               {"Capitals", "capitalCities"},
                                                               {"LargestCities", "largestCities"}};
    if (shields) topics.emplace_back("Shields", shieldKey);
    topics.emplace_back("TwoLetterCode",
                        rg->isPostalAbbreviations ? "postalAbbreviations" : "abbreviations");
    if (birds) topics.emplace_back("Birds", "birds");
    if (flowers) topics.emplace_back("Flowers", "flowers");
    // The same two-line label goes to the question selector and the answer selector, so a topic
    // reads alike in both.
    for (const auto& [node, key] : topics) {
        const std::string label = GetMenuTwoString(T(key), reversed);
        Set("m2_Questions_Text_" + node, label);
        Set("m2_Answers_Text_" + node, label);
    }

    Set("m3_AminoAcidInfo_Bird_Title", T("bird"));
    Set("m3_AminoAcidInfo_Flower_Title", T("flower"));
    Set("m3_AminoAcidInfo_Flag_Title", T("flag"));
    Set("m3_AminoAcidInfo_TwoLetterCode_Title", T("abbreviation"));
    // The sprite tags go in front of the capital and largest city titles unless the edition has
    // both birds and flowers.
    if (birds && flowers) {
        Set("m3_AminoAcidInfo_CapitalCity_Title", T("capital"));
        Set("m3_AminoAcidInfo_Largest_Title", T("largestCity"));
    } else {
        Set("m3_AminoAcidInfo_CapitalCity_Title", "<sprite=5>  " + T("capital"));
        Set("m3_AminoAcidInfo_Largest_Title", "<sprite=6>  " + T("largestCity"));
    }
    // "shields" is plural and has a separate singular key for this panel; the other two keys are
    // used unchanged.
    if (shields)
        Set("m3_AminoAcidInfo_Shield_Title", T(shieldKey == "shields" ? "shield" : shieldKey));
    Set("m3_AminoAcidInfo_ProvinceTerritory", "");
    Set("m3_AminoAcidInfo_Score_Panel_Title_1", T("pastResults"));
    Set("m3_AminoAcidInfo_ProgressBar_Title_3", TrimEnd(T("lastFive")) + ":");
    if (type) Set("m3_SelectRegions", gc_.play.TextOf(type->selectRegionsString));
    Set("m3_Start_Button_Text", T("startQuiz"));
    Set("m3_SelectWeak_Text", T("selectWeak"));
    Set("m7_Button_StartQuiz_Text", T("startQuiz"));
    Set("m4_Button_Restart_Text", T("restart"));
    Set("m4_Button_NextLevel_Text", T("nextLevel"));
    Set("m4_PhotoCredits_Text", T("photoCredits"));
    Set("m5_Title_Language", T("language"));
    Set("m5_Button_Confirm_Text", T("confirm"));
    Set("m7_Title_Difficulty", T("difficulty"));
    Set("m7_Easy_Button_Text", T("level1"));
    Set("m7_Medium_Button_Text", T("level2"));
    Set("m7_Hard_Button_Text", T("level3"));
    Set("m7_Hardest_Button_Text", T("level4"));
    Set("m7_Lvl5_Button_Text", T("level5"));
    if (!rg->areLevelsAdditive && type)
        Set("m7_Lvl6_Button_Text", gc_.play.TextOf(type->allRegionsStrings));
    Set("m7_Easy_Includes_Text", T("includes"));
    Set("m7_Medium_AlsoIncludes_Text", T("alsoIncludes"));
    Set("m7_Hard_AlsoIncludes_Text", T("alsoIncludes"));
    // The birds flag brings in the flowers title as well, just as birdsOnly covers both symbols in
    // ChangeStdMenuItemPositions.
    if (birds) {
        Set("m7_Hardest_AlsoIncludes_Text", T("alsoIncludes"));
        Set("m7_Hardest_Birds_Title", T("birds"));
        Set("m7_Hardest_Flowers_Title", T("flowers"));
    }
    Set("m7_Easy_Maps_Title", T("maps"));
    Set("m7_Easy_Capitals_Title", T("capitalCities"));
    Set("m7_Medium_Flags_Title", T("flags"));
    Set("m7_Medium_LargestCity_Title", T("largestCities"));
    if (shields) Set("m7_Hard_Shields_Title", T(shieldKey));
    // The first matching flag decides. An edition marked both as postal and as having states shows
    // the postal wording.
    std::string codeKey = "abbreviations";
    if (rg->isPostalAbbreviations)
        codeKey = "postalAbbreviations";
    else if (rg->containsStates)
        codeKey = "stateAbbreviations";
    else if (rg->containsGermanStates)
        codeKey = "deStateAbbreviations";
    else if (rg->containsCantons)
        codeKey = "cantonAbbreviations";
    Set("m7_Hard_TwoLetterCode_Title", T(codeKey));
    for (const char* level : kLevels) {
        // With additive levels the sixth level's texts are left untouched, here and at its button
        // above.
        if (std::string(level) == "Lvl6" && rg->areLevelsAdditive) continue;
        Set(std::string("m7_") + level + "_HighScore_NoScore_Text", T("noPreviousScores"));
    }
    // Each level names the one before it: for k = 2 the "#" in the phrase becomes "1", for k = 6
    // it becomes "5". These node names begin with a capital M, unlike the others on the page.
    for (int k = 2; k <= 6; ++k)
        Set("M7_Lvl" + std::to_string(k) + "_Unlock_Text",
            ReplaceAll(T("completeLevel#"), "#", std::to_string(k - 1)));

    // When levels are not additive, each middle level shows how many regions it adds. The first
    // level has no such note, and the last standard level has its note hidden.
    if (!rg->areLevelsAdditive) {
        const int L = rg->numOfLevelsStandard;
        // The index is zero-based, so note(1) counts the second level's regions. A difficulty with
        // no entry counts as 0.
        auto note = [&](int k) {
            const std::size_t count =
                static_cast<std::size_t>(k) < rg->regionsByDifficulty.size()
                    ? rg->regionsByDifficulty[static_cast<std::size_t>(k)].size()
                    : 0;
            // Built by appending: g++ 12 at -O3 misreads `"+" + std::string` as an
            // overlapping copy (-Wrestrict) and the build treats that as an error.
            std::string text = "+";
            text += type ? rg->CountText(static_cast<long long>(count), type->regionCountSingular,
                                         type->regionPlural, gc_.play.languageIndex)
                         : std::to_string(count);
            return text;
        };
        const char* notes[] = {"m7_Medium_AdditionalRegionsNum_Text_1",
                               "m7_Hard_AdditionalRegionsNum_Text_1",
                               "m7_Hardest_AdditionalRegionsNum_Text_1"};
        bool stopped = false;
        // Stops at the first level that gets no note and hides that one. With L = 4, Medium and
        // Hard are filled (4 is not below 3 or 4), then Hardest is hidden because 4 < 5.
        for (int k = 1; k <= 3 && !stopped; ++k) {
            if (L < k + 2) {
                Show(notes[k - 1], false);
                stopped = true;
            } else {
                Set(notes[k - 1], note(k));
            }
        }
        // Reached with the three notes filled, so L is at least 5. At L = 5 the fifth level is the
        // last and its note is hidden; from 6 on it shows note(4).
        if (!stopped) {
            if (L > 5)
                Set("m7_Lvl5_AdditionalRegionsNum_Text_1", note(4));
            else
                Show("m7_Lvl5_AdditionalRegionsNum_Text_1", false);
        }
    }

    Set("m8_Title_PhotoCredits", T("photoCredits"));
    Set("m8_Sources_Title", T("dataSources"));
    // Hidden children are included so that captions not on display are translated too. The rfind
    // from position 0 is a prefix test, so numbered or suffixed caption names match.
    if (auto* credits = Root()->Find("m8_Scroll_Content"))
        for (auto* t : credits->GetInChildren<engine::Text>(engine::Hidden::Include))
            if (t->node->name.rfind("m8_Attribution_Caption", 0) == 0) t->text = T("photoBy");
    // A table without the word keeps the licence's own name.
    if (const std::string publicDomain = T("publicDomain"); !publicDomain.empty())
        for (auto* t : gc_.publicDomainTexts)
            t->text = publicDomain;
    gc_.ChangeSourceTexts();
    Set("m9_Standard_Text", T("standard"));
    Set("m9_Custom_Text", T("custom"));
    Set("m9_Title_GameType", T("selectGame"));
    Set("m9_Locations_Text", T("findOnTheMap"));
    Set("m9_MC_Text", T("multipleChoice"));
    Set("m9_Button_Continue_Text", T("continue"));
    Set("m10_Button_Continue_Text", T("continue"));
    ChangeLanguageQuestionTypeOptions();
    Set("m10_Questions_Text", T("questions"));
    Set("q_Locations_Submit_Text", T("confirmAnswer"));
    Set("m11_Settings_Text", T("settings"));
    Set("m11_ChangeLanguage_Text", T("changeLanguage"));
    Set("m11_Sound_Text", T("sound"));
    Set("m11_PrivacySettings_Text", T("privacySettings"));
}

// Options and labels are paired by position, and the loop ends with the shorter list. The title is
// the option's second child; an option lacking it is skipped.
void GameTranslations::ChangeLanguageQuestionTypeOptions() {
    for (std::size_t i = 0; i < gc_.questionTypeOptions.size() && i < questionTypeLabels.size();
         ++i) {
        auto* option = gc_.questionTypeOptions[i];
        auto* title = option ? option->Child(1) : nullptr;
        if (auto* t = title ? title->Get<engine::Text>() : nullptr)
            t->text = Entry(questionTypeLabels[i], gc_.play.languageIndex);
    }
}

// Shifts the level page symbols sideways to suit the title in each language. Heights are the same
// for all languages: 71 for the upper row and -250 for the lower.
void GameTranslations::ChangeStdMenuItemPositions() {
    const Edition* rg = Content();
    if (!Root()) return;
    struct Row {
        const char* node;
        float y;
        float x[6]; // English, French, German, Spanish, Portuguese, Italian
        bool birdsOnly;
    };
    static const Row rows[] = {
        {"m7_Easy_Maps_Symbol", 71, {-195, -203, -222, -231, -230, -231}, false},
        {"m7_Easy_Capitals_Symbol", -250, {-207, -245, -251, -270, -270, -243}, false},
        {"m7_Medium_Flags_Symbol", 71, {-175, -285, -236, -270, -270, -258}, false},
        {"m7_Medium_LargestCity_Symbol", -250, {-205, -303, -239, -300, -300, -261}, false},
        {"m7_Hard_Shields_Symbol", 71, {-245, -238, -244, -244, -244, -244}, false},
        {"m7_Hard_TwoLetterCode_Symbol", -250, {-260, -255, -288, -288, -288, -288}, false},
        {"m7_Hardest_Birds_Symbol", 71, {-224, -230, -265, -250, -230, -228}, true},
        {"m7_Hardest_Flowers_Symbol", -250, {-224, -250, -263, -250, -230, -232}, true},
    };
    // Columns go by language name, not by languageIndex, because that index follows the edition's
    // own list. In an edition with {"English", "Spanish"}, Spanish has index 1 but needs column 3.
    // An unlisted language takes the English column.
    static const std::map<std::string, int> column = {{"English", 0},    {"French", 1},
                                                      {"German", 2},     {"Spanish", 3},
                                                      {"Portuguese", 4}, {"Italian", 5}};
    auto it = column.find(gc_.currentLanguage);
    const int c = it == column.end() ? 0 : it->second;
    // Must run before the shield adjustment below, as it puts the code symbol back at -250 on each
    // call. The adjustment then sets (71 - 250) / 2 = -89.5, an absolute height, so repeated
    // language changes do not make it drift.
    for (const auto& row : rows) {
        if (row.birdsOnly && !(rg->containsBirds)) continue;
        // Depth is carried over from the node, so only the place on the page changes.
        if (auto* n = Root()->Find(row.node))
            n->localPosition = {row.x[c], row.y, n->localPosition.z};
    }
    // Without shields the code is the only topic level 3 adds: its row moves to the
    // middle of the two rows' places instead of sitting under an empty first row.
    if (!rg->containsShields)
        for (const char* name : {"m7_Hard_TwoLetterCode_Title_Back", "m7_Hard_TwoLetterCode_Title",
                                 "m7_Hard_TwoLetterCode_Symbol"})
            if (auto* n = Root()->Find(name)) n->localPosition.y = (71.0f + -250.0f) / 2;
}

void GameTranslations::ChangeRegionCodes() {
    // Only a country part's code holds words: its owner's name.
    for (const auto& [region, blocks] : gc_.regionBlocks) {
        if (!region || !region->hasAssociatedRegion) continue;
        // A region can have two buttons, either of which may be null. The code label sits at the
        // first child of the button's first child, so reordering those children would break the
        // lookup.
        for (engine::Node* block : {blocks.button, blocks.pageOneButton}) {
            engine::Node* body = block ? block->Child(0) : nullptr;
            engine::Node* label = body ? body->Child(0) : nullptr;
            if (auto* t = label ? label->Get<engine::Text>() : nullptr)
                t->text = ChangeBracketedTextToGrey(ShownCode(*region, gc_.play.languageIndex),
                                                    false, true);
        }
    }
}

void GameTranslations::ChangeRegionGroupTitles() {
    const Edition* rg = Content();
    // A group needs both a page and a row of names; one lacking either is skipped and keeps its
    // title. The title is the page's third child.
    for (const auto& key : rg->regionGroupKeys) {
        auto page = gc_.regionGroupPages.find(key);
        auto names = rg->regionGroupNames.find(key);
        if (page == gc_.regionGroupPages.end() || !page->second ||
            names == rg->regionGroupNames.end())
            continue;
        if (auto* title = page->second->Child(2))
            if (auto* t = title->Get<engine::Text>())
                t->text = Entry(names->second, gc_.play.languageIndex);
    }
}

// Fills the example texts from real regions, so they follow the names in the region data. An
// example whose region cannot be resolved keeps the text it had.
void RegionTranslations::ChangeRegionTexts() {
    const Edition* rg = &gc_.edition;
    auto* root = gc_.screenRoot;
    if (!root) return;
    // Takes the first value in the key's row as a region code and looks it up, giving null if the
    // row is absent or empty or the code is unknown. Surrounding whitespace is cut, so " AB\r"
    // finds "AB".
    auto region = [&](const char* key) -> const Region* {
        auto it = rg->gameData.find(key);
        if (it == rg->gameData.end() || it->second.empty()) return nullptr;
        std::string code = it->second[0];
        auto b = code.find_first_not_of(" \t\r\n");
        auto e = code.find_last_not_of(" \t\r\n");
        // A value of only whitespace has no first character to find; testing for that avoids a
        // substr call from npos, which would throw.
        code = b == std::string::npos ? std::string() : code.substr(b, e - b + 1);
        auto r = rg->regionsDict.find(code);
        return r == rg->regionsDict.end() ? nullptr : r->second;
    };
    const int i = gc_.play.languageIndex;
    auto set = [&](const std::string& nodeName, const std::string& text) {
        if (auto* n = root->Find(nodeName))
            if (auto* t = n->Get<engine::Text>()) t->text = text;
    };
    if (auto* r = region("menu_Example_Name")) {
        set("m2_Questions_Example_Name", Entry(r->regionNames, i));
        set("m2_Answers_Example_Name", Entry(r->regionNames, i));
    }
    // A region without a capital leaves these examples alone. The reference stays valid because
    // the names belong to the region, not to a temporary.
    if (auto* r = region("menu_Example_Capital"); r && r->capital) {
        const std::string& text = Entry(r->capital->names, i);
        set("m2_Questions_Example_Capital", text);
        set("m2_Answers_Example_Capital", text);
        // The picture caption on the question page is optional and shows the same city as the
        // selectors.
        if (m10_Questions_Image_Text_CapitalCities)
            m10_Questions_Image_Text_CapitalCities->text = text;
    }
    if (auto* r = region("menu_Example_LargestCity"); r && r->largestCity) {
        const std::string& text = Entry(r->largestCity->names, i);
        set("m2_Questions_Example_LargestCity", text);
        set("m2_Answers_Example_LargestCity", text);
        if (m10_Questions_Image_Text_LargestCities)
            m10_Questions_Image_Text_LargestCities->text = text;
    }
}

// The shipped screen design: it loads clean, holds every node the program looks up by
// name, keeps touch targets and type at phone sizes, and defines the design colours.
#include "MenuPartsWorld.h"

#include "engine/Components.h"

#include <gtest/gtest.h>

namespace {

TEST(ScreenDesign, LoadsWithoutErrors) {
    MenuPartsWorld w("states", 0.1f);
    for (const auto& e : w.sceneErrors)
        ADD_FAILURE() << e;
}

TEST(ScreenDesign, HoldsTheNamedNodes) {
    MenuPartsWorld w("states", 0.1f);
    const char* names[] = {"menu0",
                           "menu2",
                           "menu3",
                           "menu4",
                           "menu5",
                           "menu7",
                           "menu8",
                           "menu9",
                           "menu10",
                           "menu11",
                           "m9_Scroller_GameMode",
                           "m9_Scroller_GameType",
                           "m9_Continue_Button",
                           "m9_Title_GameType",
                           "m9_Standard_Text",
                           "m9_Custom_Text",
                           "m9_Locations_Text",
                           "m9_MC_Text",
                           "m9_Question_Image_MapThumbnail",
                           "m9_Question_Image_QuestionMark",
                           "m9_Button_Continue_Text",
                           "m10_Scroller_QuestionType",
                           "m10_Scroller_QuestionType_Panel",
                           "m10_Continue_Button",
                           "m10_Questions_Text",
                           "m10_Button_Continue_Text",
                           "m7_Scroller_Difficulty",
                           "m7_StartQuiz_Button",
                           "m7_Title_Difficulty",
                           "m7_Button_StartQuiz_Text",
                           "m7_Easy_HighScore_1_Text",
                           "m7_Lvl6_HighScore_3_Time_Text",
                           "m7_Hard_Details_Locations_Mask",
                           "m7_Lvl6_Details_Locations_Mask",
                           "M7_Lvl2_Unlock_Text",
                           "M7_Lvl6_Unlock_Text",
                           "m7_Lvl6_Unlock_Image",
                           "m7_Hardest_Flowers_Symbol",
                           "m7_Lvl5_AdditionalRegionsNum_Text_1",
                           "m2_Scroller_Questions",
                           "m2_Scroller_Answers",
                           "m2_Continue_Button",
                           "m2_Progress_Circle_Green",
                           "m2_Progress_Percent_Text",
                           "m2_highScore",
                           "m2_highScoreText",
                           "m2_highScoreTimeText",
                           "m2_Questions_Text_TwoLetterCode",
                           "m2_Answers_Text_Flowers",
                           "m3_Scroller_SelectRegions",
                           "m3_Scroller_SelectRegions_Panel",
                           "m3_StartQuiz_Button",
                           "m3_HighScore",
                           "m3_QuestionNum_Text",
                           "m3_SelectRegions",
                           "m3_Start_Button_Text",
                           "m3_AminoAcidInfo",
                           "m3_AminoAcidInfo_Map",
                           "m3_AminoAcidInfo_Cancel",
                           "m3_ProgressBar_Boxes",
                           "m3_AminoAcidInfo_Score",
                           "m3_AminoAcidInfo_Adjust",
                           "m3_AminoAcidInfo_Score_Adjust",
                           "m3_FadedBack_Capital_Title",
                           "m3_ImageEnlarge",
                           "m3_ImageEnlarge_Attribution_Text",
                           "m4_EndScore_Text",
                           "m4_Buttons",
                           "m4_Button_Restart_Text",
                           "m4_RateApp_Image",
                           "m1_RateApp_Text",
                           "m4_QuestionNum_Text",
                           "m5_LanguageGrid",
                           "m5_Confirm_Button",
                           "m8_Title_PhotoCredits",
                           "m8_Scroll_Content",
                           "m11_Button_Sound_On",
                           "m11_Button_Sound_Off",
                           "m11_Button_Analytics",
                           "m11_Button_ChangeLanguage",
                           "q_MC_Question",
                           "q_MC_Question_Box_Mask",
                           "q_MC_Question_Box_Image_Overlay",
                           "q_MC_Options",
                           "q_MC_Option_6_Button_Text",
                           "q_MC_Option_4_Button_Magnify",
                           "q_MC_Option_1_Correct_Image",
                           "q_MC_Answer_Subtitle_Text",
                           "q_Locations_MapBox_Mask",
                           "q_Locations_Submit",
                           "q_Locations_Question_Correct",
                           "q_Score_Text",
                           "q_Timer",
                           "BackButton",
                           "SettingsButton",
                           "Background"};
    for (const char* name : names)
        EXPECT_NE(w.Find(name), nullptr) << name;
    for (const char* t : {"m3_Scroller_Page_Template", "m3_RegionBlock_Template",
                          "m5_LanguageButton_Template", "m10_Scroller_Option_Template"})
        EXPECT_TRUE(w.scene.Template(t)) << t;
    for (const char* c : {"activeColor", "inactiveColor", "backgroundColor", "paleYellow", "yellow",
                          "lightYellow", "lightBlue", "lightBlueFaded"})
        EXPECT_TRUE(w.scene.colors.count(c)) << c;
    // The opening's layout names nodes that exist.
    ASSERT_EQ(w.scene.layouts.count("standard"), 1u);
    for (const auto& edit : w.scene.layouts.at("standard"))
        for (const auto& name : edit.nodes)
            EXPECT_NE(w.Find(name), nullptr) << name;
}

// A find-on-the-map question that fills its box stays clear of the mark beside it (a long
// name such as "Terre-Neuve-et-Labrador" ran up against the question mark).
TEST(ScreenDesign, TheMapQuestionKeepsClearOfItsMark) {
    MenuPartsWorld w("states", 0.1f);
    const engine::Rect text = w.Find("q_Locations_Question_Text")->WorldRect();
    const engine::Rect mark = w.Find("q_Locations_Question_Correct")->WorldRect();
    EXPECT_LE(text.x + text.w + 20, mark.x);
}

// Every tap target is at least 48 dp on a phone (130 units of the 1080-wide design), and
// no text is set below 40 units.
TEST(ScreenDesign, PhoneSizedTargetsAndType) {
    MenuPartsWorld w("states", 0.1f);
    // The edition's map copies are the edition's design, sized by its map.
    auto inMap = [&](const engine::Node* n) {
        for (; n; n = n->Parent())
            for (auto& [id, root] : w.menus.mapSlotRoots)
                if (n == root) return true;
        return false;
    };
    auto check = [&](const engine::Node& root) {
        for (auto* b : root.GetInChildren<engine::Button>(engine::Hidden::Include)) {
            if (inMap(b->node)) continue;
            // The design itself places nothing scaled; start-up animations may scale later.
            EXPECT_GE(b->node->size.x, 130) << b->node->name;
            EXPECT_GE(b->node->size.y, 130) << b->node->name;
        }
        for (auto* t : root.GetInChildren<engine::Text>(engine::Hidden::Include)) {
            EXPECT_GE(t->autoSize ? t->fontSizeMin : t->fontSize, 40) << t->node->name;
        }
    };
    check(*w.menus.screenRoot);
    for (auto& [name, node] : w.scene.templates)
        check(*node);
}

} // namespace

// The menu flow on the headless backend: the opening, the forward buttons, the back
// routes, settings round trips, locked levels, the menu-2 topic correction and the
// quiz start.
#include "MenuWorld.h"

#include "engine/Components.h"
#include "engine/Scroll.h"
#include "game/quizscreen/QuizScreen.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// This asks for the whole chain of parents to be active, so a node inside a hidden menu counts as
// not shown even when its own flag is on. A name without a node also gives false.
bool Shown(MenuWorld& w, const std::string& name) {
    auto* n = w.Find(name);
    return n && n->ActiveInHierarchy();
}

TEST(MenuFlow, OpensOnMenu9WithTheFreshConfiguration) {
    MenuWorld w;
    EXPECT_EQ(w.gc->currentMenu, 9);
    EXPECT_TRUE(Shown(w, "menu9"));
    EXPECT_FALSE(Shown(w, "menu7"));
    EXPECT_FALSE(Shown(w, "BackButton"));
    EXPECT_TRUE(Shown(w, "SettingsButton"));
    EXPECT_FLOAT_EQ(w.Find("SettingsButton")->localScale.x, 1.f);
    EXPECT_FLOAT_EQ(w.Find("m9_Continue_Button")->localScale.x, 1.f);
    // No stored keys: standard, find on the map, first topic, map -> name.
    EXPECT_EQ(w.Page(Pager::m9_GameMode), 0);
    EXPECT_EQ(w.Page(Pager::m9_GameType), 0);
    EXPECT_EQ(w.Page(Pager::m10_QuestionType), 0);
    EXPECT_EQ(w.Page(Pager::m2_Questions), 1);
    EXPECT_EQ(w.Page(Pager::m2_Answers), 0);
    // The back button does nothing on menu 9.
    w.gc->menus.ClickBackButton();
    w.Wait(1);
    EXPECT_EQ(w.gc->currentMenu, 9);
}

TEST(MenuFlow, TheStartHandsTheContentAndItsLanguagesToTheGame) {
    MenuWorld w;
    // The addresses are compared: the game must refer to the very content object of the world and
    // not hold a copy.
    EXPECT_EQ((&w.gc->edition), w.content.get());
    EXPECT_EQ(w.gc->languages, w.content->languages);
    // The sizes have to agree before the loop, which uses one index for both lists.
    ASSERT_EQ(w.gc->regions.size(), w.content->regions.size());
    for (std::size_t i = 0; i < w.gc->regions.size(); ++i)
        EXPECT_EQ(w.gc->regions[i], w.content->regions[i]);
    // The expected language comes from the same function, preferences and device as the game's, so
    // the test does not depend on a particular language.
    const std::string start = RegionsGenerator::ChooseStartLanguage(
        w.gc->platform.prefs, w.gc->languages, w.gc->platform.device);
    EXPECT_EQ(w.gc->currentLanguage, start);
    // The pending language equals the current one at the start, so no change of language is
    // waiting.
    EXPECT_EQ(w.gc->pendingCurrentLanguage, start);
}

TEST(MenuFlow, AQuizScreenThatIsNotConnectedFailsLoudly) {
    Edition edition;
    // The controller is built bare, with no quiz screen attached to its menus. The edition is
    // declared first so that it outlives the controller, which refers to it.
    GameController gc{engine::Platform{}, edition};
    EXPECT_THROW(gc.menus.StartQuizRun(false), std::logic_error);
    EXPECT_THROW(gc.menus.EndScoreAnimation(), std::logic_error);
}

TEST(MenuFlow, StartUpKeepsTheQuizNodeArraysInOptionOrder) {
    MenuWorld w;
    auto& gc = *w.gc;
    ASSERT_EQ(gc.mcOptionObjs.size(), 6u);
    // Index k must mean the same option in each of these arrays, since a shift in one would pair
    // an option with another's text or image. Node names count from 1, so index 0 belongs to
    // q_MC_Option_1.
    for (int k = 0; k < 6; ++k) {
        const std::string option = "q_MC_Option_" + std::to_string(k + 1);
        EXPECT_EQ(gc.mcOptionObjs[k], w.Find(option));
        EXPECT_EQ(gc.answerObjs[k], w.Find(option + "_Button_Text"));
        EXPECT_EQ(gc.mcOptsTxts[k], gc.answerObjs[k]);
        EXPECT_EQ(gc.q_MC_Options_Correct_Images[k], w.Find(option + "_Correct_Image"));
        EXPECT_EQ(gc.subtitleObjs[k], w.Find(option + "_Answer_Subtitle"));
        EXPECT_EQ(gc.mcOptionImageOverlays[k], w.Find(option + "_Button_Image_Overlay"));
        EXPECT_FLOAT_EQ(gc.multipleChoiceOptionRotations[k], w.Find(option)->localRotation);
    }
    // The history boxes run from box 10 down to box 1.
    ASSERT_EQ(gc.progressBarBoxes.size(), 10u);
    // Index 0 is the box with the highest number, so code that walks this list goes from Box10 to
    // Box1.
    EXPECT_EQ(gc.progressBarBoxes.front()->name, "Box10");
    EXPECT_EQ(gc.progressBarBoxes.back()->name, "Box1");
}

TEST(MenuFlow, TheOpeningAppliesTheStandardLayoutOnce) {
    MenuWorld w;
    // The height is 1920 less 200, which is 1720.
    EXPECT_FLOAT_EQ(w.Find("m7_Content")->size.y, 1920 - 200);
    EXPECT_FLOAT_EQ(w.Find("m9_Content")->size.y, 1920 - 200);
    EXPECT_FLOAT_EQ(w.Find("StandardButtons")->size.y, 1920 + 185);
    EXPECT_FLOAT_EQ(w.Find("q_Locations_Submit")->localPosition.y, -752.7f);
    EXPECT_EQ(w.Find("q_Locations_MapBox")->size, (engine::Vec2{1125, 1280}));
    EXPECT_FLOAT_EQ(w.Find("m4_EndScore_Text")->localPosition.x, -5);
    // The position is kept before the second call. A layout that moves nodes by an offset would
    // move this one again if it ran twice.
    const float questionY = w.Find("q_MC_Question")->localPosition.y;
    w.gc->menus.ApplyStandardLayout();
    EXPECT_FLOAT_EQ(w.Find("q_MC_Question")->localPosition.y, questionY) << "once only";
    // Content areas hang from their top edge: their children did not move.
    EXPECT_FLOAT_EQ(w.Find("m9_Content")->localPosition.y, 960);
}

TEST(MenuFlow, RestoresTheStoredSelectorPages) {
    MenuWorld w("noshields", 2.0f, [](engine::PreferenceStore& prefs) {
        prefs.SetString("currentQuestionType", "twoLetterCode");
        prefs.SetString("currentAnswerType", "mapLocation");
        prefs.SetInt("GameModePage", 1);
        prefs.SetInt("GameTypePage", 1);
    });
    // Without shields, birds and flowers the code is the sixth topic page.
    EXPECT_EQ(w.Page(Pager::m2_Questions), 5);
    // The topic must be restored along with the page, since the two are kept separately.
    EXPECT_EQ(w.gc->currentQuestionTopic, Topics::twoLetterCode);
    EXPECT_EQ(w.Page(Pager::m2_Answers), 0); // a topic not offered restores page 0
    EXPECT_EQ(w.Page(Pager::m9_GameMode), 1);
    EXPECT_EQ(w.Page(Pager::m9_GameType), 1);
}

TEST(MenuFlow, ForwardRoutesOfMenu9) {
    struct Case {
        int mode, type, menu;
    };
    for (Case c : {Case{0, 0, 7}, Case{0, 1, 10}, Case{1, 0, 3}, Case{1, 1, 2}}) {
        // A new world for each route keeps the pages stored by one case from becoming the starting
        // pages of the next.
        MenuWorld w;
        w.ChooseOnMenu9(c.mode, c.type);
        EXPECT_EQ(w.gc->currentMenu, c.menu) << c.mode << "/" << c.type;
        EXPECT_TRUE(Shown(w, "BackButton"));
        // The default of -1 is no valid page, so a key that was never written fails the check,
        // also for page 0.
        EXPECT_EQ(w.hp.Prefs().GetInt("GameModePage", -1), c.mode);
        EXPECT_EQ(w.hp.Prefs().GetInt("GameTypePage", -1), c.type);
    }
}

TEST(MenuFlow, BackFromMenu3DependsOnTheGameType) {
    MenuWorld mc;
    mc.ChooseOnMenu9(1, 1); // custom multiple choice: menu 2 first
    ASSERT_EQ(mc.gc->currentMenu, 2);
    mc.Tap("m2_Continue_Button");
    mc.Wait(1.5f);
    ASSERT_EQ(mc.gc->currentMenu, 3);
    mc.Tap("BackButton");
    mc.Wait(1);
    // Multiple choice passed through menu 2 to pick its topics, so back has to stop there. The
    // find-on-the-map route below skipped that menu and returns to menu 9.
    EXPECT_EQ(mc.gc->currentMenu, 2);

    MenuWorld loc;
    loc.ChooseOnMenu9(1, 0); // custom find-on-the-map goes straight to menu 3
    ASSERT_EQ(loc.gc->currentMenu, 3);
    loc.Tap("BackButton");
    loc.Wait(1);
    EXPECT_EQ(loc.gc->currentMenu, 9);
    EXPECT_FALSE(Shown(loc, "BackButton"));
}

TEST(MenuFlow, SettingsRoundTripReturnsToTheMenuItWasOpenedFrom) {
    MenuWorld w;
    w.ChooseOnMenu9(0, 0);
    ASSERT_EQ(w.gc->currentMenu, 7);
    w.Tap("SettingsButton");
    w.Wait(1);
    EXPECT_EQ(w.gc->currentMenu, 11);
    EXPECT_FALSE(Shown(w, "SettingsButton"));
    w.Tap("m11_Button_ChangeLanguage");
    w.Wait(1);
    EXPECT_EQ(w.gc->currentMenu, 5);
    w.Tap("BackButton");
    w.Wait(1);
    // Back from the language menu leads to the settings, and this step must not replace the
    // remembered origin. Otherwise the next back would not reach menu 7.
    EXPECT_EQ(w.gc->currentMenu, 11);
    w.Tap("BackButton");
    w.Wait(1);
    EXPECT_EQ(w.gc->currentMenu, 7);
    EXPECT_TRUE(Shown(w, "SettingsButton"));
}

TEST(MenuFlow, StartOnALockedLevelReturnsToTheHighestUnlockedOne) {
    MenuWorld w;
    w.ChooseOnMenu9(0, 0);
    ASSERT_EQ(w.gc->currentMenu, 7);
    ASSERT_EQ(w.gc->currentLevelLimit, 1);
    // Page 2 has to exist for the jump below, and with a limit of 1 it is a locked level.
    ASSERT_GE(w.gc->menus.Scroller(Pager::m7_Difficulty)->PageCount(), 3);
    w.JumpPager(Pager::m7_Difficulty, 2);
    w.Tap("m7_StartQuiz_Button");
    w.Wait(2);
    // The pager returns to page 0, which is level 1, the highest one allowed by the limit of 1. No
    // game may be counted as started.
    EXPECT_EQ(w.Page(Pager::m7_Difficulty), 0);
    EXPECT_EQ(w.GamesStarted(), 0);
    EXPECT_EQ(w.gc->currentMenu, 7);
    // The start button is offered again.
    EXPECT_TRUE(w.Find("m7_StartQuiz_Button")->Get<engine::Button>()->interactable);
    EXPECT_FLOAT_EQ(w.Find("m7_StartQuiz_Button")->localScale.x, 1.f);
}

TEST(MenuFlow, StartingAStandardQuizReachesTheQuizScreen) {
    MenuWorld w;
    w.ChooseOnMenu9(0, 0);
    w.Tap("m7_StartQuiz_Button");
    w.Wait(1.5f);
    ASSERT_EQ(w.GamesStarted(), 1);
    EXPECT_EQ(w.gc->gameMode, "Standard");
    // The level comes from the pager: page 0 gives "Lvl1".
    EXPECT_EQ(w.gc->currentDifficulty, "Lvl1");
    EXPECT_EQ(w.gc->currentMenu, 0);
    EXPECT_TRUE(w.gc->isQuizRunning);
    EXPECT_TRUE(Shown(w, "q_Locations"));
    EXPECT_FALSE(Shown(w, "q_MC"));
    EXPECT_FALSE(Shown(w, "SettingsButton"));
    EXPECT_GT(w.gc->numOfQuestions, 0);
    EXPECT_EQ(w.gc->currentQuestionNum, 1);
    // Starting and finishing are counted apart. This counter rises at the start, while the count
    // of games played stays at 0 when the quiz is left early.
    EXPECT_EQ(w.hp.Prefs().GetInt("NumOfGamesStarted", 0), 1);
    // Back from the quiz returns to the level menu without a result.
    w.Tap("BackButton");
    w.Wait(1);
    EXPECT_EQ(w.gc->currentMenu, 7);
    EXPECT_FALSE(w.gc->isQuizRunning);
    EXPECT_EQ(w.hp.Prefs().GetInt("NumOfGamesPlayed", 0), 0);
}

TEST(MenuFlow, StartingACustomQuizFromMenu3ReachesTheQuizScreen) {
    MenuWorld w;
    w.ChooseOnMenu9(1, 1);
    w.Tap("m2_Continue_Button");
    w.Wait(1.5f);
    ASSERT_EQ(w.gc->currentMenu, 3);
    w.Tap("m3_StartQuiz_Button");
    w.Wait(1.5f);
    ASSERT_EQ(w.GamesStarted(), 1);
    EXPECT_EQ(w.gc->gameMode, "Custom");
    EXPECT_EQ(w.gc->currentMenu, 0);
    EXPECT_TRUE(Shown(w, "q_MC"));
    w.Tap("BackButton");
    w.Wait(1);
    // A custom quiz returns to the region menu it was started from, where a standard quiz returns
    // to menu 7.
    EXPECT_EQ(w.gc->currentMenu, 3);
}

// The end of a custom quiz raises the restart label and shows the question count under
// it, inside the button: both go wherever the button goes.
TEST(MenuFlow, ACustomEndShowsTheQuestionCountInsideTheRestartButton) {
    MenuWorld w;
    w.ChooseOnMenu9(1, 1);
    w.Tap("m2_Continue_Button");
    w.Wait(1.5f);
    w.Tap("m3_StartQuiz_Button");
    w.Wait(1.5f);
    ASSERT_EQ(w.gc->currentMenu, 0);
    // The end sequence is started directly, so the test need not answer any question. The wait
    // covers the sequence and the opening of menu 4.
    w.gc->platform.sequences->Start(EndOfQuiz(*w.gc), "EndOfQuiz");
    w.Wait(3);
    ASSERT_EQ(w.gc->currentMenu, 4);
    auto* button = w.Find("m4_Button_Restart");
    auto* label = w.Find("m4_Button_Restart_Text");
    auto* count = w.Find("m4_QuestionNum_Text");
    ASSERT_TRUE(count->ActiveInHierarchy());
    EXPECT_NE(w.TextOf("m4_QuestionNum_Text"), "");
    // World rectangles are used because the label, the count and the button need not share a
    // parent, so their local positions could not be compared.
    const engine::Rect b = button->WorldRect();
    const engine::Vec2 c = count->WorldRect().Center();
    EXPECT_TRUE(b.Contains(c)) << c.x << " " << c.y;
    // World y grows upwards: the smaller value puts the count below the label, and the label in
    // turn sits above the middle of the button.
    EXPECT_LT(c.y, label->WorldRect().Center().y);
    EXPECT_GT(label->WorldRect().Center().y, b.Center().y) << "the label makes room";
}

// A quiz overtaken by another menu (a tap during the start's transition, found by the
// monkey run) leaves no clock ticking behind the menus.
TEST(MenuFlow, AMenuOtherThanTheQuizStopsTheClock) {
    MenuWorld w;
    w.ChooseOnMenu9(1, 1);
    w.Tap("m2_Continue_Button");
    w.Wait(1.5f);
    w.Tap("m3_StartQuiz_Button");
    w.Wait(1.5f);
    ASSERT_EQ(w.gc->currentMenu, 0);
    // The clock must be seen running first, or its being stopped at the end would prove nothing.
    ASSERT_TRUE(w.gc->timerIE.IsRunning());
    // The menu is requested directly and not through the back button, so stopping the clock has to
    // be part of showing another menu.
    w.gc->menus.StartShowMenu(7, false, false);
    w.Wait(1);
    EXPECT_EQ(w.gc->currentMenu, 7);
    EXPECT_FALSE(w.gc->timerIE.IsRunning());
}

// A custom start with nothing selected stays on menu 3, with no clock left running.
TEST(MenuFlow, ACustomStartWithNoRegionSelectedStaysOnMenu3) {
    MenuWorld w;
    w.ChooseOnMenu9(1, 1);
    w.Tap("m2_Continue_Button");
    w.Wait(1.5f);
    ASSERT_EQ(w.gc->currentMenu, 3);
    w.Tap("m3_DeselectAll_Button");
    w.Wait(0.5f);
    w.Tap("m3_StartQuiz_Button");
    w.Wait(1.5f);
    EXPECT_EQ(w.gc->currentMenu, 3);
    EXPECT_FALSE(w.gc->timerIE.IsRunning());
    // The start was turned down, so the button has to be usable again once the player has selected
    // regions.
    EXPECT_TRUE(w.Find("m3_StartQuiz_Button")->Get<engine::Button>()->interactable);
}

// Leaving menu 2 with both selectors on one topic moves the answer selector first.
TEST(MenuFlow, Menu2KeepsTheTwoTopicsApart) {
    struct Case {
        int q;          // page of both selectors; -1: the last page
        int answerPage; // expected answer page; -2: the last page but one
    };
    // The answer selector moves one page on, from 0 to 1 or from 3 to 4. On the last page there is
    // no next one, so it steps back: with 9 pages both start on page 8 and the answer ends on 7.
    for (Case c : {Case{0, 1}, Case{3, 4}, Case{-1, -2}}) {
        MenuWorld w;
        w.ChooseOnMenu9(1, 1);
        ASSERT_EQ(w.gc->currentMenu, 2);
        // The negative markers of the cases are turned into real pages here, because the number of
        // topics is known once the menu exists.
        const int n = w.gc->menus.Scroller(Pager::m2_Answers)->PageCount();
        const int q = c.q < 0 ? n - 1 : c.q;
        const int expected = c.answerPage == -2 ? n - 2 : c.answerPage;
        w.JumpPager(Pager::m2_Questions, q);
        w.JumpPager(Pager::m2_Answers, q);
        w.Tap("m2_Continue_Button");
        // This short wait falls between the tap and the end of the correction. A longer one would
        // find menu 3 already open.
        w.Wait(0.3f);
        EXPECT_EQ(w.gc->currentMenu, 2) << "menu 3 waits for the correction";
        w.Wait(1.5f);
        EXPECT_EQ(w.gc->currentMenu, 3);
        EXPECT_EQ(w.Page(Pager::m2_Answers), expected) << q;
        // The question topic stays as chosen. The answer topic and the stored preference must
        // follow the corrected page, or the quiz and the next start would use the old choice.
        EXPECT_EQ(w.gc->currentQuestionTopic, w.gc->quiz.PageNumToParamaterType(q));
        EXPECT_EQ(w.gc->currentAnswerTopic, w.gc->quiz.PageNumToParamaterType(expected));
        EXPECT_EQ(w.hp.Prefs().GetString("currentAnswerType"),
                  w.gc->quiz.PageNumToParamaterType(expected)->topicName);
    }
}

TEST(MenuFlow, SettingsFromMenu2DoesNotSettleTheTopics) {
    MenuWorld w;
    w.ChooseOnMenu9(1, 1);
    ASSERT_EQ(w.gc->currentMenu, 2);
    w.JumpPager(Pager::m2_Questions, 2);
    w.JumpPager(Pager::m2_Answers, 2);
    w.Tap("SettingsButton");
    w.Wait(1.5f);
    EXPECT_EQ(w.gc->currentMenu, 11);
    // Both selectors stay on page 2. Opening the settings does not leave menu 2 for good, so the
    // player's unfinished choice is kept.
    EXPECT_EQ(w.Page(Pager::m2_Answers), 2);
    w.Tap("BackButton");
    w.Wait(1);
    EXPECT_EQ(w.gc->currentMenu, 2);
}

TEST(MenuFlow, EndScreenOffersTheNextLevelFirstAfterALevelUp) {
    for (bool levelUp : {true, false}) {
        MenuWorld w;
        w.ChooseOnMenu9(0, 0);
        // The flag is set by hand in place of a finished quiz, so both forms of the end screen can
        // be shown without playing.
        w.gc->isLevelUp = levelUp;
        w.gc->menus.StartShowMenu(4, false, false);
        auto* next = w.Find("m4_Button_NextLevel");
        auto* restart = w.Find("m4_Button_Restart");
        // The buttons follow the end-score animation.
        for (int f = 0; f < 120 && !restart->ActiveSelf(); ++f)
            w.hp.RunFrames(1);
        // The loop above stops in the frame where the restart button becomes active, or after 120
        // frames at the latest. Two more frames let the first button grow visibly while the
        // delayed one is still at scale 0.
        w.hp.RunFrames(2);
        EXPECT_EQ(next->ActiveSelf(), levelUp);
        EXPECT_TRUE(restart->ActiveSelf());
        if (levelUp) {
            EXPECT_FLOAT_EQ(restart->localScale.x, 0.f) << "restart comes 0.15 s later";
            EXPECT_GT(next->localScale.x, 0.4f);
        }
        // After a second the delayed button has finished as well, so both cases must end in the
        // same state: full size, enabled and the group at its resting height.
        w.Wait(1);
        EXPECT_FLOAT_EQ(restart->localScale.x, 1.f);
        EXPECT_TRUE(restart->Get<engine::Button>()->interactable);
        EXPECT_FLOAT_EQ(w.Find("m4_Buttons")->localPosition.y, -695);
    }
}

} // namespace

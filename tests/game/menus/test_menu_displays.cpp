// What the menus show from the stored records: level pages, locks and top three of
// menu 7, the level markers of menu 10, the badges and order of menu 3.
#include "MenuWorld.h"

#include "engine/Components.h"
#include "engine/Scroll.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

// A name that finds no node counts as not shown. The node's own flag is read, so a hidden parent
// does not make the result false.
bool Shown(MenuWorld& w, const std::string& name) {
    auto* n = w.Find(name);
    return n && n->ActiveSelf();
}

// Reads the number before the first space, so "12 xyz" gives 12. Text without a space is read
// whole, and text that does not begin with a number makes stoi throw, which fails the test.
int Count(const std::string& text) {
    return std::stoi(text.substr(0, text.find(' ')));
}

TEST(Menu7, QuestionCountsFollowTheLevels) {
    for (const char* edition : {"regions27", "regions28"}) {
        MenuWorld w(edition);
        // Mode page 0 with type page 0 is the standard find-on-the-map route, which leads straight
        // to menu 7.
        w.ChooseOnMenu9(0, 0);
        ASSERT_EQ(w.gc->currentMenu, 7);
        auto& rg = *w.content;
        const char* levels[] = {"Easy", "Medium", "Hard", "Hardest", "Lvl5", "Lvl6"};
        const int L = static_cast<int>(rg.regionsByDifficulty.size());
        EXPECT_EQ(w.gc->menus.Scroller(Pager::m7_Difficulty)->PageCount(), rg.numOfLevelsStandard);
        int running = 0;
        for (int k = 0; k < L && k < 6; ++k) {
            const int s =
                static_cast<int>(rg.regionsByDifficulty[static_cast<std::size_t>(k)].size());
            running += s;
            // In an additive edition a level asks for its own regions and those of the levels
            // before it: sizes 5, 7, 9 give 5, 12, 21. Otherwise the first and last levels keep
            // their own size and the levels between get five more: 5, 12, 9.
            int expected = rg.areLevelsAdditive ? running : (k == 0 || k == L - 1) ? s : s + 5;
            EXPECT_EQ(
                Count(w.TextOf(std::string("m7_") + levels[k] + "_Button_NumOfQuestions_Text")),
                expected)
                << edition << " level " << k + 1;
            EXPECT_TRUE(Shown(w, std::string("m7_") + levels[k]));
        }
        // The menu has nodes for six levels. Those past the edition's difficulty table have to
        // stay hidden.
        for (int k = L; k < 6; ++k)
            EXPECT_FALSE(Shown(w, std::string("m7_") + levels[k])) << edition;
    }
}

TEST(Menu7, RecordsLocksAndPage) {
    MenuWorld w("regions28", 2.f, [](engine::PreferenceStore& p) {
        p.SetInt("LevelLimit:Standard:Locations:name", 3);
    });
    w.gc->gameType = "Locations";
    // The record is stored before menu 7 opens, so its texts are expected on entry without a
    // further update. The first field is shown as the score and the third is seconds: 143 is 2 *
    // 60 + 23, shown as 2:23.
    w.hp.Prefs().SetString(w.gc->records.GetPreviousHighScoreKey("Standard", 1, "Lvl2"), "7:3:143");
    w.ChooseOnMenu9(0, 0);
    ASSERT_EQ(w.gc->currentMenu, 7);
    EXPECT_EQ(w.gc->currentLevelLimit, 3);
    // Pages count from 0 and levels from 1, so a limit of 3 opens page 2.
    EXPECT_EQ(w.Page(Pager::m7_Difficulty), 2) << "opens on the highest unlocked level";
    EXPECT_TRUE(Shown(w, "m7_Medium_HighScore_1"));
    EXPECT_EQ(w.TextOf("m7_Medium_HighScore_1_Text"), "<sprite=0>7");
    EXPECT_EQ(w.TextOf("m7_Medium_HighScore_1_Time_Text"), "<sprite=1>2:23");
    EXPECT_FALSE(Shown(w, "m7_Medium_HighScore_NoScore_Text"));
    EXPECT_FALSE(Shown(w, "m7_Medium_HighScore_2"));
    EXPECT_TRUE(Shown(w, "m7_Easy_HighScore_NoScore_Text"));
    // With a limit of 3, levels 2 and 3 are open and level 4 is the first to carry a lock.
    EXPECT_FALSE(Shown(w, "m7_Medium_Unlock_Image"));
    EXPECT_FALSE(Shown(w, "m7_Hard_Unlock_Image"));
    EXPECT_TRUE(Shown(w, "m7_Hardest_Unlock_Image"));
    EXPECT_NEAR(w.Find("m7_Hardest_Unlock_Image")->Get<engine::Image>()->color.a, 0.586f, 1e-4);
    EXPECT_TRUE(Shown(w, "m7_Easy_Details_Locations"));
    EXPECT_FALSE(Shown(w, "m7_Easy_Details_MC"));
    // A quiz on level 2 and back: the pager stays on level 2.
    w.JumpPager(Pager::m7_Difficulty, 1);
    // Level 2 lies below the limit of 3, so the start goes through and the pager is not sent to
    // another level.
    w.Tap("m7_StartQuiz_Button");
    w.Wait(1.5f);
    ASSERT_EQ(w.gc->currentMenu, 0);
    w.Tap("BackButton");
    w.Wait(1.5f);
    EXPECT_EQ(w.gc->currentMenu, 7);
    // Coming back from the quiz must keep the page that was played. The first opening jumped to
    // the highest unlocked level, and doing so again would give page 2.
    EXPECT_EQ(w.Page(Pager::m7_Difficulty), 1);
}

TEST(Menu7, LocksCoverTheirPageAtEitherHeight) {
    MenuWorld w("regions28");
    const char* levels[] = {"Medium", "Hard", "Hardest"};
    // Find on the map: full-height pages; multiple choice, random topic: shorter pages.
    w.ChooseOnMenu9(0, 0);
    ASSERT_EQ(w.gc->currentMenu, 7);
    for (const char* level : levels) {
        const std::string p = std::string("m7_") + level;
        // The lock is compared with its own page, not with a constant, so a page that is resized
        // without its lock fails here.
        EXPECT_EQ(w.Find(p + "_Unlock_Image")->size, w.Find(p)->size) << p;
        EXPECT_FLOAT_EQ(w.Find(p)->size.y, 1200.f);
    }
    w.Tap("BackButton");
    w.Wait(1.5f);
    ASSERT_EQ(w.gc->currentMenu, 9);
    w.ChooseOnMenu9(0, 1);
    ASSERT_EQ(w.gc->currentMenu, 10);
    auto& rg = *w.content;
    // The random choice sits after the real topics. With pages counted from 0, the number of
    // topics is its page: 8 topics fill pages 0 to 7 and random is page 8.
    w.JumpPager(Pager::m10_QuestionType, static_cast<int>(rg.questionTopics.size()));
    w.Tap("m10_Continue_Button");
    w.Wait(1.5f);
    ASSERT_EQ(w.gc->currentMenu, 7);
    ASSERT_EQ(w.gc->currentStandardQuestionTopicString, "Random");
    for (const char* level : levels) {
        const std::string p = std::string("m7_") + level;
        EXPECT_FLOAT_EQ(w.Find(p)->size.y, 1050.f) << p;
        // The same world has already shown the tall pages, so this also proves that the locks
        // shrink with them from 1200 to 1050.
        EXPECT_EQ(w.Find(p + "_Unlock_Image")->size, w.Find(p)->size) << p;
    }
}

TEST(Menu7, ALevelUpUnlocksTheNextLevelInView) {
    MenuWorld w("regions28", 2.f, [](engine::PreferenceStore& p) {
        p.SetInt("LevelLimit:Standard:Locations:name", 3);
    });
    w.ChooseOnMenu9(0, 0);
    ASSERT_EQ(w.gc->currentMenu, 7);
    // As after a perfect level-3 run: the limit is now 4 and the end screen is left.
    w.hp.Prefs().SetInt("LevelLimit:Standard:Locations:name", 4);
    w.gc->isLevelUp = true;
    w.gc->currentMenu = 4;
    // The end of the run is staged by hand: the raised limit, the flag and the current menu 4 must
    // all be set before this call, since they are the state the level menu finds on arrival.
    w.gc->menus.StartShowMenu(7, true, true);
    // Two frames are enough for the menu to take up the level-up flag, yet too few for the lock to
    // be gone. A longer wait here would miss the state checked next.
    w.hp.RunFrames(2);
    EXPECT_FALSE(w.gc->isLevelUp);
    EXPECT_TRUE(w.Find("m7_Hardest_Unlock_Image")->ActiveSelf()) << "the lock shows first";
    w.Wait(2.5f);
    EXPECT_FALSE(w.Find("m7_Hardest_Unlock_Image")->ActiveSelf());
    // The new limit of 4 puts the pager on page 3, while level 5 stays locked because it lies
    // above the limit.
    EXPECT_EQ(w.Page(Pager::m7_Difficulty), 3);
    EXPECT_TRUE(w.Find("m7_Lvl5_Unlock_Image")->ActiveSelf());
}

TEST(Menu10, MarkersShowThePassedNextAndLockedLevels) {
    MenuWorld w("states", 1.f,
                [](engine::PreferenceStore& p) { p.SetInt("LevelLimit:Standard:MC:flagImg", 2); });
    auto& rg = *w.content;
    const int n = rg.numOfLevelsStandard;
    // With at least three levels, child 1 of a row is neither the first nor the final level, so
    // the checks below can treat it as an ordinary locked marker.
    ASSERT_GE(n, 3);
    auto row = [&](std::size_t option) {
        // The markers hang in the last child of each option node, so a child added after that row
        // would break this lookup.
        auto* o = w.gc->menus.questionTypeOptions[option];
        return o->Child(o->ChildCount() - 1);
    };
    // Maps, limit 1: the first level is next, the others locked.
    auto* maps = row(0);
    // An alpha of 0.25 marks the level to play next and 0.1 a locked one.
    EXPECT_EQ(maps->Child(0)->Get<engine::Image>()->color, (engine::Color{0, 0, 0, 0.25f}));
    EXPECT_EQ(maps->Child(1)->Get<engine::Image>()->color, (engine::Color{0, 0, 0, 0.1f}));
    // The final level does not use the ordinary marker at its index. Child n - 1 is hidden and the
    // last child of the row stands in its place: with 4 levels the markers are children 0, 1, 2
    // and the last one.
    EXPECT_FALSE(maps->Child(n - 1)->ActiveSelf());
    auto* last = maps->Child(maps->ChildCount() - 1);
    EXPECT_TRUE(last->Child(0)->ActiveSelf());
    EXPECT_FALSE(last->Child(2)->ActiveSelf());
    // Flags, limit 2: the first level is passed (tick), the second is next.
    auto* flags = row(1);
    // On a passed level child 1 of the marker is switched on and child 0 off.
    EXPECT_TRUE(flags->Child(0)->Child(1)->ActiveSelf());
    EXPECT_FALSE(flags->Child(0)->Child(0)->ActiveSelf());
    EXPECT_EQ(flags->Child(1)->Get<engine::Image>()->color, (engine::Color{0, 0, 0, 0.25f}));
}

TEST(Menu10, ShownMarkersSitEvenlyAboutTheMiddleOfTheirRow) {
    MenuWorld w("states", 1.f);
    auto& rg = *w.content;
    ASSERT_LT(rg.numOfLevelsStandard, 6) << "the fixture's point: rows with hidden markers";
    const std::size_t topics = rg.questionTopics.size();
    // The index equal to the number of topics is the random option, which is included because it
    // has its own level count.
    for (std::size_t i = 0; i <= topics && i < w.gc->menus.questionTypeOptions.size(); ++i) {
        auto* o = w.gc->menus.questionTypeOptions[i];
        auto* row = o->Child(o->ChildCount() - 1);
        std::vector<float> xs;
        for (int j = 0; j < row->ChildCount(); ++j)
            if (row->Child(j)->ActiveSelf()) xs.push_back(row->Child(j)->localPosition.x);
        const int levels = i == topics ? rg.numOfLevelsStandardRandom : rg.numOfLevelsStandard;
        // A row shows one marker for each level, up to six.
        ASSERT_EQ(xs.size(), static_cast<std::size_t>(std::min(levels, 6))) << i;
        // The first and last shown markers mirror each other about x = 0. With a step of 104,
        // three markers sit at -104, 0 and 104, and four at -156, -52, 52 and 156. Counting hidden
        // markers in the layout would shift the row off its middle.
        EXPECT_NEAR(xs.front(), -xs.back(), 1e-3) << i;
        for (std::size_t k = 1; k < xs.size(); ++k)
            EXPECT_NEAR(xs[k] - xs[k - 1], 104.f, 1e-3) << i;
    }
}

TEST(Menu3, BlocksShowBadgesAndPutTheBestKnownFirst) {
    MenuWorld w("noshields", 1.f);
    w.ChooseOnMenu9(1, 0); // custom find on the map: name -> map location
    ASSERT_EQ(w.gc->currentMenu, 3);
    auto& regions = w.content->regionGroups[0];
    ASSERT_GE(regions.size(), 3u);
    // The third region is chosen because it has to move to reach the front; marking the first one
    // would prove nothing about the sorting.
    const Region* best = regions[2];
    const std::string key = w.gc->records.GetPreviousAnsKey(*best, "name", "mapLocation");
    w.gc->records.UpdatePreviousAnswersPercent(key, 1.f, false);
    w.gc->records.UpdatePreviousAnswersPercent(key, 1.f, true);
    // The records changed after the menu was opened, so it has to be refreshed before the blocks
    // are read.
    w.gc->menus.UpdateMenu3();
    auto* grid = w.gc->menus.Blocks(*best).button->Parent();
    // The table order 0, 1, 2 becomes 2, 0, 1: the best known region goes first and the two
    // untried ones move back by one place.
    EXPECT_EQ(grid->Child(0), w.gc->menus.Blocks(*best).button);
    EXPECT_EQ(grid->Child(1), w.gc->menus.Blocks(*regions[0]).button)
        << "the others keep their table order";
    EXPECT_EQ(grid->Child(2), w.gc->menus.Blocks(*regions[1]).button);
    // Hidden texts are included so that index 1 means the badge text whether or not the badge is
    // active.
    auto texts =
        w.gc->menus.Blocks(*best).button->GetInChildren<engine::Text>(engine::Hidden::Include);
    EXPECT_EQ(texts[1]->text, w.gc->records.PercentBadgeText(1.f));
    auto untried = w.gc->menus.Blocks(*regions[0])
                       .button->GetInChildren<engine::Text>(engine::Hidden::Include);
    // A region without answers has an empty badge, not a zero percentage.
    EXPECT_TRUE(untried[1]->text.empty());
}

TEST(Menu2, ProgressIsTheMeanFractionOverAllRegions) {
    MenuWorld w("noshields", 1.f);
    w.ChooseOnMenu9(1, 1);
    ASSERT_EQ(w.gc->currentMenu, 2);
    const auto& regions = w.gc->regions;
    ASSERT_GE(regions.size(), 2u);
    // Map -> name: one region fully known, the others never answered (they count as 0).
    const std::string key = w.gc->records.GetPreviousAnsKey(*regions[0], "mapImg", "name");
    w.gc->records.UpdatePreviousAnswersPercent(key, 1.f, true);
    w.gc->records.UpdatePreviousAnswersPercent(key, 1.f, false);
    w.gc->menus.UpdateHighScoreString_Menu2();
    // One region at 1 and the rest at 0 have a mean of 1 / n. With 50 regions that is a fill of
    // 0.02 and the text "2%".
    const float expected = 1.f / static_cast<float>(regions.size());
    EXPECT_NEAR(w.Find("m2_Progress_Circle_Green")->Get<engine::Image>()->fillAmount, expected,
                1e-5);
    EXPECT_EQ(w.TextOf("m2_Progress_Percent_Text"),
              std::to_string(static_cast<int>(std::lround(expected * 100))) + "%");
    // Turning a selector refreshes the figure: name -> map has no answers.
    w.JumpPager(Pager::m2_Answers, 1);
    w.JumpPager(Pager::m2_Questions, 0);
    w.gc->menus.UpdateHighScoreString_Menu2();
    // Answers are kept for each direction, so the region known from map to name adds nothing to
    // name to map.
    EXPECT_EQ(w.TextOf("m2_Progress_Percent_Text"), "0%");
}

TEST(Menu3, BestRecordOfTheOnlyGroup) {
    MenuWorld w("noshields", 1.f);
    w.ChooseOnMenu9(1, 0);
    ASSERT_EQ(w.gc->currentMenu, 3);
    EXPECT_FALSE(w.Find("m3_HighScore")->ActiveSelf()) << "no record yet";
    w.hp.Prefs().SetString(w.gc->records.GetPreviousHighScoreKey("Custom", 1, ""), "7:3:143");
    w.gc->menus.UpdateMenu3();
    EXPECT_TRUE(w.Find("m3_HighScore")->ActiveSelf());
    // Menu 3 shows the score out of a total made of the first two fields: 7 and 3 give 7/10. Menu
    // 7 shows the 7 alone.
    EXPECT_EQ(w.TextOf("m3_HighScore_Text"), "<sprite=0>7/10");
    EXPECT_EQ(w.TextOf("m3_HighScore_Time_Text"), "<sprite=1>2:23");
}

TEST(Menu3, BestRecordPerGroupPage) {
    MenuWorld w("states", 1.f);
    w.ChooseOnMenu9(1, 0);
    ASSERT_EQ(w.gc->currentMenu, 3);
    // The record key depends on the current group, so group 1 is selected just while its key is
    // built. Group 0 is restored before the update, to show that the second page finds its own
    // record without being the current one.
    w.gc->currentRegionGroup = 1;
    w.hp.Prefs().SetString(w.gc->records.GetPreviousHighScoreKey("Custom", 1, ""), "4:0:59");
    w.gc->currentRegionGroup = 0;
    w.gc->menus.UpdateMenu3();
    auto& scores = w.gc->menus.m3_RegionScoreObjects;
    ASSERT_GE(scores.size(), 2u);
    EXPECT_FALSE(scores[0]->ActiveSelf());
    EXPECT_TRUE(scores[1]->ActiveSelf());
    auto texts = scores[1]->GetInChildren<engine::Text>();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->text, "<sprite=0>4/4");
    // A time under a minute keeps its leading zero minute.
    EXPECT_EQ(texts[1]->text, "<sprite=1>0:59");
    // Filling the pages of all groups must leave the player's current group as it was.
    EXPECT_EQ(w.gc->currentRegionGroup, 0);
}

} // namespace

// Keys on the menus: each key is a tap or a scroll through the same input queue as a
// finger, so the menus change exactly as they would under taps.
#include "MenuWorld.h"

#include "engine/Keys.h"
#include "engine/Scroll.h"

#include <gtest/gtest.h>

namespace {

using engine::Key;

bool Press(MenuWorld& w, Key key, float wait = 1.5f) {
    bool meant = w.gc->menus.PressKey(key);
    w.Wait(wait);
    return meant;
}

// Enter goes forward, Escape and Backspace go back, along the menus' own routes.
TEST(MenuKeys, EnterAndEscapeWalkTheMenus) {
    MenuWorld w;
    struct Step {
        Key key;
        int menu;
    } steps[] = {
        {Key::Enter, 7},     // standard find-on-the-map: the level menu
        {Key::Escape, 9},    // back
        {Key::Right, 9},     // custom mode
        {Key::Enter, 3},     // custom find-on-the-map goes straight to the region list
        {Key::Backspace, 9}, // back from there is the main menu
    };
    for (const Step& s : steps) {
        Press(w, s.key);
        EXPECT_EQ(w.gc->currentMenu, s.menu) << static_cast<int>(s.key);
    }
    // Menu 9 has no back button: Escape means nothing there.
    EXPECT_FALSE(Press(w, Key::Escape));
    EXPECT_EQ(w.gc->currentMenu, 9);
}

// Left and Right turn the focused selector through its arrows; Up and Down move the
// focus between the two selectors of menu 9.
TEST(MenuKeys, ArrowsTurnTheFocusedSelector) {
    MenuWorld w;
    Press(w, Key::Right);
    EXPECT_EQ(w.Page(Pager::m9_GameMode), 1);
    EXPECT_EQ(w.Page(Pager::m9_GameType), 0);
    EXPECT_FALSE(Press(w, Key::Right)) << "no page after the last: its arrow is hidden";
    EXPECT_EQ(w.Page(Pager::m9_GameMode), 1);
    EXPECT_TRUE(Press(w, Key::Down));
    EXPECT_FALSE(Press(w, Key::Down)) << "already on the lower selector";
    Press(w, Key::Right);
    EXPECT_EQ(w.Page(Pager::m9_GameType), 1);
    EXPECT_EQ(w.Page(Pager::m9_GameMode), 1);
    Press(w, Key::Up);
    Press(w, Key::Left);
    EXPECT_EQ(w.Page(Pager::m9_GameMode), 0);
    EXPECT_EQ(w.Page(Pager::m9_GameType), 1);
    // A selector the player touches takes the keys.
    w.hp.TapAt(w.gc->menus.PagerNode(Pager::m9_GameType)->WorldCenter());
    w.Wait(0.5f);
    Press(w, Key::Left);
    EXPECT_EQ(w.Page(Pager::m9_GameType), 0);
    EXPECT_EQ(w.Page(Pager::m9_GameMode), 0);
    Press(w, Key::Right);
    EXPECT_EQ(w.Page(Pager::m9_GameType), 1);
    // Standard multiple choice: the topic menu, whose one selector the arrows turn.
    Press(w, Key::Enter);
    ASSERT_EQ(w.gc->currentMenu, 10);
    Press(w, Key::Right);
    EXPECT_EQ(w.Page(Pager::m10_QuestionType), 1);
}

// Up, Down, Page Up and Page Down scroll the list of the region group on show.
TEST(MenuKeys, ScrollKeysMoveTheRegionList) {
    MenuWorld w("regions28");
    w.ChooseOnMenu9(1, 0);
    ASSERT_EQ(w.gc->currentMenu, 3);
    engine::ScrollView* list = w.gc->menus.KeyScrollList();
    ASSERT_TRUE(list);
    auto y = [&] { return list->content->localPosition.y; };
    const float top = y();
    Press(w, Key::Down, 0.1f);
    const float oneLine = y() - top;
    EXPECT_GT(oneLine, 0) << "the list moved up to show what is below";
    Press(w, Key::PageDown, 0.1f);
    EXPECT_GT(y() - top, oneLine);
    Press(w, Key::PageUp, 0.1f);
    Press(w, Key::Up, 0.1f);
    EXPECT_FLOAT_EQ(y(), top);
    EXPECT_EQ(w.gc->currentMenu, 3);
}

// 1 to 6 tap the options of a multiple-choice question, and only there.
TEST(MenuKeys, DigitsTapTheMultipleChoiceOptions) {
    MenuWorld w;
    EXPECT_FALSE(Press(w, Key::Digit1)) << "no question on menu 9";
    w.ChooseOnMenu9(1, 1);
    w.Tap("m2_Continue_Button");
    w.Wait(1.5f);
    w.Tap("m3_StartQuiz_Button");
    w.Wait(1.5f);
    ASSERT_EQ(w.gc->currentMenu, 0);
    ASSERT_TRUE(w.Find("q_MC")->ActiveInHierarchy());
    EXPECT_TRUE(w.gc->menus.PressKey(Key::Digit2));
    w.hp.RunFrames(1);
    EXPECT_EQ(w.hp.GetInput().LastPressHit() ? w.hp.GetInput().CurrentSelection() : nullptr,
              w.gc->mcOptionObjs[1]);
}

} // namespace

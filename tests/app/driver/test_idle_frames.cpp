// Scene tests of idle frames on the shipped game: a menu on which nothing moves draws no
// frame at all (print frames counts them), the next change is drawn at once, and the
// background's drift alone is drawn at the ambient pace of 30 frames a second.
#include "GameScene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace {

class IdleScene : public GameScene {
public:
    // A device with `memoryMB` of memory: at 1024 MB or less the background stands still.
    explicit IdleScene(int memoryMB) : GameScene({.seed = 3, .memoryMB = memoryMB}) {}

    // Frames drawn over `seconds` from now, as the driver counts them.
    std::string DrawnOver(double seconds) {
        Run("print frames");
        Run("wait " + std::to_string(seconds));
        return Run("print frames");
    }
};

TEST(IdleFrames, MenusOnWhichNothingMovesDrawNoFrames) {
    IdleScene s(1024);
    s.Run("wait 3"); // the opening fades in
    EXPECT_EQ(s.DrawnOver(5), "frames drawn 0 of 300\n") << "menu 9";
    s.Run("tap SettingsButton");
    s.Run("wait 2");
    ASSERT_EQ(s.Run("print menu"), "menu 11\n");
    EXPECT_EQ(s.DrawnOver(5), "frames drawn 0 of 300\n") << "menu 11";
    // A tap after the idle frames is drawn in the frame it lands.
    s.Run("print frames");
    s.Run("tap m11_Button_Sound_Off");
    EXPECT_EQ(s.Run("print frames"), "frames drawn 1 of 2\n") << "the tap's change is drawn";
    s.Run("tap m11_Button_ChangeLanguage");
    s.Run("wait 2");
    ASSERT_EQ(s.Run("print menu"), "menu 5\n");
    EXPECT_EQ(s.DrawnOver(5), "frames drawn 0 of 300\n") << "menu 5";
}

// While anything besides the drift moves, it is drawn at the full rate: the switch to
// the next menu, after which the menu rests.
TEST(IdleFrames, AnAnimationIsDrawnAtTheFullRate) {
    IdleScene s(4096);
    s.Run("wait 3");
    s.Run("key Return"); // menu 9's continue: the buttons fade out, menu 7 fades in
    s.Run("print frames");
    s.Run("frames 20");
    // Every frame in which a button or a menu moves; the drift alone would give 10.
    int drawn = 0, run = 0;
    ASSERT_EQ(std::sscanf(s.Run("print frames").c_str(), "frames drawn %d of %d", &drawn, &run), 2);
    EXPECT_EQ(run, 20);
    EXPECT_GE(drawn, 18);
    s.Run("wait 3");
    ASSERT_EQ(s.Run("print menu"), "menu 7\n");
    EXPECT_EQ(s.DrawnOver(5), "frames drawn 150 of 300\n") << "the drift alone again";
}

TEST(IdleFrames, TheDriftAloneIsDrawnThirtyTimesASecond) {
    IdleScene s(4096);
    s.Run("wait 3");
    EXPECT_EQ(s.DrawnOver(5), "frames drawn 150 of 300\n") << "menu 9";
    s.Run("tap SettingsButton");
    s.Run("tap m11_Button_ChangeLanguage");
    s.Run("wait 2");
    ASSERT_EQ(s.Run("print menu"), "menu 5\n");
    EXPECT_EQ(s.DrawnOver(5), "frames drawn 150 of 300\n") << "menu 5";
}

} // namespace

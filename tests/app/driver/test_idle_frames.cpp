// Scene tests of idle frames on the shipped game: a menu on which nothing moves draws no
// frame at all (print frames counts them), the next change is drawn at once, and the
// background's drift alone is drawn at the ambient pace of 30 frames a second.
#include "app/GameStart.h"
#include "app/Session.h"
#include "app/driver/Driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace {

class IdleScene {
public:
    // A device with `memoryMB` of memory: at 1024 MB or less the background stands still.
    explicit IdleScene(int memoryMB) {
        app::SessionConfig c;
        c.seed = 3;
        c.pictureDirs = {GEOQUIZ_ROOT "/assets", GEOQUIZ_ROOT "/editions/europe"};
        c.fontDir = GEOQUIZ_ROOT "/assets/fonts";
        session_ = std::make_unique<app::Session>(c);
        session_->Headless().device.systemMemoryMB = memoryMB;
        app::GamePaths paths{GEOQUIZ_ROOT "/assets", GEOQUIZ_ROOT "/editions/europe",
                             GEOQUIZ_ROOT "/assets/strings/GameStrings.csv"};
        std::string error;
        game_ = app::StartGame(session_->Headless().Services(), *session_->Root(), paths, error);
        if (!game_) ADD_FAILURE() << error;
        driver_ = std::make_unique<driver::Driver>(*session_, game_ ? game_->hooks.get() : nullptr,
                                                   out_, driver::DriverOptions{1.0f / 60});
    }
    ~IdleScene() {
        driver_.reset();
        game_.reset();
        session_.reset();
    }
    std::string Run(const std::string& line) {
        out_.str("");
        out_.clear();
        driver::Outcome o = driver_->RunLine(line);
        EXPECT_NE(o.kind, driver::Outcome::Kind::Error) << line << ": " << o.reason;
        return out_.str();
    }
    // Frames drawn over `seconds` from now, as the driver counts them.
    std::string DrawnOver(double seconds) {
        Run("print frames");
        Run("wait " + std::to_string(seconds));
        return Run("print frames");
    }

private:
    std::ostringstream out_;
    std::unique_ptr<app::Session> session_;
    std::unique_ptr<app::Game> game_;
    std::unique_ptr<driver::Driver> driver_;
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

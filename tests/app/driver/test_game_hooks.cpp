// The game queries read from the controller: menu, question, option slots with the
// decoy, score, region overlays; and the print lines they give through the driver.
#include "FakeHost.h"
#include "app/GameControllerHooks.h"
#include "app/driver/Driver.h"
#include "game/GameController.h"
#include "game/content/RegionsGenerator.h"
#include "platform/headless/HeadlessPlatform.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct Fixture {
    platform::HeadlessPlatform headless;
    RegionsGenerator edition; // four regions made in code
    GameController gc{headless.Services(), edition};
    Fixture() {
        for (const char* code : {"FR", "DE", "CH", "IT(2A)"})
            edition.AddRegion(std::make_unique<Region>(code));
    }
    const Region* R(int i) { return edition.regions[static_cast<size_t>(i)]; }
};

std::string Print(driver::GameHooks& hooks, const std::string& script) {
    drivertest::FakeHost host;
    std::ostringstream out, err;
    driver::Driver d(host, &hooks, out);
    std::istringstream in(script);
    d.RunScript(in, err);
    return out.str() + err.str();
}

TEST(GameControllerHooks, AnswersFromTheControllerFields) {
    Fixture f;
    app::GameControllerHooks hooks(f.gc);
    f.gc.currentMenu = 7;
    EXPECT_EQ(Print(hooks, "print menu\nprint question\nprint options\nprint score\n"
                           "print quiz\n"),
              "menu 7\nquestion none\noptions\nscore 0 0 0\n"
              "quiz question=0 of=0 answers=closed selected=none\n");

    f.gc.isQuizRunning = true;
    f.gc.gameType = "MC";
    f.gc.question = f.R(3);
    f.gc.numOfMCOptions = 4;
    f.gc.decoyRegion = std::make_unique<Region>("");
    f.gc.mcOption1 = f.R(1);
    f.gc.mcOption2 = f.gc.decoyRegion.get();
    f.gc.mcOption3 = f.R(3);
    f.gc.mcOption4 = f.R(0);
    f.gc.mcOption5 = f.R(2); // beyond the shown slots
    f.gc.correctVal = 2;
    f.gc.incorrectVal = 1;
    f.gc.timerVal = 75;
    EXPECT_EQ(Print(hooks, "print question\nprint options\nprint score\n"),
              "question IT(2A)\noptions DE - IT(2A) FR\nscore 2 1 75\n");

    f.gc.mcOption3 = nullptr; // a slot left empty when options ran out
    EXPECT_EQ(Print(hooks, "print options\n"), "options DE - FR\n");
    // Slots of the quiz screen that are hidden are not listed.
    engine::Node screen("Screen");
    for (int k = 1; k <= 4; ++k)
        screen.NewChild("q_MC_Option_" + std::to_string(k));
    screen.Find("q_MC_Option_4")->SetActive(false);
    f.gc.screenRoot = &screen;
    EXPECT_EQ(Print(hooks, "print options\n"), "options DE -\n");
    f.gc.screenRoot = nullptr;

    f.gc.gameType = "Locations";
    EXPECT_EQ(Print(hooks, "print question\nprint options\n"), "question IT(2A)\noptions\n");
}

TEST(GameControllerHooks, QuizProgressOpenOnlyOnTheQuizScreenSelectionOnlyWhileShown) {
    Fixture f;
    app::GameControllerHooks hooks(f.gc);
    f.gc.isQuizRunning = true;
    f.gc.currentMenu = 0;
    f.gc.gameType = "Locations";
    f.gc.currentQuestionNum = 3;
    f.gc.numOfQuestions = 8;
    f.gc.canClickOption = true;
    engine::Node overlay("eu_DE");
    f.gc.maps.currentRegionNodeOnMap = &overlay;
    f.gc.maps.currentRegionCodeOnMap = "DE";
    f.gc.maps.showingSubmitButton = true;
    EXPECT_EQ(Print(hooks, "print quiz\n"), "quiz question=3 of=8 answers=open selected=DE\n");
    // Submitted: the choice stays recorded but no longer shows, and answering is closed.
    f.gc.maps.showingSubmitButton = false;
    f.gc.canClickOption = false;
    EXPECT_EQ(Print(hooks, "print quiz\n"), "quiz question=3 of=8 answers=closed selected=none\n");
    // Answering is open only while the quiz screen is shown (settings over it close it).
    f.gc.canClickOption = true;
    f.gc.currentMenu = 11;
    EXPECT_EQ(Print(hooks, "print quiz\n"), "quiz question=3 of=8 answers=closed selected=none\n");
    f.gc.currentMenu = 0;
    f.gc.gameType = "MC";
    f.gc.maps.showingSubmitButton = true;
    EXPECT_EQ(Print(hooks, "print quiz\n"), "quiz question=3 of=8 answers=open selected=none\n");
}

TEST(GameControllerHooks, RegionOverlaysOnceTheMapExists) {
    Fixture f;
    app::GameControllerHooks hooks(f.gc);
    EXPECT_FALSE(hooks.Supports(driver::GameQuery::RegionOverlay));
    EXPECT_EQ(Print(hooks, "tap-region FR\n"), "line 1: not available yet\n");
    engine::Node overlay("eu_FR");
    f.gc.maps.overlays[static_cast<std::size_t>(MapSlot::l)]["FR"] = &overlay;
    EXPECT_TRUE(hooks.Supports(driver::GameQuery::RegionOverlay));
    EXPECT_EQ(hooks.RegionOverlay("FR"), &overlay);
    EXPECT_EQ(hooks.RegionOverlay("DE"), nullptr);
    EXPECT_EQ(hooks.RegionOverlay("XX"), nullptr);
}

} // namespace

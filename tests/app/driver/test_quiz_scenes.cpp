// Scene tests of a multiple-choice quiz on the shipped game and the default edition (the
// credits' deed pages on a fixture edition, the default one's flags having none),
// played through the headless driver's commands (keys and taps through the input path,
// answers read with print question / print options), timed by the simulated clock.
#include "GameScene.h"
#include "engine/Components.h"
#include "engine/FrameLoop.h"
#include "engine/Picture.h"
#include "game/GameController.h"
#include "game/map/MapInstance.h"
#include "game/map/TouchTargets.h"
#include "game/menus/InterfaceSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace {

namespace fs = std::filesystem;

class QuizScene : public GameScene {
public:
    explicit QuizScene(const std::string& prefsFile = {}, float dt = 1.0f / 60.0f,
                       std::uint32_t seed = 7,
                       const std::string& edition = GEOQUIZ_ROOT "/editions/europe")
        : GameScene({.prefsFile = prefsFile, .dt = dt, .seed = seed, .edition = edition}), dt_(dt) {
    }

    GameController& gc() { return *game_->controller; }
    engine::Node* Find(const std::string& name) { return session_->Root()->Find(name); }
    double Now() const { return driver_->SimulatedSeconds(); }
    engine::FrameLoop& Loop() { return session_->Headless().Loop(); }

    // From the main menu to a Standard multiple-choice quiz of the topic on menu-10 page
    // `topicPage`, level 1, with the first question's options open.
    void StartStandard(int topicPage) {
        Run("wait 3");
        Run("page m9_Scroller_GameMode 0");
        Run("page m9_Scroller_GameType 1");
        Run("key Return");
        Run("wait 2");
        ASSERT_EQ(Run("print menu"), "menu 10\n");
        Run("page m10_Scroller_QuestionType " + std::to_string(topicPage));
        Run("key Return");
        Run("wait 2");
        ASSERT_EQ(Run("print menu"), "menu 7\n");
        Run("key Return");
        WaitForOptions();
        ASSERT_EQ(Run("print menu"), "menu 0\n");
    }

    bool WaitForOptions(double limit = 10) {
        const double end = Now() + limit;
        while (!gc().canClickOption && Now() < end && gc().currentMenu != 4)
            Run("frames 1");
        return gc().canClickOption;
    }

    // The slots of the shown question as the driver tells them: the answer's slot
    // (1-based), and a wrong slot.
    int RightSlot() {
        const std::string q = Word(Run("print question"), 1);
        const auto options = Words(Run("print options"));
        for (std::size_t i = 1; i < options.size(); ++i)
            if (options[i] == q) return static_cast<int>(i);
        return 0;
    }
    int WrongSlot() {
        const std::string q = Word(Run("print question"), 1);
        const auto options = Words(Run("print options"));
        for (std::size_t i = 1; i < options.size(); ++i)
            if (options[i] != q) return static_cast<int>(i);
        return 0;
    }

    // Answers with the digit key and waits for the next question or the end screen.
    void Answer(int slot) {
        ASSERT_GT(slot, 0);
        EXPECT_EQ(Run("key " + std::to_string(slot)), "");
        const double end = Now() + 8;
        while (gc().canClickOption && Now() < end)
            Run("frames 1");
        while (!gc().canClickOption && gc().currentMenu == 0 && Now() < end)
            Run("frames 1");
    }

    // Answers every remaining question right; the end screen's entrance is waited out.
    void AnswerRestRight() {
        for (int guard = 0; guard < 100 && gc().currentMenu == 0; ++guard)
            Answer(RightSlot());
        Run("wait 3");
    }

    static std::vector<std::string> Words(const std::string& line) {
        std::istringstream in(line);
        std::vector<std::string> out;
        for (std::string w; in >> w;)
            out.push_back(w);
        return out;
    }
    static std::string Word(const std::string& line, std::size_t i) {
        auto w = Words(line);
        return i < w.size() ? w[i] : std::string();
    }

private:
    float dt_;
};

// Menu-10 pages of the default edition.
constexpr int kFlags = 1, kCapitals = 2;

int CodePage(GameController& gc) {
    for (int p = 0; p < 12; ++p)
        if (gc.quiz.PageNumToStandardQuestionTypeMC(p) == "twoLetterCode") return p;
    return -1;
}

fs::path TempDir(const std::string& name) {
    fs::path dir = fs::path(GEOQUIZ_BUILD_DIR) / "quiz_scene_tmp" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

} // namespace

TEST(QuizScene, RightQuizReachesEndScreenStoresRankOneUnlocksLevelTwoAndSurvivesRestart) {
    const std::string prefs = (TempDir("right") / "prefs.json").string();
    std::string record;
    {
        QuizScene s(prefs);
        s.StartStandard(kFlags);
        const int questions = s.gc().numOfQuestions;
        ASSERT_GT(questions, 0);
        s.AnswerRestRight();
        EXPECT_EQ(s.Run("print menu"), "menu 4\n");
        const auto score = QuizScene::Words(s.Run("print score"));
        ASSERT_EQ(score.size(), 4u);
        EXPECT_EQ(score[1], std::to_string(questions));
        EXPECT_EQ(score[2], "0");
        record = s.Run("print pref Standard:flagImg:Lvl1:1:HighScore");
        EXPECT_EQ(record, "pref Standard:flagImg:Lvl1:1:HighScore string:" +
                              std::to_string(questions) + ":0:" + score[3] + "\n");
        EXPECT_EQ(s.Run("print pref LevelLimit:Standard:MC:flagImg"),
                  "pref LevelLimit:Standard:MC:flagImg int:2\n");
        EXPECT_EQ(s.Run("print visible m4_Button_NextLevel"), "visible m4_Button_NextLevel true\n");
        EXPECT_NE(s.Run("print text m4_EndScore_Text").find("New high score"), std::string::npos);
        EXPECT_EQ(s.Run("print pref NumOfGamesPlayed"), "pref NumOfGamesPlayed int:1\n");
    }
    QuizScene again(prefs);
    EXPECT_EQ(again.Run("print pref Standard:flagImg:Lvl1:1:HighScore"), record);
    EXPECT_EQ(again.Run("print pref LevelLimit:Standard:MC:flagImg"),
              "pref LevelLimit:Standard:MC:flagImg int:2\n");
    // Level 2 starts: the level menu does not send the player back to level 1.
    again.Run("wait 3");
    again.Run("page m9_Scroller_GameType 1");
    again.Run("key Return");
    again.Run("wait 2");
    again.Run("page m10_Scroller_QuestionType " + std::to_string(kFlags));
    again.Run("key Return");
    again.Run("wait 2");
    again.Run("page m7_Scroller_Difficulty 1");
    again.Run("key Return");
    again.Run("wait 2");
    EXPECT_EQ(again.Run("print menu"), "menu 0\n");
    EXPECT_EQ(again.gc().currentDifficulty, "Lvl2");
}

// Options that show flags are handed to the drawer at their full size before they grow
// in from smaller, so that each flag's texture is made once, at the size it grows to.
TEST(QuizScene, FlagOptionsAreHandedToTheDrawerAtTheSizeTheyGrowTo) {
    struct Told : engine::Drawer {
        std::vector<std::pair<const engine::Node*, engine::Vec2>> growing; // node, its scale
        void Draw(engine::Node&) override {}
        void PrepareToShow(const engine::Node&, const engine::Rect&) override {}
        void PrepareToGrowIn(const engine::Node& top, const engine::Rect&) override {
            // Not the next question's pictures, which come under stand-ins of their nodes.
            if (top.Parent()) growing.push_back({&top, {top.localScale.x, top.localScale.y}});
        }
    } told;
    QuizScene s;
    s.Loop().drawer = &told;
    s.StartStandard(kFlags);
    s.Loop().drawer = nullptr;
    ASSERT_GT(s.gc().numOfMCOptions, 0);
    ASSERT_EQ(told.growing.size(), static_cast<size_t>(s.gc().numOfMCOptions));
    for (const auto& [tile, scale] : told.growing) {
        EXPECT_EQ(scale.x, 1.f) << tile->name;
        EXPECT_EQ(scale.y, 1.f) << tile->name;
        bool flag = false;
        for (const engine::PictureRef& p :
             engine::PicturesToShow(*tile, {-1e6f, -1e6f, 2e6f, 2e6f}))
            flag = flag || p->IsRaster();
        EXPECT_TRUE(flag) << tile->name << " shows its flag";
    }
}

TEST(QuizScene, WrongOnceShowsCrossPulsesRightOptionAndUnlocksNothing) {
    QuizScene s;
    s.StartStandard(kCapitals);
    const int right = s.RightSlot(), wrong = s.WrongSlot();
    ASSERT_GT(right, 0);
    ASSERT_GT(wrong, 0);
    QuizScreen& screen = s.gc().quizScreen;
    const MCOptionNodes& tapped = screen.options[static_cast<std::size_t>(wrong - 1)];
    const MCOptionNodes& correct = screen.options[static_cast<std::size_t>(right - 1)];
    s.Run("key " + std::to_string(wrong));
    bool cross = false, tick = false, red = false, green = false;
    float largest = 0;
    for (int f = 0; f < 150; ++f) {
        s.Run("frames 1");
        auto* crossMark = tapped.mark->Get<engine::Image>();
        auto* tickMark = correct.mark->Get<engine::Image>();
        cross |= tapped.mark->ActiveInHierarchy() && crossMark->enabled && crossMark->color.a > 0 &&
                 crossMark->picture == screen.incorrectWhiteImageFaded;
        tick |= correct.mark->ActiveInHierarchy() && tickMark->enabled && tickMark->color.a > 0 &&
                tickMark->picture == screen.correctWhiteImageFaded;
        const engine::Color t = tapped.tile->Get<engine::Image>()->color;
        const engine::Color c = correct.tile->Get<engine::Image>()->color;
        red |= t.r == 1 && std::abs(t.g - 0.6f) < 1e-3f && std::abs(t.b - 0.5f) < 1e-3f;
        green |= std::abs(c.r - 0.6f) < 1e-3f && c.g == 1 && std::abs(c.b - 0.5f) < 1e-3f;
        largest = std::max(largest, correct.tile->localScale.x);
    }
    EXPECT_TRUE(cross);
    EXPECT_TRUE(tick);
    EXPECT_TRUE(red);
    EXPECT_TRUE(green);
    EXPECT_NEAR(largest, 1.1f, 0.01f); // the pulse of the right option
    EXPECT_EQ(s.Run("print score").substr(0, 9), "score 0 1");
    s.WaitForOptions();
    s.AnswerRestRight();
    EXPECT_EQ(s.Run("print menu"), "menu 4\n");
    EXPECT_EQ(s.Run("print pref LevelLimit:Standard:MC:capitalName"),
              "pref LevelLimit:Standard:MC:capitalName <absent>\n");
    EXPECT_EQ(s.Run("print visible m4_Button_NextLevel"), "visible m4_Button_NextLevel false\n");
    EXPECT_EQ(s.Run("print visible m4_Button_Restart"), "visible m4_Button_Restart true\n");
}

// The option entrance: option i starts 0.05 s after option i - 1, answers open 0.3 s
// after the last one started, for six and for four options.
TEST(QuizScene, AnswersOpenThreeTenthsOfASecondAfterTheLastOptionStarts) {
    QuizScene s;
    s.StartStandard(kCapitals);
    s.Answer(s.RightSlot()); // the second question: entrance after the 0.1 s pause
    ASSERT_TRUE(s.gc().canClickOption);
    s.Answer(s.RightSlot());
    // Now measure the third question's entrance from the frame its first tile shows.
    const int n = s.gc().numOfMCOptions;
    ASSERT_EQ(n, 6);
    QuizScreen& screen = s.gc().quizScreen;
    // Answer and watch the next entrance frame by frame.
    s.Run("key " + std::to_string(s.RightSlot()));
    std::vector<double> shown(6, -1);
    double open = -1;
    for (int f = 0; f < 600 && open < 0; ++f) {
        s.Run("frames 1");
        for (int i = 0; i < n; ++i)
            if (shown[static_cast<std::size_t>(i)] < 0 && !s.gc().canClickOption &&
                screen.options[static_cast<std::size_t>(i)].tile->localScale.x < 0.5f &&
                screen.options[static_cast<std::size_t>(i)].tile->ActiveInHierarchy() &&
                s.gc().currentQuestionNum == 4)
                shown[static_cast<std::size_t>(i)] = s.Now();
        if (s.gc().canClickOption) open = s.Now();
    }
    ASSERT_GT(open, 0);
    for (int i = 1; i < n; ++i)
        EXPECT_NEAR(shown[static_cast<std::size_t>(i)] - shown[static_cast<std::size_t>(i - 1)],
                    0.05, 1.5 / 60)
            << i;
    EXPECT_NEAR(open - shown[5], 0.3, 1.5 / 60);
}

// One answer per question, however the taps come.
TEST(QuizScene, OneAnswerPerQuestion) {
    struct Case {
        const char* name;
        std::vector<std::string> after; // lines run right after the first answer's key
    };
    const std::vector<Case> cases = {
        {"the same key twice in a row", {"key 1"}},
        {"another option during the feedback", {"frames 10", "key 2", "frames 30", "key 3"}},
        {"the back button during the feedback", {"frames 5", "key Escape", "tap BackButton"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuizScene s;
        s.StartStandard(kCapitals);
        const Region* question = s.gc().question;
        ASSERT_TRUE(question);
        s.Run("key 1");
        for (const std::string& line : c.after)
            s.Run(line);
        s.Run("wait 4");
        EXPECT_EQ(s.gc().correctVal + s.gc().incorrectVal, 1);
        EXPECT_EQ(s.Run("print menu"), "menu 0\n");
        EXPECT_EQ(s.gc().currentQuestionNum, 2);
        const std::string key = "capitalName:name:" + question->Code() + ":Ans";
        const std::string other = "name:capitalName:" + question->Code() + ":Ans";
        const std::string history = s.Run("print pref " + key) + s.Run("print pref " + other);
        EXPECT_TRUE(history.find("string:1:\n") != std::string::npos ||
                    history.find("string:0:\n") != std::string::npos)
            << history;
    }
}

// The clock, read as the player sees it, at moments of a quiz left unanswered.
TEST(QuizScene, ClockShowsMinutesAndSecondsAndMovesLeftFromTenMinutes) {
    struct Case {
        double at; // seconds since the quiz started
        const char* text;
        float x;
    };
    const std::vector<Case> cases = {
        {0, "0:00", 0},   {59, "0:59", 0},     {60, "1:00", 0},     {65, "1:05", 0},
        {599, "9:59", 0}, {600, "10:00", -55}, {725, "12:05", -55},
    };
    QuizScene s({}, 0.25f);
    s.Run("wait 3");
    s.Run("page m9_Scroller_GameType 1");
    s.Run("key Return");
    s.Run("wait 2");
    s.Run("page m10_Scroller_QuestionType 2");
    s.Run("key Return");
    s.Run("wait 2");
    // The start tap's release frame starts the quiz and shows 0:00 at once.
    s.Run("key Return");
    while (s.gc().currentMenu != 0)
        s.Run("frames 1");
    const double start = s.Now();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        while (s.Now() - start < c.at - 1e-6)
            s.Run("frames 1");
        EXPECT_EQ(s.Run("print text q_Timer_Text"),
                  std::string("text q_Timer_Text ") + c.text + "\n");
        EXPECT_EQ(s.gc().quizScreen.q_Timer->localPosition.x, c.x);
    }
    EXPECT_EQ(s.gc().timerVal, 725);
}

TEST(QuizScene, BackFromTheQuizStopsTheClockAndRecordsNothing) {
    QuizScene s;
    s.StartStandard(kFlags);
    const Region* first = s.gc().question;
    s.Answer(s.RightSlot());
    s.Run("key Escape");
    s.Run("wait 2");
    EXPECT_EQ(s.Run("print menu"), "menu 7\n");
    const int stopped = s.gc().timerVal;
    s.Run("wait 3");
    EXPECT_EQ(s.gc().timerVal, stopped);
    EXPECT_EQ(s.Run("print pref Standard:flagImg:Lvl1:1:HighScore"),
              "pref Standard:flagImg:Lvl1:1:HighScore <absent>\n");
    EXPECT_EQ(s.Run("print pref NumOfGamesPlayed"), "pref NumOfGamesPlayed <absent>\n");
    EXPECT_EQ(s.Run("print pref NumOfGamesStarted"), "pref NumOfGamesStarted int:1\n");
    // The answer given before leaving keeps its history.
    const std::string a = s.Run("print pref flagImg:name:" + first->Code() + ":Ans");
    const std::string b = s.Run("print pref name:flagImg:" + first->Code() + ":Ans");
    EXPECT_NE((a + b).find("string:1:"), std::string::npos) << a << b;
    // A digit on the level menu answers nothing.
    EXPECT_EQ(s.Run("key 1"), "missed 1\n");
}

TEST(QuizScene, TheDecoyIsAlwaysWrong) {
    QuizScene s;
    s.StartStandard(CodePage(s.gc()));
    bool tried = false;
    for (int guard = 0; guard < 40 && s.gc().currentMenu == 0 && !tried; ++guard) {
        const auto options = QuizScene::Words(s.Run("print options"));
        auto it = std::find(options.begin(), options.end(), "-");
        if (it == options.end()) {
            s.Answer(s.RightSlot());
            continue;
        }
        const int before = s.gc().incorrectVal;
        s.Answer(static_cast<int>(it - options.begin()));
        EXPECT_EQ(s.gc().incorrectVal, before + 1);
        tried = true;
    }
    EXPECT_TRUE(tried) << "no question of the code quiz showed its decoy";
}

TEST(QuizScene, EndScreenAnimatesOnceAndNextLevelFollowsTheLevelPlayed) {
    QuizScene s;
    s.StartStandard(kFlags);
    s.AnswerRestRight();
    ASSERT_EQ(s.Run("print menu"), "menu 4\n");
    auto count = [&](const std::string& sound) {
        const std::string all = s.Run("print sounds");
        std::size_t n = 0;
        for (std::size_t at = all.find(sound); at != std::string::npos;
             at = all.find(sound, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("sound endOfLevelHighScoreSound\n"), 1u);
    EXPECT_EQ(s.gc().quizScreen.m4_EndScore_Text->localScale.x, 1.f);
    // Settings and back: the end screen again, without its animation or sound.
    s.Run("tap SettingsButton");
    s.Run("wait 1");
    s.Run("key Escape");
    s.Run("wait 2");
    ASSERT_EQ(s.Run("print menu"), "menu 4\n");
    EXPECT_EQ(count("sound endOfLevelHighScoreSound\n"), 1u);
    // Enter presses next level: level 2, whatever page the level menu shows.
    s.Run("key Return");
    s.Run("wait 2");
    EXPECT_EQ(s.Run("print menu"), "menu 0\n");
    EXPECT_EQ(s.gc().currentDifficulty, "Lvl2");
    EXPECT_EQ(s.gc().currentDifficultyIndex, 1);
    EXPECT_EQ(s.gc().menus.PagerPage(Pager::m7_Difficulty), 0);
}

TEST(QuizScene, RestartKeepsTheTopicPairOfTheLastQuestion) {
    QuizScene s;
    s.StartStandard(kCapitals);
    s.AnswerRestRight();
    ASSERT_EQ(s.Run("print menu"), "menu 4\n");
    const TopicRef q = s.gc().currentQuestionTopic, a = s.gc().currentAnswerTopic;
    s.Run("tap m4_Button_Restart");
    s.Run("wait 0.5");
    EXPECT_EQ(s.Run("print menu"), "menu 0\n");
    EXPECT_EQ(s.gc().correctVal + s.gc().incorrectVal, 0);
    EXPECT_EQ(s.gc().currentDifficulty, "Lvl1");
    // The first question of the new run turns the pair it was left with, or keeps it.
    ASSERT_FALSE(s.gc().isReversedListShuffled.empty());
    const bool reversed = s.gc().isReversedListShuffled[0] == 1;
    EXPECT_EQ(s.gc().currentQuestionTopic, reversed ? a : q);
    EXPECT_EQ(s.gc().currentAnswerTopic, reversed ? q : a);
}

// The layout of a question and its options per topic pair, on the shipped screen.
// Map answers: the zoom button of an answer map hides no region of it. For every region of
// the edition drawn on the first answer map at the zoomed-out view, at most a third of what
// the tile shows of it lies under the button (the corner of Russia's vast north may pass
// under it; half of Virginia on the wide map of the states may not).
class MapAnswerZoomButton : public ::testing::TestWithParam<const char*> {};

// From the main menu to a custom multiple-choice quiz over every region whose question
// (questions page) and answer (answers page) topics the menu 2 selectors give, options open.
void StartCustomQuiz(QuizScene& s, int questions, int answers) {
    s.Run("wait 3");
    s.Run("page m9_Scroller_GameMode 1");
    s.Run("page m9_Scroller_GameType 1");
    s.Run("tap m9_Continue_Button");
    s.Run("wait 2");
    s.Run("page m2_Scroller_Questions " + std::to_string(questions));
    s.Run("page m2_Scroller_Answers " + std::to_string(answers));
    s.Run("tap m2_Continue_Button");
    s.Run("wait 2");
    s.Run("tap m3_StartQuiz_Button");
    ASSERT_TRUE(s.WaitForOptions());
    s.Run("wait 2");
}

TEST_P(MapAnswerZoomButton, CoversNoRegionOfTheZoomedOutMap) {
    QuizScene s({}, 1.0f / 60.0f, 7, std::string(GEOQUIZ_ROOT "/editions/") + GetParam());
    StartCustomQuiz(s, 0, 1);
    ASSERT_EQ(s.gc().currentAnswerTopic, Topics::mapImg);
    const MCOptionNodes& tile = s.gc().quizScreen.options[0];
    ASSERT_TRUE(tile.magnify && tile.magnify->ActiveInHierarchy());
    // The zoomed-out view, whatever the first option started at.
    engine::Node* map = SlotMap(s.gc().map, MapSlot::o1);
    map->localScale = {1, 1};
    map->localPosition = {0, 0, map->localPosition.z};
    const engine::Rect shown = tile.mapContainer->WorldRect();
    const engine::Vec2 button = tile.magnify->WorldCenter();
    const float radius = tile.magnify->WorldRect().w / 2;
    for (const Region* region : s.gc().edition.regions) {
        engine::Node* overlay = RegionOverlay(s.gc().map, MapSlot::o1, *region);
        ASSERT_NE(overlay, nullptr);
        const engine::Node& shape = overlay->ChildCount() ? *overlay->Child(0) : *overlay;
        const engine::Rect box = shape.WorldRect();
        int inside = 0, covered = 0;
        constexpr int kSteps = 60;
        for (int i = 0; i <= kSteps; ++i)
            for (int j = 0; j <= kSteps; ++j) {
                const engine::Vec2 p{box.x + box.w * i / kSteps, box.y + box.h * j / kSteps};
                if (!shown.Contains(p) || !ShapeContains(shape, p)) continue;
                ++inside;
                const float dx = p.x - button.x, dy = p.y - button.y;
                if (dx * dx + dy * dy < radius * radius) ++covered;
            }
        EXPECT_LE(covered * 3, inside) << region->Code() << ": " << covered << " of " << inside;
    }
}

// A map zoomed onto each region in turn at its close-up, as its magnifier zooms it: the
// region lies wholly inside what the box shows and clear of the box's zoom button (a
// small region's circle too). A close-up at scale 1 is the zoomed-out map (Russia's), and
// a region larger than the box cannot show whole: at most a third of what the box shows
// of them lies under the button, as zoomed out.
void ExpectCloseUpsClearOfTheButton(GameController& gc, MapSlot slot, const engine::Node& mask,
                                    const engine::Node& magnify) {
    engine::Node* map = SlotMap(gc.map, slot);
    ASSERT_NE(map, nullptr);
    for (const Region* region : gc.edition.regions) {
        SCOPED_TRACE(region->Code());
        map->localScale = {region->zoomMapScale, region->zoomMapScale};
        map->localPosition = {region->zoomMapPos.x, region->zoomMapPos.y, map->localPosition.z};
        const engine::Rect shown = mask.WorldRect();
        const engine::Vec2 button = magnify.WorldCenter();
        const float radius = magnify.WorldRect().w / 2;
        engine::Node* overlay = RegionOverlay(gc.map, slot, *region);
        ASSERT_NE(overlay, nullptr);
        const engine::Node& shape = overlay->ChildCount() ? *overlay->Child(0) : *overlay;
        const engine::Rect box = shape.WorldRect();
        const bool fits = region->zoomMapScale > 1 && box.w <= shown.w && box.h <= shown.h;
        auto under = [&](engine::Vec2 p, float r) {
            const float dx = p.x - button.x, dy = p.y - button.y;
            return dx * dx + dy * dy < (radius + r) * (radius + r);
        };
        if (overlay->ChildCount()) {
            const engine::Rect circle = overlay->WorldRect();
            EXPECT_FALSE(under(circle.Center(), circle.w / 2)) << "its circle is under the button";
            EXPECT_TRUE(shown.Contains(circle.Center()));
        }
        int inside = 0, covered = 0, cut = 0;
        constexpr int kSteps = 60;
        for (int i = 0; i <= kSteps; ++i)
            for (int j = 0; j <= kSteps; ++j) {
                const engine::Vec2 p{box.x + box.w * i / kSteps, box.y + box.h * j / kSteps};
                if (!ShapeContains(shape, p)) continue;
                if (!shown.Contains(p)) {
                    ++cut;
                    continue;
                }
                ++inside;
                if (under(p, 0)) ++covered;
            }
        if (fits) {
            EXPECT_EQ(covered, 0) << covered << " of " << inside << " points under the button";
            EXPECT_EQ(cut, 0) << cut << " points beyond the box";
        } else {
            EXPECT_LE(covered * 3, inside) << covered << " of " << inside;
        }
    }
}

// Each region's close-up on the first answer map (Maine's northern tip once passed under
// the tile's button) and on the question map.
TEST_P(MapAnswerZoomButton, CoversNoRegionOfItsCloseUp) {
    QuizScene s({}, 1.0f / 60.0f, 7, std::string(GEOQUIZ_ROOT "/editions/") + GetParam());
    StartCustomQuiz(s, 0, 1);
    ASSERT_EQ(s.gc().currentAnswerTopic, Topics::mapImg);
    const MCOptionNodes& tile = s.gc().quizScreen.options[0];
    ASSERT_TRUE(tile.magnify && tile.magnify->ActiveInHierarchy());
    ExpectCloseUpsClearOfTheButton(s.gc(), MapSlot::o1, *tile.mapContainer, *tile.magnify);
}

TEST_P(MapAnswerZoomButton, CoversNoRegionOfTheQuestionMapsCloseUp) {
    QuizScene s({}, 1.0f / 60.0f, 7, std::string(GEOQUIZ_ROOT "/editions/") + GetParam());
    StartCustomQuiz(s, 1, 0);
    ASSERT_EQ(s.gc().currentQuestionTopic, Topics::mapImg);
    engine::Node* mask = s.Find("q_MC_Question_Box_Mask");
    engine::Node* magnify = s.Find("q_MC_Question_Box_Magnify");
    ASSERT_TRUE(mask && magnify && magnify->ActiveInHierarchy());
    ExpectCloseUpsClearOfTheButton(s.gc(), MapSlot::q, *mask, *magnify);
}

INSTANTIATE_TEST_SUITE_P(Shipped, MapAnswerZoomButton,
                         ::testing::Values("europe", "canada", "usa"));

TEST(QuizLayout, PositionsSizesAndCapsFollowTheTopicPair) {
    struct Case {
        const char* name;
        const TopicRef* question;
        const TopicRef* answer;
        engine::Vec2 questionPos;
        engine::Vec2 imageSize; // {0, 0}: not checked
        engine::Vec2 optionsPos;
        float textCap;
        engine::Vec2 tile;
    };
    const std::vector<Case> cases = {
        {"bird question, name answers",
         &Topics::birdImg,
         &Topics::regionName,
         {0, 565},
         {650, 650},
         {0, -400},
         62.5f,
         {375, 375}},
        {"flag question, name answers",
         &Topics::flagImg,
         &Topics::regionName,
         {0, 565},
         {925, 550},
         {0, -400},
         62.5f,
         {375, 375}},
        {"map question, flag answers",
         &Topics::mapImg,
         &Topics::flagImg,
         {0, 595},
         {980, 720},
         {0, -390},
         0,
         {375, 375}},
        {"name question, flag answers",
         &Topics::regionName,
         &Topics::flagImg,
         {0, 630},
         {0, 0},
         {0, -330},
         0,
         {375, 375}},
        {"name question, map answers",
         &Topics::regionName,
         &Topics::mapImg,
         {0, 675},
         {0, 0},
         {0, -465},
         0,
         {550, 520}},
        {"flag question, map answers",
         &Topics::flagImg,
         &Topics::mapImg,
         {0, 670},
         {900, 525},
         {0, -465},
         0,
         {550, 520}},
        {"code question, capital answers",
         &Topics::twoLetterCode,
         &Topics::capitalName,
         {0, 565},
         {0, 0},
         {0, -400},
         62.5f,
         {375, 375}},
        {"name question, code answers",
         &Topics::regionName,
         &Topics::twoLetterCode,
         {0, 565},
         {0, 0},
         {0, -400},
         87.5f,
         {375, 375}},
        {"name question, bird answers",
         &Topics::regionName,
         &Topics::birdImg,
         {0, 675},
         {0, 0},
         {0, -400},
         55,
         {550, 520}},
    };
    QuizScene s;
    GameController& gc = s.gc();
    QuizScreen& screen = gc.quizScreen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gc.currentQuestionTopic = *c.question;
        gc.currentAnswerTopic = *c.answer;
        gc.numOfMCOptions = QuizState::OptionCountFor(gc.currentAnswerTopic);
        InitializeMultipleChoiceOptionPositions(gc);
        InitializeQuestionPositionAndSize(gc);
        AdjustMCFontSize(gc);
        SetMCOptionsPosition(gc);
        EXPECT_EQ(screen.q_MC_Question->localPosition.x, c.questionPos.x);
        EXPECT_EQ(screen.q_MC_Question->localPosition.y, c.questionPos.y);
        if (c.imageSize.x > 0) {
            EXPECT_EQ(screen.q_MC_Question_Box_Image->size.x, c.imageSize.x);
            EXPECT_EQ(screen.q_MC_Question_Box_Image->size.y, c.imageSize.y);
        }
        EXPECT_EQ(screen.q_MC_Options->localPosition.y, c.optionsPos.y);
        EXPECT_EQ(screen.options[0].text->Get<engine::Text>()->fontSizeMax, c.textCap);
        EXPECT_EQ(screen.options[0].tile->size.x, c.tile.x);
        EXPECT_EQ(screen.options[0].tile->size.y, c.tile.y);
        const bool six = gc.numOfMCOptions == 6;
        EXPECT_EQ(screen.options[4].tile->ActiveSelf(), six);
        EXPECT_EQ(screen.options[5].tile->ActiveSelf(), six);
    }
    // A bird question's text sits below its picture, capped at 83.
    gc.currentQuestionTopic = Topics::birdImg;
    gc.currentAnswerTopic = Topics::regionName;
    gc.numOfMCOptions = 6;
    InitializeQuestionPositionAndSize(gc);
    EXPECT_EQ(screen.q_MC_Question_Box_Text->localPosition.y, -195);
    EXPECT_EQ(screen.q_MC_Question_Box_Text->Get<engine::Text>()->fontSizeMax, 83);
}

TEST(QuizPresentation, RegionPartsShowTheirOwnerOnASecondLineAndCodesLoseTheirBracket) {
    QuizScene s;
    GameController& gc = s.gc();
    const Region* part = nullptr;
    for (const Region* r : gc.regions)
        if (r->hasAssociatedRegion) part = r;
    ASSERT_TRUE(part) << "the default edition has a region part";
    const std::string owner = part->associatedRegion[0];
    const std::string shown = AddAssociatedRegionToRegionNameString(gc, *part, false, true);
    EXPECT_EQ(shown.find("<font=\"Barlow Bold TMP\"><color=\"black\"><line-height=100%>\n"
                         "<voffset=0.1em><size=75%><alpha=#66>("),
              shown.find('<'));
    EXPECT_EQ(shown.substr(shown.size() - owner.size() - 2), "(" + owner + ")");
    EXPECT_NE(AddAssociatedRegionToRegionNameString(gc, *part, true, false).find("<voffset=0.3em>"),
              std::string::npos);
    EXPECT_EQ(AddAssociatedRegionToRegionNameString(gc, *part, false, false).find("<font="),
              std::string::npos);
    // Shown as a name question, the long text puts the subtitle lower.
    gc.currentQuestionTopic = Topics::regionName;
    gc.currentAnswerTopic = Topics::capitalName;
    gc.numOfMCOptions = 6;
    gc.question = part;
    ChangeDisplayedQuestion(gc);
    EXPECT_EQ(gc.quizScreen.q_MC_Question_Box_Text->Get<engine::Text>()->text, shown);
    EXPECT_EQ(gc.quizScreen.q_MC_Question_Box_Subtitle->localPosition.y, -180);

    struct Code {
        const char* in;
        const char* out;
    };
    for (const Code& c : std::vector<Code>{
             {"FO(DK)", "FO"}, {"FO (DK) ", "FO "}, {"FR", "FR"}, {"A(B", "A(B"}, {"", ""}})
        EXPECT_EQ(RemoveBracketedText(c.in), c.out) << c.in;
}

// The end screen's photo-credits button opens the credits; the default edition's flags
// are in the public domain, so a tap on an entry's licence opens no page.
TEST(CreditsScene, EndScreenOpensTheCreditsWhosePublicDomainLicencesOpenNothing) {
    QuizScene s;
    s.StartStandard(kFlags);
    s.AnswerRestRight();
    ASSERT_EQ(s.Run("print menu"), "menu 4\n");
    EXPECT_EQ(s.Run("tap m4_PhotoCredits_Button"), "");
    s.Run("wait 2");
    ASSERT_EQ(s.Run("print menu"), "menu 8\n");
    EXPECT_EQ(s.Run("print text m8_Attribution_Licence"),
              "text m8_Attribution_Licence Public Domain\n");
    EXPECT_EQ(s.Run("tap m8_Attribution_Licence"), "missed m8_Attribution_Licence\n");
    EXPECT_EQ(s.Run("print urls"), "");
}

// On an edition with openly licensed pictures a tap on a licence with a deed page opens
// that page, once.
TEST(CreditsScene, ATapOnALicenceWithADeedPageOpensItOnce) {
    QuizScene s({}, 1.0f / 60.0f, 3, GEOQUIZ_FIXTURES "/states");
    s.StartStandard(0);
    s.AnswerRestRight();
    ASSERT_EQ(s.Run("print menu"), "menu 4\n");
    EXPECT_EQ(s.Run("tap m4_PhotoCredits_Button"), "");
    s.Run("wait 2");
    ASSERT_EQ(s.Run("print menu"), "menu 8\n");
    engine::Node* list = s.Find("m8_Scroll_Content");
    ASSERT_NE(list, nullptr);
    engine::Node* licence = nullptr;
    for (int i = 0; i < list->ChildCount() && !licence; ++i)
        if (list->Child(i)->name == "m8_Attribution")
            if (engine::Node* l = list->Child(i)->Find("m8_Attribution_Licence"))
                if (auto* t = l->Get<engine::Text>(); t && t->text.rfind("CC ", 0) == 0)
                    licence = l;
    ASSERT_NE(licence, nullptr) << "no entry with a Creative Commons licence";
    const engine::Vec2 at = licence->WorldCenter();
    EXPECT_EQ(s.Run("tap-at " + std::to_string(at.x) + " " + std::to_string(at.y)), "");
    const auto urls = s.Run("print urls");
    EXPECT_EQ(std::count(urls.begin(), urls.end(), '\n'), 1) << urls;
    EXPECT_EQ(urls.rfind("url https://creativecommons.org/licenses/", 0), 0u) << urls;
}

// After a played quiz the badge of a region asked in it shows its share of right answers
// on menu 3 for the topic pair played (the map to the name, menu 2's first pair); before,
// it shows none.
TEST(RegionBadgeScene, AfterAPlayedQuizTheBadgeShowsThePercentage) {
    const std::string prefs = (TempDir("badge") / "prefs.json").string();
    std::string asked;
    {
        QuizScene s(prefs);
        s.StartStandard(0);
        asked = QuizScene::Word(s.Run("print question"), 1);
        ASSERT_FALSE(asked.empty());
        s.AnswerRestRight();
        ASSERT_EQ(s.Run("print menu"), "menu 4\n");
    }
    const std::string percent = "m3_" + asked + "_RegionBlock_Body/m3_RegionBlock_Percent";
    auto badge = [&](const std::string& store) {
        QuizScene s(store);
        s.Run("wait 3");
        s.Run("page m9_Scroller_GameMode 1");
        s.Run("page m9_Scroller_GameType 1");
        s.Run("key Return");
        s.Run("wait 2");
        EXPECT_EQ(s.Run("print menu"), "menu 2\n");
        s.Run("key Return");
        s.Run("wait 3");
        EXPECT_EQ(s.Run("print menu"), "menu 3\n");
        return s.Run("print text " + percent);
    };
    EXPECT_EQ(badge((TempDir("badge_fresh") / "prefs.json").string()), "text " + percent + " \n");
    EXPECT_EQ(badge(prefs), "text " + percent + " <sprite=0> 100%\n");
}

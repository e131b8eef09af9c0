// The run state: the clock text and position, the score line, the end score, and
// stepping from question to question.
#include "TestEdition.h"

#include <gtest/gtest.h>

using namespace testing_support;

TEST(QuizRun, ClockText) {
    const std::vector<std::pair<int, std::string>> cases{
        {0, "0:00"}, {59, "0:59"}, {60, "1:00"}, {65, "1:05"}, {725, "12:05"}, {3600, "60:00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(QuizState::ConvertSecToMinSec(seconds), text) << seconds;
    EXPECT_EQ(QuizState::TimerOffsetX(599), 0.f);
    EXPECT_EQ(QuizState::TimerOffsetX(600), -55.f);
}

TEST(QuizRun, ScoreLineAndEndScore) {
    TestEdition ed(EditionShape{});
    GameController& gc = *ed.gc;
    std::pair<int, int> written{-1, -1};
    gc.quizHooks.updateScoreText = [&](int c, int i) { written = {c, i}; };
    gc.correctVal = 4;
    gc.incorrectVal = 4;
    gc.InitializeQuestionParameters();
    EXPECT_EQ(written, (std::pair<int, int>{0, 0}));
    gc.UpdateScore(true);
    gc.UpdateScore(true);
    gc.UpdateScore(false);
    EXPECT_EQ(written, (std::pair<int, int>{2, 1}));
    EXPECT_EQ(QuizState::ScoreText(2, 1), "<sprite=0>2   <sprite=1>1");
    EXPECT_EQ(gc.EndScoreText(), "<sprite=1>2 <sprite=0>1");
    gc.isHighScore = true;
    EXPECT_EQ(gc.EndScoreText(), "<sprite=1>2 <sprite=0>1<font=\"Barlow Bold TMP\"><color="
                                 "\"black\"><size=40%><cspace=-0.1em>\nNew high score!");
}

TEST(QuizRun, QuestionsAdvanceUntilTheLast) {
    TestEdition ed(EditionShape{});
    GameController& gc = *ed.gc;
    gc.questionListShuffled = {4, 2};
    gc.numOfQuestions = 2;
    gc.InitializeQuestionParameters();
    ASSERT_TRUE(gc.AdvanceToNextQuestion());
    EXPECT_EQ(gc.question, &ed.R(4));
    EXPECT_EQ(ed.R(4).mostRecentQuestionNum, 1);
    ASSERT_TRUE(gc.AdvanceToNextQuestion());
    EXPECT_EQ(gc.question, &ed.R(2));
    EXPECT_EQ(ed.R(2).mostRecentQuestionNum, 2);
    EXPECT_FALSE(gc.AdvanceToNextQuestion());
    EXPECT_EQ(gc.question, &ed.R(2));
}

TEST(QuizRun, ClockCountsWholeSecondsUntilStopped) {
    TestEdition ed(EditionShape{});
    GameController& gc = *ed.gc;
    engine::SequenceRunner runner;
    gc.platform.sequences = &runner;
    std::vector<int> shown;
    gc.quizHooks.updateTimerText = [&](int t) { shown.push_back(t); };
    gc.startTimer();
    EXPECT_EQ(shown, (std::vector<int>{0})) << "0:00 at once";
    for (int frame = 0; frame < 150; ++frame)
        runner.Step(0.02f); // three seconds
    EXPECT_EQ(gc.timerVal, 3);
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3}));
    gc.StopTimer();
    for (int frame = 0; frame < 100; ++frame)
        runner.Step(0.02f);
    EXPECT_EQ(gc.timerVal, 3);
    EXPECT_FALSE(gc.timerIE.IsRunning());
    gc.startTimer(); // a new quiz starts from 0 again
    EXPECT_EQ(gc.timerVal, 0);
    gc.StopTimer();
}

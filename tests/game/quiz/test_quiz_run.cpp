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
    gc.correctVal = 4;
    gc.incorrectVal = 4;
    gc.quiz.InitializeQuestionParameters();
    EXPECT_EQ((std::pair{gc.correctVal, gc.incorrectVal}), (std::pair{0, 0}));
    gc.quiz.UpdateScore(true);
    gc.quiz.UpdateScore(true);
    gc.quiz.UpdateScore(false);
    EXPECT_EQ((std::pair{gc.correctVal, gc.incorrectVal}), (std::pair{2, 1}));
    EXPECT_EQ(QuizState::ScoreText(2, 1), "<sprite=0>2   <sprite=1>1");
    EXPECT_EQ(gc.quiz.EndScoreText(false), "<sprite=1>2 <sprite=0>1");
    EXPECT_EQ(gc.quiz.EndScoreText(true), "<sprite=1>2 <sprite=0>1<font=\"Barlow Bold TMP\"><color="
                                          "\"black\"><size=40%><cspace=-0.1em>\nNew high score!");
}

TEST(QuizRun, QuestionsAdvanceUntilTheLast) {
    TestEdition ed(EditionShape{});
    GameController& gc = *ed.gc;
    gc.questionListShuffled = {4, 2};
    gc.numOfQuestions = 2;
    gc.quiz.InitializeQuestionParameters();
    ASSERT_TRUE(gc.quiz.AdvanceToNextQuestion());
    EXPECT_EQ(gc.question, &ed.R(4));
    EXPECT_EQ(ed.R(4).mostRecentQuestionNum, 1);
    ASSERT_TRUE(gc.quiz.AdvanceToNextQuestion());
    EXPECT_EQ(gc.question, &ed.R(2));
    EXPECT_EQ(ed.R(2).mostRecentQuestionNum, 2);
    EXPECT_FALSE(gc.quiz.AdvanceToNextQuestion());
    EXPECT_EQ(gc.question, &ed.R(2));
}

TEST(QuizRun, ClockCountsWholeSecondsUntilStopped) {
    TestEdition ed(EditionShape{});
    GameController& gc = *ed.gc;
    engine::SequenceRunner& runner = ed.runner;
    std::vector<int> shown;
    gc.quiz.startTimer();
    EXPECT_EQ(gc.timerVal, 0) << "0:00 at once";
    for (int frame = 0; frame < 150; ++frame) {
        runner.Step(0.02f); // three seconds
        if (shown.empty() || shown.back() != gc.timerVal) shown.push_back(gc.timerVal);
    }
    EXPECT_EQ(gc.timerVal, 3);
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3}));
    gc.quiz.StopTimer();
    for (int frame = 0; frame < 100; ++frame)
        runner.Step(0.02f);
    EXPECT_EQ(gc.timerVal, 3);
    EXPECT_FALSE(gc.timerIE.IsRunning());
    gc.quiz.startTimer(); // a new quiz starts from 0 again
    EXPECT_EQ(gc.timerVal, 0);
    gc.quiz.StopTimer();
}

// The run state: the clock text and position, the score line, the end score, and
// stepping from question to question.
#include "TestEdition.h"

#include <gtest/gtest.h>

using namespace testing_support;

// Minutes are neither padded nor rolled into hours, so 3600 seconds reads 60:00, while seconds
// keep two digits, as in 1:05.
TEST(QuizRun, ClockText) {
    const std::vector<std::pair<int, std::string>> cases{
        {0, "0:00"}, {59, "0:59"}, {60, "1:00"}, {65, "1:05"}, {725, "12:05"}, {3600, "60:00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(QuizState::ConvertSecToMinSec(seconds), text) << seconds;
    // The offset changes where the text gains a character: 599 seconds reads 9:59 and 600 reads
    // 10:00.
    EXPECT_EQ(QuizState::TimerOffsetX(599), 0.f);
    EXPECT_EQ(QuizState::TimerOffsetX(600), -55.f);
}

TEST(QuizRun, ScoreLineAndEndScore) {
    TestEdition ed(EditionShape{});
    QuizParts& parts = *ed.parts;
    // Nonzero scores beforehand make the reset visible.
    parts.quiz.correctVal = 4;
    parts.quiz.incorrectVal = 4;
    parts.quiz.InitializeQuestionParameters();
    EXPECT_EQ((std::pair{parts.quiz.correctVal, parts.quiz.incorrectVal}), (std::pair{0, 0}));
    parts.quiz.UpdateScore(true);
    parts.quiz.UpdateScore(true);
    parts.quiz.UpdateScore(false);
    EXPECT_EQ((std::pair{parts.quiz.correctVal, parts.quiz.incorrectVal}), (std::pair{2, 1}));
    // The sprite numbers swap between the two texts: sprite 0 marks the correct count in the score
    // line but the incorrect count in the end score. ScoreText takes its counts as arguments,
    // EndScoreText reads them from the quiz.
    EXPECT_EQ(QuizState::ScoreText(2, 1), "<sprite=0>2   <sprite=1>1");
    EXPECT_EQ(parts.quiz.EndScoreText(false), "<sprite=1>2 <sprite=0>1");
    EXPECT_EQ(parts.quiz.EndScoreText(true),
              "<sprite=1>2 <sprite=0>1<font=\"Barlow Bold TMP\"><color="
              "\"black\"><size=40%><cspace=-0.1em>\nNew high score!");
}

TEST(QuizRun, QuestionsAdvanceUntilTheLast) {
    TestEdition ed(EditionShape{});
    QuizParts& parts = *ed.parts;
    parts.quiz.questionListShuffled = {4, 2};
    parts.quiz.numOfQuestions = 2;
    parts.quiz.InitializeQuestionParameters();
    ASSERT_TRUE(parts.quiz.AdvanceToNextQuestion());
    EXPECT_EQ(parts.quiz.question, &ed.R(4));
    // This is the 1-based place in the quiz, not the region number: region 4 is asked first and
    // gets 1.
    EXPECT_EQ(ed.Play(4).mostRecentQuestionNum, 1);
    ASSERT_TRUE(parts.quiz.AdvanceToNextQuestion());
    EXPECT_EQ(parts.quiz.question, &ed.R(2));
    EXPECT_EQ(ed.Play(2).mostRecentQuestionNum, 2);
    // With both questions used, the call returns false and leaves the last question in place.
    EXPECT_FALSE(parts.quiz.AdvanceToNextQuestion());
    EXPECT_EQ(parts.quiz.question, &ed.R(2));
}

TEST(QuizRun, ClockCountsWholeSecondsUntilStopped) {
    TestEdition ed(EditionShape{});
    QuizParts& parts = *ed.parts;
    engine::SequenceRunner& runner = ed.runner;
    std::vector<int> shown;
    parts.quiz.startTimer();
    EXPECT_EQ(parts.quiz.timerVal, 0) << "0:00 at once";
    for (int frame = 0; frame < 150; ++frame) {
        runner.Step(0.02f); // three seconds
        // Recording a value when it differs from the previous one collapses the frames within a
        // second, so the list shows a skipped or reversed second.
        if (shown.empty() || shown.back() != parts.quiz.timerVal)
            shown.push_back(parts.quiz.timerVal);
    }
    EXPECT_EQ(parts.quiz.timerVal, 3);
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3}));
    parts.quiz.StopTimer();
    // Two further seconds would move a clock that was still running.
    for (int frame = 0; frame < 100; ++frame)
        runner.Step(0.02f);
    EXPECT_EQ(parts.quiz.timerVal, 3);
    EXPECT_FALSE(parts.quiz.timerIE.IsRunning());
    parts.quiz.startTimer(); // a new quiz starts from 0 again
    EXPECT_EQ(parts.quiz.timerVal, 0);
    parts.quiz.StopTimer();
}

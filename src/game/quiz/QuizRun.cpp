// The run state of a quiz: counters, the current question, the score line, the end
// score and the clock text. The timed sequences that drive a run call these steps.
#include "game/GameController.h"
#include "game/quiz/QuizState.h"

#include <cstdio>

void QuizState::InitializeQuestionParameters() {
    currentQuestionNum = 0;
    timerVal = 0;
    correctVal = 0;
    incorrectVal = 0;
    if (quizHooks.updateScoreText) quizHooks.updateScoreText(correctVal, incorrectVal);
    startTimer();
}

engine::Sequence QuizState::TimerSequence() {
    timerVal = -1;
    while (true) {
        ++timerVal;
        if (quizHooks.updateTimerText) quizHooks.updateTimerText(timerVal);
        co_await engine::WaitSeconds{1.f};
    }
}

void QuizState::startTimer() {
    auto& gc = static_cast<GameController&>(*this);
    timerIE.Stop();
    if (gc.platform.sequences) timerIE = gc.platform.sequences->Start(TimerSequence(), "timerIE");
}

void QuizState::StopTimer() {
    timerIE.Stop();
}

bool QuizState::AdvanceToNextQuestion() {
    auto& gc = static_cast<GameController&>(*this);
    ++currentQuestionNum;
    if (currentQuestionNum > numOfQuestions ||
        currentQuestionNum > static_cast<int>(questionListShuffled.size()))
        return false;
    const int number = questionListShuffled[static_cast<std::size_t>(currentQuestionNum - 1)];
    if (number < 1 || number > static_cast<int>(gc.regions.size())) return false;
    question = gc.regions[static_cast<std::size_t>(number - 1)];
    question->mostRecentQuestionNum = currentQuestionNum;
    return true;
}

void QuizState::UpdateScore(bool isCorrect) {
    if (isCorrect)
        ++correctVal;
    else
        ++incorrectVal;
    if (quizHooks.updateScoreText) quizHooks.updateScoreText(correctVal, incorrectVal);
}

std::string QuizState::ScoreText(int correctNum, int incorrectNum) {
    return "<sprite=0>" + std::to_string(correctNum) + "   <sprite=1>" +
           std::to_string(incorrectNum);
}

std::string QuizState::EndScoreText() const {
    auto& gc = static_cast<const GameController&>(*this);
    std::string text =
        "<sprite=1>" + std::to_string(correctVal) + " <sprite=0>" + std::to_string(incorrectVal);
    if (!isHighScore) return text;
    std::string line;
    if (gc.regionsGenerator) {
        auto it = gc.regionsGenerator->gameStrings.find("newHighScore");
        if (it != gc.regionsGenerator->gameStrings.end() && gc.languageIndex >= 0 &&
            gc.languageIndex < static_cast<int>(it->second.size()))
            line = it->second[static_cast<std::size_t>(gc.languageIndex)];
    }
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\n' ||
                             line.back() == '\r'))
        line.pop_back();
    return text + "<font=\"Barlow Bold TMP\"><color=\"black\"><size=40%><cspace=-0.1em>\n" + line;
}

std::string QuizState::ConvertSecToMinSec(int seconds) {
    if (seconds < 0) seconds = 0;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d:%02d", seconds / 60, seconds % 60);
    return buffer;
}

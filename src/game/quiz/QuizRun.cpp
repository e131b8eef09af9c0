// The run state of a quiz: counters, the current question, the score line, the end
// score and the clock text. The timed sequences that drive a run call these steps.
#include "game/quiz/QuizState.h"

#include "game/content/Edition.h"

#include <cstdio>

// Question number 0 means that none has been asked yet; the first advance makes it 1.
void QuizState::InitializeQuestionParameters() {
    currentQuestionNum = 0;
    timerVal = 0;
    correctVal = 0;
    incorrectVal = 0;
    startTimer();
}

engine::Sequence QuizState::TimerSequence() {
    // The loop adds one before it waits, so starting at -1 makes the clock read 0 at once and 1
    // after the first second.
    timerVal = -1;
    while (true) {
        ++timerVal;
        co_await engine::WaitSeconds{1.f};
    }
}

// The old sequence is stopped first, since two running clocks would both add to timerVal.
void QuizState::startTimer() {
    timerIE.Stop();
    if (sequences) timerIE = sequences->Start(TimerSequence(), "timerIE");
}

void QuizState::StopTimer() {
    timerIE.Stop();
}

// Question and region numbers are both one-based: question 1 reads list index 0, and a region
// number 7 found there reads regions[6]. On false the counter has already moved on, while question
// still points at the previous region.
bool QuizState::AdvanceToNextQuestion() {
    ++currentQuestionNum;
    if (currentQuestionNum > numOfQuestions ||
        currentQuestionNum > static_cast<int>(questionListShuffled.size()))
        return false;
    const int number = questionListShuffled[static_cast<std::size_t>(currentQuestionNum - 1)];
    if (number < 1 || number > static_cast<int>(edition.regions.size())) return false;
    question = edition.regions[static_cast<std::size_t>(number - 1)];
    play.Play(*question).mostRecentQuestionNum = currentQuestionNum;
    return true;
}

void QuizState::UpdateScore(bool isCorrect) {
    if (isCorrect)
        ++correctVal;
    else
        ++incorrectVal;
}

std::string QuizState::ScoreText(int correctNum, int incorrectNum) {
    return "<sprite=0>" + std::to_string(correctNum) + "   <sprite=1>" +
           std::to_string(incorrectNum);
}

std::string QuizState::EndScoreText(bool isHighScore) const {
    std::string text =
        "<sprite=1>" + std::to_string(correctVal) + " <sprite=0>" + std::to_string(incorrectVal);
    if (!isHighScore) return text;
    std::string line;
    // Without a "newHighScore" text the line stays empty, and only the style tags and the line
    // break follow the score.
    if (auto it = edition.gameStrings.find("newHighScore"); it != edition.gameStrings.end())
        line = play.TextOf(it->second);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\n' ||
                             line.back() == '\r'))
        line.pop_back();
    return text + "<font=\"Barlow Bold TMP\"><color=\"black\"><size=40%><cspace=-0.1em>\n" + line;
}

// Minutes are not split into hours: 75 gives "1:15" and 3600 gives "60:00". Negative input, such
// as the -1 the clock is set to before its first tick, shows as "0:00".
std::string QuizState::ConvertSecToMinSec(int seconds) {
    if (seconds < 0) seconds = 0;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d:%02d", seconds / 60, seconds % 60);
    return buffer;
}

// High scores and level unlocking at the end of a quiz: the Standard top three per
// level, the single Custom record per topic pair and page, and the level limit that a
// faultless run of the highest unlocked level raises by one.
#include "game/GameController.h"
#include "game/records/RecordsState.h"

bool RecordsState::IsNewScoreHigher(int oldCorrect, int newCorrect, int oldTime, int newTime) {
    return newCorrect > oldCorrect || (newCorrect == oldCorrect && newTime < oldTime);
}

void RecordsState::SetNewHighScore(int rank) {
    auto& gc = static_cast<GameController&>(*this);
    SetCustomNewHighScore(gc.correctVal, gc.incorrectVal, gc.timerVal, rank);
}

void RecordsState::SetCustomNewHighScore(int correct, int incorrect, int time, int rank) {
    auto& gc = static_cast<GameController&>(*this);
    const std::string key = GetPreviousHighScoreKey(gc.gameMode, rank, "");
    if (!gc.platform.prefs || key.empty()) return;
    gc.platform.prefs->SetString(key, HighScoreToString({correct, incorrect, time}));
}

void RecordsState::CheckAndUpdateHighScore_Standard() {
    auto& gc = static_cast<GameController&>(*this);
    HighScoreRecord ranks[3];
    for (int r = 0; r < 3; ++r)
        ranks[r] = ParseHighScoreString(
            GetHighScoreString(GetPreviousHighScoreKey("Standard", r + 1, "")));
    const int correct = gc.correctVal;
    const int time = gc.timerVal;
    // A Standard record with time 0 counts as no record.
    auto present = [](const HighScoreRecord& rec) { return rec.time != 0; };
    auto beats = [&](const HighScoreRecord& rec) {
        return IsNewScoreHigher(rec.correct, correct, rec.time, time);
    };
    auto write = [&](const HighScoreRecord& rec, int rank) {
        SetCustomNewHighScore(rec.correct, rec.incorrect, rec.time, rank);
    };

    isHighScore = false;
    if (!present(ranks[0])) {
        SetNewHighScore(1);
        isHighScore = true;
    } else if (beats(ranks[0])) {
        SetNewHighScore(1);
        write(ranks[0], 2);
        if (present(ranks[1])) write(ranks[1], 3);
        isHighScore = true;
    } else if (!present(ranks[1])) {
        SetNewHighScore(2);
    } else if (beats(ranks[1])) {
        SetNewHighScore(2);
        write(ranks[1], 3);
    } else if (!present(ranks[2]) || beats(ranks[2])) {
        SetNewHighScore(3);
    }
    if (recordsHooks.setEndScoreText) recordsHooks.setEndScoreText();
}

void RecordsState::CheckAndUpdateHighScore_Custom() {
    auto& gc = static_cast<GameController&>(*this);
    const HighScoreRecord old =
        ParseHighScoreString(GetHighScoreString(GetPreviousHighScoreKey("Custom", 1, "")));
    const bool present = old.correct + old.incorrect != 0;
    if (present)
        isHighScore = IsNewScoreHigher(old.correct, gc.correctVal, old.time, gc.timerVal);
    else
        isHighScore = gc.correctVal > 0;
    if (isHighScore) SetNewHighScore(1);
    if (recordsHooks.setEndScoreText) recordsHooks.setEndScoreText();
}

int RecordsState::GetMaxLevel(const std::string&) const {
    auto& gc = static_cast<const GameController&>(*this);
    if (!gc.regionsGenerator) return 0;
    return gc.currentStandardQuestionTopicString == "Random"
               ? gc.regionsGenerator->numOfLevelsStandardRandom
               : gc.regionsGenerator->numOfLevelsStandard;
}

void RecordsState::CheckAndUpdateLevelLimit(const std::string& gameType) {
    auto& gc = static_cast<GameController&>(*this);
    if (gc.incorrectVal > 0) return;
    if (currentLevelLimit != gc.currentDifficultyIndex + 1) return;
    ++currentLevelLimit;
    if (gc.platform.prefs)
        gc.platform.prefs->SetInt(
            GetCurrentLevelLimitKey(gameType, gc.currentStandardQuestionTopicString),
            currentLevelLimit);
    if (recordsHooks.updateProgressMenuTen) recordsHooks.updateProgressMenuTen();
    isLevelUp = currentLevelLimit <= GetMaxLevel();
}

void RecordsState::LoadCurrentLevelLimit() {
    auto& gc = static_cast<GameController&>(*this);
    currentLevelLimit =
        gc.platform.prefs
            ? gc.platform.prefs->GetInt(
                  GetCurrentLevelLimitKey(gc.gameType, gc.currentStandardQuestionTopicString), 1)
            : 1;
}

void RecordsState::CheckRecordsAtEndOfQuiz() {
    auto& gc = static_cast<GameController&>(*this);
    if (gc.gameMode == "Standard") {
        CheckAndUpdateHighScore_Standard();
        CheckAndUpdateLevelLimit(gc.gameType == "MC" ? std::string("MC") : gc.gameType);
    } else if (gc.gameMode == "Custom") {
        CheckAndUpdateHighScore_Custom();
    }
}

// High scores and level unlocking at the end of a quiz: the Standard top three per
// level, the single Custom record per topic pair and page, and the level limit that a
// faultless run of the highest unlocked level raises by one.
#include "game/content/Edition.h"
#include "game/records/RecordsState.h"

// Correct answers decide first and time only breaks a tie: 18 right in 55 seconds beats 18 in 60,
// but not 19 in 90. An equal result is not higher, so the older record stays.
bool RecordsState::IsNewScoreHigher(int oldCorrect, int newCorrect, int oldTime, int newTime) {
    return newCorrect > oldCorrect || (newCorrect == oldCorrect && newTime < oldTime);
}

void RecordsState::SetNewHighScore(int rank) {
    SetCustomNewHighScore(quiz.correctVal, quiz.incorrectVal, quiz.timerVal, rank);
}

// Despite the name, this serves both modes: the key follows quiz.gameMode and the current
// difficulty, so callers choose only the rank and the values.
void RecordsState::SetCustomNewHighScore(int correct, int incorrect, int time, int rank) {
    const std::string key = GetPreviousHighScoreKey(quiz.gameMode, rank, "");
    if (!prefs || key.empty()) return;
    prefs->SetString(key, HighScoreToString({correct, incorrect, time}));
}

void RecordsState::CheckAndUpdateHighScore_Standard() {
    // All three ranks are read before anything is written, so the shifts below move the old
    // records even after their slots are overwritten.
    HighScoreRecord ranks[3];
    for (int r = 0; r < 3; ++r)
        ranks[r] = ParseHighScoreString(
            GetHighScoreString(GetPreviousHighScoreKey("Standard", r + 1, "")));
    const int correct = quiz.correctVal;
    const int time = quiz.timerVal;
    // A Standard record with time 0 counts as no record.
    auto present = [](const HighScoreRecord& rec) { return rec.time != 0; };
    auto beats = [&](const HighScoreRecord& rec) {
        return IsNewScoreHigher(rec.correct, correct, rec.time, time);
    };
    auto write = [&](const HighScoreRecord& rec, int rank) {
        SetCustomNewHighScore(rec.correct, rec.incorrect, rec.time, rank);
    };

    // Only a new first place sets this; entering at rank 2 or 3 is stored without counting as a
    // high score.
    isHighScore = false;
    if (!present(ranks[0])) {
        SetNewHighScore(1);
        isHighScore = true;
    } else if (beats(ranks[0])) {
        // The old first and second move down one rank and the old third drops out. An absent
        // second is not copied, so no empty record is written to rank 3.
        SetNewHighScore(1);
        write(ranks[0], 2);
        if (present(ranks[1])) write(ranks[1], 3);
        isHighScore = true;
    } else if (!present(ranks[1])) {
        SetNewHighScore(2);
    } else if (beats(ranks[1])) {
        // With equal correct answers and times 40, 50 and 60, a run of 45 lands here: it takes
        // rank 2, 50 moves to rank 3 and 60 is dropped.
        SetNewHighScore(2);
        write(ranks[1], 3);
    } else if (!present(ranks[2]) || beats(ranks[2])) {
        SetNewHighScore(3);
    }
}

void RecordsState::CheckAndUpdateHighScore_Custom() {
    const HighScoreRecord old =
        ParseHighScoreString(GetHighScoreString(GetPreviousHighScoreKey("Custom", 1, "")));
    // Presence is judged by the number of answers here, not by the time as in Standard. A first
    // record needs at least one correct answer.
    const bool present = old.correct + old.incorrect != 0;
    if (present)
        isHighScore = IsNewScoreHigher(old.correct, quiz.correctVal, old.time, quiz.timerVal);
    else
        isHighScore = quiz.correctVal > 0;
    if (isHighScore) SetNewHighScore(1);
}

int RecordsState::GetMaxLevel(const std::string&) const {
    return quiz.currentStandardQuestionTopicString == "Random" ? edition.numOfLevelsStandardRandom
                                                               : edition.numOfLevelsStandard;
}

bool RecordsState::CheckAndUpdateLevelLimit(const std::string& gameType) {
    if (quiz.incorrectVal > 0) return false;
    // The index counts from 0 and the limit from 1, so only the highest unlocked level passes:
    // with limit 3, index 2 raises it to 4, while replaying index 1 changes nothing. The limit
    // must already be loaded for this configuration.
    if (currentLevelLimit != quiz.currentDifficultyIndex + 1) return false;
    ++currentLevelLimit;
    if (prefs)
        prefs->SetInt(GetCurrentLevelLimitKey(gameType, quiz.currentStandardQuestionTopicString),
                      currentLevelLimit);
    // After the last level the limit goes one past the maximum: the function still returns true,
    // but isLevelUp is false because there is no further level to offer.
    isLevelUp = currentLevelLimit <= GetMaxLevel();
    return true;
}

// With nothing stored the limit is 1, so the first level is open.
void RecordsState::LoadCurrentLevelLimit() {
    currentLevelLimit =
        prefs ? prefs->GetInt(
                    GetCurrentLevelLimitKey(quiz.gameType, quiz.currentStandardQuestionTopicString),
                    1)
              : 1;
}

bool RecordsState::CheckRecordsAtEndOfQuiz() {
    if (quiz.gameMode == "Standard") {
        CheckAndUpdateHighScore_Standard();
        return CheckAndUpdateLevelLimit(quiz.gameType == "MC" ? std::string("MC") : quiz.gameType);
    }
    if (quiz.gameMode == "Custom") CheckAndUpdateHighScore_Custom();
    return false;
}

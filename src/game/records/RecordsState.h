// The records: stored keys, high scores, level unlocking, answer histories and the
// custom-quiz selection flags, all kept in the preference store. They read the quiz's
// configuration and run state and the edition, and write the regions' fractions and
// selection flags to the play state; the menus show what they give.
#pragma once

#include "engine/Math.h"
#include "engine/Services.h"
#include "game/content/PlayState.h"
#include "game/quiz/QuizState.h"

#include <string>
#include <vector>

class Region;

// One stored result: correct answers, incorrect answers, elapsed whole seconds.
struct HighScoreRecord {
    int correct = 0;
    int incorrect = 0;
    int time = 0;
    friend bool operator==(const HighScoreRecord&, const HighScoreRecord&) = default;
};

// Fixed badge colours of the answer histories.
namespace RecordColors {
inline constexpr engine::Color lightRed{1, 0.6f, 0.5f, 1};
inline constexpr engine::Color lightGreen{0.6f, 1, 0.5f, 1};
} // namespace RecordColors

class RecordsState {
public:
    RecordsState(const Edition& edition, PlayState& play, engine::PreferenceStore* prefs,
                 const QuizState& quiz)
        : edition(edition), play(play), prefs(prefs), quiz(quiz) {}
    RecordsState(const RecordsState&) = delete;
    RecordsState& operator=(const RecordsState&) = delete;

    // Results of the end-of-quiz checks.
    bool isHighScore = false;
    bool isLevelUp = false;
    // Level limit of the current configuration (loaded when the level menu is prepared).
    int currentLevelLimit = 1;
    // Displays read the last-five fraction rather than the all-answers one.
    bool onlyLastFive = true;

    // Stored keys.
    std::string GetCurrentLevelLimitKey(const std::string& gameType,
                                        const std::string& standardQuestionTopic) const;
    // "Standard" or "Custom" key of a rank; an empty level means currentDifficulty.
    std::string GetPreviousHighScoreKey(const std::string& mode, int rank,
                                        const std::string& level) const;
    static std::string GetPreviousAnsKey(const Region& region, const std::string& questionTopic,
                                         const std::string& answerTopic);
    std::string GetPreviousAminoAcidActivityKey(const Region& region, bool isFirstPage) const;
    std::string GetHighScoreString(const std::string& key) const;
    // Three well-formed decimal parts joined by ":", else (0, 0, 0).
    static HighScoreRecord ParseHighScoreString(const std::string& value);
    static std::string HighScoreToString(const HighScoreRecord& record);
    // Reads an int, adds one and writes it back.
    void IncrementCounter(const std::string& key);

    // High scores and level unlocking.
    void CheckAndUpdateHighScore_Standard();
    void CheckAndUpdateHighScore_Custom();
    // True when the limit went up (the menus then refresh the level markers).
    bool CheckAndUpdateLevelLimit(const std::string& gameType);
    int GetMaxLevel(const std::string& unused = {}) const;
    static bool IsNewScoreHigher(int oldCorrect, int newCorrect, int oldTime, int newTime);
    void SetNewHighScore(int rank);
    void SetCustomNewHighScore(int correct, int incorrect, int time, int rank);
    // currentLevelLimit = the stored limit for the current game type and topic string.
    void LoadCurrentLevelLimit();
    // The end-of-quiz checks in order: Standard high score and level limit, or the
    // Custom high score. True when the level limit went up.
    bool CheckRecordsAtEndOfQuiz();

    // Answer history.
    void UpdatePreviousAnswersScores(bool isCorrect);
    void UpdatePreviousAnswersPercent(const std::string& ansKey, float fraction, bool isLastFive);
    float GetPreviousAnswersPercent(const std::string& ansKey, bool isCountryPart) const;
    // Every region's fractionCorrect for the current topic pair (the badges' numbers).
    void UpdateFractionsCorrect();
    // The regions sorted by fractionCorrect, ascending (equal fractions keep region
    // order); moving each block to the front in this order leaves the best first.
    std::vector<const Region*> RegionsByFractionCorrect() const;
    // Badge colour: lightRed at 0, lightGreen at 1, orange to yellow to green between;
    // activeColor for a value that is not a number.
    static engine::Color ColorDependingOnPercent(float fraction, engine::Color activeColor);
    // "<sprite=0> " and the fraction as a whole-number percentage; empty when negative.
    static std::string PercentBadgeText(float fraction);

    // Custom-quiz selection flags.
    void GetSelectedAminoAcidsSettings();
    bool GetPreviousAminoAcidActivity(const Region& region, bool isFirstPage) const;
    // Stores and mirrors one region's flag for the block on the first page (when there
    // is more than one page) or on its group page.
    void SetAminoAcidActivity(const Region& region, bool isFirstPage, bool isActive);
    // Flips the flag of that block and stores it; returns the new state.
    bool ToggleAminoAcidActivity(const Region& region, bool isFirstPage);
    // Select all (true) or deselect all (false) on one page of the selection pages.
    void SetPageActivity(int page, bool isActive);
    // A region to practise: its history under the current topic pair is empty or has
    // under 80 % of its newest five results correct (what its badge shows).
    static bool IsWeakHistory(const std::string& history);
    // Selects exactly the page's regions to practise and deselects the rest.
    void SelectWeakOnPage(int page);
    // The number behind the count text: selected regions of that page.
    int SelectedQuestionCount(int page) const;
    // That number and its count word in the language shown ("1 question", "46 questions").
    std::string QuestionNumString(int page) const;
    // The region code in a toggle's node name: its second "_"-separated field.
    static std::string GetCodeFromObjName(const std::string& name);

private:
    const Edition& edition;
    PlayState& play; // the fractions and selection flags are written to it
    engine::PreferenceStore* prefs;
    const QuizState& quiz;
};

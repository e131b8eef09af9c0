// The quiz engine: the configuration of a quiz, its question lists, the options of the
// current question and the run state (counters, score, clock). Plain logic over the
// edition, the play state, the preference store and the shared random generator; the
// screens call it and then show what it decided.
#pragma once

#include "engine/Sequence.h"
#include "engine/Services.h"
#include "game/content/Edition.h"
#include "game/content/PlayState.h"
#include "game/content/Topic.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class Region;

class QuizState {
public:
    QuizState(const Edition& edition, PlayState& play, engine::PreferenceStore* prefs,
              engine::Random* random, engine::SequenceRunner* sequences);
    ~QuizState();
    QuizState(const QuizState&) = delete;
    QuizState& operator=(const QuizState&) = delete;

    // --- Configuration -------------------------------------------------------------
    std::string gameMode; // "Standard" or "Custom"
    std::string gameType; // "MC" or "Locations"; empty beyond the second type page
    std::string currentDifficulty = "Lvl1";
    int currentDifficultyIndex = 0;
    std::string currentStandardQuestionTopicString; // a topic name or "Random"
    TopicRef currentQuestionTopic = Topics::mapImg;
    TopicRef currentAnswerTopic = Topics::regionName;
    int currentRegionGroup = 0; // selection page the Custom quiz was started from
    int numOfMCOptions = 0;
    int additionalQuestionsStandardQuiz = 5;

    void SetGameMode(int page);
    static std::string PageNumToGameType(int page);
    void SetGameType(int page);
    static std::string PageNumToDifficulty(int page);
    void SetDifficulty(int page);
    std::string PageNumToStandardQuestionTypeMC(int page) const;
    TopicRef PageNumToParamaterType(int page) const;
    int ParamaterTypeToPageNum(const TopicRef& topic) const; // 0 for a topic not offered
    void SetQuizParametersMenuTwo(int q_Index, int a_Index);
    void SetQuizParameters();
    // Reads "currentDifficulty", "currentQuestionType" and "currentAnswerType".
    void RestoreConfiguration();

    // --- Question lists (region numbers: one-based positions in regions) ------------
    std::vector<int> questionList;
    std::vector<int> notQuestionList;
    std::vector<int> notQuestionListSelectable;
    std::vector<int> questionListShuffled;
    int numOfQuestions = 0;
    std::vector<int> isReversedListShuffled;
    std::vector<int> questionTypesListShuffled;
    std::vector<std::string> currentPossibleStdQuestionsList;
    std::vector<int> questionTypesAndRegionListShuffled;

    // A shuffled copy drawn from the shared generator; the argument is left alone.
    std::vector<int> ShuffleNumbers(const std::vector<int>& numbers) const;
    void shuffleQuestions(const std::vector<int>& numbers);
    // Builds the lists for the current configuration; a Custom quiz uses the page in
    // currentRegionGroup. False when the quiz has no question or a Random quiz cannot
    // fill its slots (then numOfQuestions is 0 and the lists are empty).
    bool GenerateQuestionList();
    std::vector<int> GenerateIsReversedList(int n) const;
    // Chooses the n entries of a Random quiz (region and question type per slot) and
    // its reversal flags. False, with one log line, when the level has no slot table
    // or a type has fewer candidate regions than slots.
    bool InitializeQuestionTypesList_StandardQuiz(int n);
    // Question-type numbers of a Random level, in the level's order (shields left out
    // in an edition without them), and its slot list: one type number per question.
    std::vector<int> RandomLevelTypes(const std::string& level) const;
    std::vector<int> RandomLevelSlots(const std::string& level, int n) const;
    // Every region number "~" type number, region-major, leaving out the pairs whose
    // region lacks what the type asks about.
    std::vector<std::string> GeneratePermutationList(const std::vector<int>& regionNumbers,
                                                     const std::vector<int>& types) const;
    std::vector<std::pair<int, int>> PermutationEntries(const std::vector<int>& regionNumbers,
                                                        const std::vector<int>& types) const;
    static std::string EntryText(int regionNumber, int type); // "7~2"
    void GenerateStandardQuestionList(int n);
    void ReverseQuestionAndAnswer(int k);
    void AssignCurrentQuestionAnswerTypes(int k);
    // The topic pair for the zero-based question k (Standard only) and the option count.
    void PrepareQuestionTopics(int k);
    static int OptionCountFor(const TopicRef& answerTopic);

    // --- Options of the current multiple-choice question -----------------------------
    const Region* mcOption1 = nullptr;
    const Region* mcOption2 = nullptr;
    const Region* mcOption3 = nullptr;
    const Region* mcOption4 = nullptr;
    const Region* mcOption5 = nullptr;
    const Region* mcOption6 = nullptr;
    std::unique_ptr<Region> decoyRegion; // lives as long as the slots that show it

    std::array<const Region*, 6> MCOptions() const;
    void AssignMultipleChoiceOptions();
    std::vector<const Region*>
    RemoveRegionsWithDuplicateAttributes(const std::vector<const Region*>& selected,
                                         const std::vector<int>& extraOptions,
                                         const Region* answerRegion);
    int DuplicateAttributeIndex(const std::vector<const Region*>& tempRegions,
                                const Region* newRegion) const;
    // The text two options must not share for the current topic pair, or null when the
    // pair compares nothing or the region lacks it.
    const std::string* ComparedText(const Region& region) const;
    bool IsComparing() const;
    // The region has what the topic shows (a name, a flag, a capital ...).
    bool HasTopicContent(const Region& region, const TopicRef& topic) const;

    // What the zero-based question k will show, drawn now by the very steps its question
    // will take, from a copy of the shared generator: while nothing else draws from it
    // in between (nothing does during a quiz), its options are the ones the player gets.
    // The generator, the topic pair, the slots and the counters are left as they were.
    // Empty (no question) past the last question or when the generator cannot be copied.
    struct QuestionAhead {
        const Region* question = nullptr;
        TopicRef questionTopic, answerTopic;
        std::vector<const Region*> options; // the decoy as null
    };
    QuestionAhead LookAheadAtQuestion(int k);

    // --- Run state -----------------------------------------------------------------
    int currentQuestionNum = 0;
    const Region* question = nullptr;
    int timerVal = 0;
    engine::SequenceHandle timerIE;
    int correctVal = 0;
    int incorrectVal = 0;
    bool canClickOption = false;
    bool canClickBackButton = true;
    bool hasShownEndScoreTransition = false;
    bool isShowingPhotoCredits = false;

    // Counters and score line to zero, and a new clock started.
    void InitializeQuestionParameters();
    // The clock: counts whole seconds from 0 in timerVal, showing each at once, until
    // StopTimer. startTimer runs it on the platform's sequence runner as "timerIE".
    engine::Sequence TimerSequence();
    void startTimer();
    void StopTimer();
    // Next question: advances currentQuestionNum and sets question; false past the end.
    bool AdvanceToNextQuestion();
    void UpdateScore(bool isCorrect);
    static std::string ScoreText(int correctNum, int incorrectNum);
    std::string EndScoreText(bool isHighScore) const;
    static std::string ConvertSecToMinSec(int seconds);
    // Local x of the clock container: room for the longer text from ten minutes on.
    static float TimerOffsetX(int seconds) { return seconds < 600 ? 0.f : -55.f; }

private:
    const Edition& edition;
    PlayState& play; // the questions asked are noted on the regions' play state
    engine::PreferenceStore* prefs;
    engine::Random* random;
    engine::SequenceRunner* sequences;
    bool lookingAhead_ = false; // a draw made to look ahead writes no log line
};

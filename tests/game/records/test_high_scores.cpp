// High scores (the Standard top three and the single Custom record) and level unlocking.
#include "TestEdition.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {
// The index is the rank; the empty entry at 0 is a filler that lets kRank[1] mean rank 1.
const std::string kRank[4] = {"", "Standard:Lvl2:1:HighScore", "Standard:Lvl2:2:HighScore",
                              "Standard:Lvl2:3:HighScore"};

// The fields are set directly, so the level text and its 0-based index must be kept matching by
// hand: "Lvl2" goes with 1.
void ConfigureStandardRandomLevel2(QuizParts& parts) {
    parts.quiz.gameMode = "Standard";
    parts.quiz.gameType = "MC";
    parts.quiz.currentStandardQuestionTopicString = "Random";
    parts.quiz.currentDifficulty = "Lvl2";
    parts.quiz.currentDifficultyIndex = 1;
}
} // namespace

TEST(HighScores, Comparison) {
    struct Case {
        int oldCorrect, newCorrect, oldTime, newTime;
        bool higher;
    };
    // More correct answers win whatever the time: 6 in 99 seconds beats 5 in 10. With equal counts
    // a strictly shorter time is needed, so a tie isn't higher.
    const std::vector<Case> cases{
        {5, 6, 10, 99, true}, {5, 5, 10, 9, true}, {5, 5, 10, 10, false},
        {5, 4, 10, 1, false}, {0, 0, 0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordsState::IsNewScoreHigher(c.oldCorrect, c.newCorrect, c.oldTime, c.newTime),
                  c.higher);
}

struct StandardCase {
    const char* what;
    // A record is stored as correct:incorrect:time, with the time in seconds, so "9:1:50" is nine
    // right and one wrong in 50 seconds.
    std::string before[3]; // ranks 1 to 3; empty = absent
    HighScoreRecord run;
    std::string after[3];
    bool isHighScore;
};

TEST(HighScores, StandardTopThree) {
    // The run takes the first rank that is absent or that it beats, and lower ranks move down, the
    // third falling out. 9:1:70 against 10:0:60, 8:2:50, 7:3:40 takes rank 2 and drops 7:3:40. A
    // tie with rank 1 still fills an absent rank 2, but a tie with all ranks taken gets no place.
    // Records with time 0 or unreadable parts are overwritten, not moved down. isHighScore is set
    // for rank 1 alone.
    const std::vector<StandardCase> cases{
        {"empty table", {"", "", ""}, {0, 10, 95}, {"0:10:95", "", ""}, true},
        {"equal to rank 1", {"10:0:60", "", ""}, {10, 0, 60}, {"10:0:60", "10:0:60", ""}, false},
        {"new best shifts all",
         {"10:0:60", "9:1:50", "8:2:40"},
         {10, 0, 55},
         {"10:0:55", "10:0:60", "9:1:50"},
         true},
        {"new best, rank 2 absent",
         {"10:0:60", "", ""},
         {10, 0, 30},
         {"10:0:30", "10:0:60", ""},
         true},
        {"beats rank 2",
         {"10:0:60", "8:2:50", "7:3:40"},
         {9, 1, 70},
         {"10:0:60", "9:1:70", "8:2:50"},
         false},
        {"rank 3 absent",
         {"10:0:60", "9:1:50", ""},
         {1, 9, 80},
         {"10:0:60", "9:1:50", "1:9:80"},
         false},
        {"beats rank 3 only",
         {"10:0:60", "9:1:50", "5:5:40"},
         {6, 4, 90},
         {"10:0:60", "9:1:50", "6:4:90"},
         false},
        {"no place",
         {"10:0:60", "9:1:50", "8:2:40"},
         {8, 2, 40},
         {"10:0:60", "9:1:50", "8:2:40"},
         false},
        {"time 0 counts as no record", {"10:0:0", "", ""}, {1, 9, 30}, {"1:9:30", "", ""}, true},
        {"a damaged rank 1 counts as absent",
         {"ten:0:60", "", ""},
         {2, 8, 30},
         {"2:8:30", "", ""},
         true},
    };
    for (const StandardCase& c : cases) {
        TestEdition ed(EditionShape{});
        QuizParts& parts = *ed.parts;
        ConfigureStandardRandomLevel2(parts);
        // Absent ranks are left unwritten, so the code meets a missing key and not an empty value.
        for (int r = 0; r < 3; ++r)
            if (!c.before[r].empty()) ed.prefs.SetString(kRank[r + 1], c.before[r]);
        parts.quiz.correctVal = c.run.correct;
        parts.quiz.incorrectVal = c.run.incorrect;
        parts.quiz.timerVal = c.run.time;
        parts.records.CheckAndUpdateHighScore_Standard();
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(ed.prefs.GetString(kRank[r + 1], ""), c.after[r])
                << c.what << ", rank " << r + 1;
        EXPECT_EQ(parts.records.isHighScore, c.isHighScore) << c.what;
    }
}

struct CustomCase {
    const char* what;
    std::string before;
    HighScoreRecord run;
    std::string after;
    bool isHighScore;
};

TEST(HighScores, CustomSingleRecord) {
    // Without a record, a run needs at least one correct answer to be stored, unlike the Standard
    // table, which accepts 0:10:95. Once a record exists the usual comparison applies, so 0
    // correct in 20 seconds replaces 0 correct in 30.
    const std::vector<CustomCase> cases{
        {"empty, no correct answer", "", {0, 4, 20}, "", false},
        {"empty, one correct", "", {1, 3, 20}, "1:3:20", true},
        {"present record of only wrong answers", "0:5:30", {0, 5, 20}, "0:5:20", true},
        {"more correct", "3:1:10", {4, 0, 50}, "4:0:50", true},
        {"same correct, slower", "3:1:10", {3, 1, 11}, "3:1:10", false},
        {"same correct, same time", "3:1:10", {3, 1, 10}, "3:1:10", false},
    };
    for (const CustomCase& c : cases) {
        TestEdition ed(EditionShape{});
        QuizParts& parts = *ed.parts;
        parts.quiz.gameMode = "Custom";
        parts.quiz.currentQuestionTopic = Topics::flagImg;
        parts.quiz.currentAnswerTopic = Topics::capitalName;
        parts.quiz.currentRegionGroup = 2;
        // The final 2 is the region group. Group 0 has no such suffix, as the key in the
        // end-of-quiz test shows.
        const std::string key = "Custom:flagImg:capitalName:HighScore:2";
        if (!c.before.empty()) ed.prefs.SetString(key, c.before);
        parts.quiz.correctVal = c.run.correct;
        parts.quiz.incorrectVal = c.run.incorrect;
        parts.quiz.timerVal = c.run.time;
        parts.records.CheckAndUpdateHighScore_Custom();
        EXPECT_EQ(ed.prefs.GetString(key, ""), c.after) << c.what;
        EXPECT_EQ(parts.records.isHighScore, c.isHighScore) << c.what;
        // A single value in the store, or none, shows that the Custom check writes no rank keys or
        // other extras.
        EXPECT_EQ(ed.prefs.values.size(), c.after.empty() ? 0u : 1u) << c.what;
    }
}

// The limit counts unlocked levels from 1 and levelIndex counts from 0, so limit 3 means that
// index 2 is the highest playable level.
struct LimitCase {
    const char* what;
    int limit, levelIndex, incorrect, levels;
    int newLimit;
    bool stored, levelUp;
};

TEST(HighScores, LevelUnlocking) {
    // The limit rises by one when the quiz was on the highest unlocked level, levelIndex + 1 ==
    // limit, and had no wrong answers. On the last level it still rises, from 4 to 5, and is
    // stored, but isLevelUp stays false because there is no fifth level to announce.
    const std::vector<LimitCase> cases{
        {"lower level", 3, 1, 0, 4, 3, false, false},
        {"highest unlocked level", 3, 2, 0, 4, 4, true, true},
        {"one wrong answer", 3, 2, 1, 4, 3, false, false},
        {"last level", 4, 3, 0, 4, 5, true, false},
    };
    for (const LimitCase& c : cases) {
        EditionShape shape;
        shape.regionCount = 40;
        shape.levelSizes = {10, 10, 10};
        shape.additive = 0; // three levels plus the all-regions level
        TestEdition ed(shape);
        QuizParts& parts = *ed.parts;
        // The cases assume four levels, so the test stops here if the shape yields another number.
        ASSERT_EQ(ed.rg.numOfLevelsStandard, c.levels);
        parts.quiz.gameMode = "Standard";
        parts.quiz.gameType = "Locations";
        parts.quiz.currentStandardQuestionTopicString = "name";
        ed.prefs.SetInt("LevelLimit:Standard:Locations:name", c.limit);
        // The key is made from the mode, game type and topic string, so these must be set before
        // the limit is loaded.
        parts.records.LoadCurrentLevelLimit();
        parts.quiz.currentDifficultyIndex = c.levelIndex;
        parts.quiz.incorrectVal = c.incorrect;
        const bool raised = parts.records.CheckAndUpdateLevelLimit("Locations");
        EXPECT_EQ(parts.records.currentLevelLimit, c.newLimit) << c.what;
        EXPECT_EQ(ed.prefs.GetInt("LevelLimit:Standard:Locations:name", 1), c.newLimit) << c.what;
        EXPECT_EQ(parts.records.isLevelUp, c.levelUp) << c.what;
        EXPECT_EQ(raised, c.stored) << c.what;
    }
}

TEST(HighScores, MaxLevelDependsOnTheRandomTopic) {
    EditionShape shape;
    shape.regionCount = 40;
    shape.levelSizes = {10, 10, 10, 5, 5};
    shape.additive = 0;
    shape.birds = true;
    TestEdition ed(shape);
    // The same edition gives different maximums: 4 for "Random", and 6 for flagImg, the five sized
    // levels plus the all-regions one.
    ed.parts->quiz.currentStandardQuestionTopicString = "Random";
    EXPECT_EQ(ed.parts->records.GetMaxLevel(), 4);
    ed.parts->quiz.currentStandardQuestionTopicString = "flagImg";
    EXPECT_EQ(ed.parts->records.GetMaxLevel(), 6);
}

TEST(HighScores, EndOfQuizChecksFollowTheMode) {
    TestEdition ed(EditionShape{});
    QuizParts& parts = *ed.parts;
    ConfigureStandardRandomLevel2(parts);
    // Index 1 is the second level, so a limit of 2 makes it the highest unlocked one. With no
    // wrong answers the check below raises the limit to 3.
    parts.records.currentLevelLimit = 2;
    parts.quiz.correctVal = 15;
    parts.quiz.incorrectVal = 0;
    parts.quiz.timerVal = 40;
    parts.records.CheckRecordsAtEndOfQuiz();
    EXPECT_EQ(ed.prefs.GetString(kRank[1]), "15:0:40");
    EXPECT_EQ(ed.prefs.GetInt("LevelLimit:Standard:MC:Random"), 3);

    // The scores and time carry over from the Standard run. In Custom mode they go to the record
    // of the topic pair, and the stored level limit stays at 3.
    parts.quiz.gameMode = "Custom";
    parts.quiz.currentQuestionTopic = Topics::mapImg;
    parts.quiz.currentAnswerTopic = Topics::regionName;
    parts.records.CheckRecordsAtEndOfQuiz();
    EXPECT_EQ(ed.prefs.GetString("Custom:mapImg:name:HighScore"), "15:0:40");
    EXPECT_EQ(ed.prefs.GetInt("LevelLimit:Standard:MC:Random"), 3);
}

// Stored keys and the high-score value format.
#include "TestEdition.h"

#include <gtest/gtest.h>

using namespace testing_support;

struct StandardKeyCase {
    std::string gameType, topic, level, currentLevel;
    int rank;
    std::string key;
};

TEST(Keys, StandardHighScoreKeys) {
    const std::vector<StandardKeyCase> cases{
        {"MC", "Random", "Lvl2", "Lvl1", 1, "Standard:Lvl2:1:HighScore"},
        {"MC", "capitalName", "Lvl1", "Lvl1", 3, "Standard:capitalName:Lvl1:3:HighScore"},
        {"Locations", "name", "Lvl4", "Lvl1", 2, "Standard:L:nameLvl4:2:HighScore"},
        {"Locations", "name", "Lvl3", "Lvl1", 1, "Standard:L:nameLvl3:1:HighScore"},
        {"MC", "flagImg", "", "Lvl5", 2, "Standard:flagImg:Lvl5:2:HighScore"},
    };
    TestEdition ed(EditionShape{});
    QuizParts& parts = *ed.parts;
    for (const StandardKeyCase& c : cases) {
        parts.quiz.gameType = c.gameType;
        parts.quiz.currentStandardQuestionTopicString = c.topic;
        parts.quiz.currentDifficulty = c.currentLevel;
        EXPECT_EQ(parts.records.GetPreviousHighScoreKey("Standard", c.rank, c.level), c.key);
    }
}

TEST(Keys, CustomHighScoreKeysAndOtherModes) {
    TestEdition ed(EditionShape{});
    QuizParts& parts = *ed.parts;
    parts.quiz.currentQuestionTopic = Topics::flagImg;
    parts.quiz.currentAnswerTopic = Topics::capitalName;
    parts.quiz.currentRegionGroup = 0;
    EXPECT_EQ(parts.records.GetPreviousHighScoreKey("Custom", 1, ""),
              "Custom:flagImg:capitalName:HighScore");
    parts.quiz.currentRegionGroup = 2;
    EXPECT_EQ(parts.records.GetPreviousHighScoreKey("Custom", 3, "Lvl1"),
              "Custom:flagImg:capitalName:HighScore:2");
    EXPECT_EQ(parts.records.GetPreviousHighScoreKey("standard", 1, "Lvl1"), "");
    EXPECT_EQ(parts.records.GetPreviousHighScoreKey("", 1, "Lvl1"), "");
}

TEST(Keys, PerRegionAndLevelLimitKeys) {
    TestEdition ed(EditionShape{});
    QuizParts& parts = *ed.parts;
    Region xy("XY");
    EXPECT_EQ(parts.records.GetCurrentLevelLimitKey("MC", "Random"),
              "LevelLimit:Standard:MC:Random");
    EXPECT_EQ(parts.records.GetCurrentLevelLimitKey("Locations", "name"),
              "LevelLimit:Standard:Locations:name");
    EXPECT_EQ(RecordsState::GetPreviousAnsKey(xy, "mapImg", "name"), "mapImg:name:XY:Ans");
    EXPECT_EQ(RecordsState::GetPreviousAnsKey(xy, "name", "mapLocation"),
              "name:mapLocation:XY:Ans");
    parts.quiz.currentQuestionTopic = Topics::mapImg;
    parts.quiz.currentAnswerTopic = Topics::regionName;
    EXPECT_EQ(parts.records.GetPreviousAminoAcidActivityKey(xy, false), "mapImg:name:XY:SetActive");
    EXPECT_EQ(parts.records.GetPreviousAminoAcidActivityKey(xy, true),
              "mapImg:name:XY:SetActive:1");
    Region part("FR(GP)");
    EXPECT_EQ(RecordsState::GetPreviousAnsKey(part, "flagImg", "name"), "flagImg:name:FR(GP):Ans");
}

TEST(Keys, HighScoreValues) {
    const std::vector<std::pair<std::string, HighScoreRecord>> cases{
        {"18:2:143", {18, 2, 143}},
        {"0:10:95", {0, 10, 95}},
        {"-", {}},
        {"7:1", {}},
        {"1:2:3:4", {}},
        {"", {}},
        {"a:2:3", {}}, // a damaged part reads as no record
        {"1::3", {}},
        {"1:2:3x", {}},
        {"99999999999:1:1", {}},
    };
    for (const auto& [value, record] : cases)
        EXPECT_EQ(RecordsState::ParseHighScoreString(value), record) << value;
    EXPECT_EQ(RecordsState::HighScoreToString({18, 2, 143}), "18:2:143");
    TestEdition ed(EditionShape{});
    EXPECT_EQ(ed.parts->records.GetHighScoreString("Standard:Lvl1:1:HighScore"), "-");
    ed.prefs.SetString("Standard:Lvl1:1:HighScore", "3:0:12");
    EXPECT_EQ(ed.parts->records.GetHighScoreString("Standard:Lvl1:1:HighScore"), "3:0:12");
}

TEST(Keys, CountersCountUp) {
    TestEdition ed(EditionShape{});
    ed.parts->records.IncrementCounter("NumOfGamesPlayed");
    ed.parts->records.IncrementCounter("NumOfGamesPlayed");
    EXPECT_EQ(ed.prefs.GetInt("NumOfGamesPlayed"), 2);
}

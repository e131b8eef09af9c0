// Question lists: the shuffle, Custom and Standard selections, the reversal flags and
// the Random quiz's slots, including editions without shields and quizzes refused
// because a type has too few regions.
#include "TestEdition.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using namespace testing_support;

namespace {
// Hands out scripted draws and records every requested range.
class ScriptedRandom : public engine::Random {
public:
    std::vector<int> draws;
    std::vector<std::pair<int, int>> ranges;
    int Range(int lo, int hi) override {
        ranges.emplace_back(lo, hi);
        const int d = draws.empty() ? lo : draws.front();
        if (!draws.empty()) draws.erase(draws.begin());
        return d;
    }
};

// Captures engine log lines while alive.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        engine::SetLogSink([this](const std::string& l) { lines.push_back(l); });
    }
    ~LogCapture() { engine::SetLogSink({}); }
};

std::vector<int> Sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
}

std::map<int, int> TypeCounts(const std::vector<int>& types) {
    std::map<int, int> counts;
    for (int t : types)
        ++counts[t];
    return counts;
}

void ConfigureRandom(GameController& gc, const std::string& level) {
    gc.gameMode = "Standard";
    gc.gameType = "MC";
    gc.currentStandardQuestionTopicString = "Random";
    gc.currentDifficulty = level;
}
} // namespace

TEST(Shuffle, ForwardShuffleOfACopyDrawingFromTheSharedGenerator) {
    TestEdition ed(EditionShape{});
    ScriptedRandom scripted;
    scripted.draws = {2, 1, 3, 3};
    // The quiz needs no more than the content, the stores and the generator.
    QuizState quiz(ed.gc->content, &ed.prefs, &scripted, nullptr);
    const std::vector<int> input{10, 20, 30, 40};
    const std::vector<int> out = quiz.ShuffleNumbers(input);
    EXPECT_EQ(input, (std::vector<int>{10, 20, 30, 40}));
    // i=0 swaps with 2, i=1 stays, i=2 swaps with 3, i=3 stays.
    EXPECT_EQ(out, (std::vector<int>{30, 20, 40, 10}));
    EXPECT_EQ(scripted.ranges, (std::vector<std::pair<int, int>>{{0, 4}, {1, 4}, {2, 4}, {3, 4}}));
}

TEST(Shuffle, EveryOrderOfThreeIsReached) {
    TestEdition ed(EditionShape{});
    std::map<std::vector<int>, int> seen;
    for (int i = 0; i < 6000; ++i)
        ++seen[ed.gc->quiz.ShuffleNumbers({1, 2, 3})];
    ASSERT_EQ(seen.size(), 6u);
    for (const auto& [order, count] : seen)
        EXPECT_NEAR(count, 1000, 150);
}

TEST(CustomList, SelectedRegionsOfTheCurrentPage) {
    EditionShape shape;
    shape.regionCount = 9;
    shape.groupSizes = {3, 3, 3};
    TestEdition ed(shape);
    GameController& gc = *ed.gc;
    gc.gameMode = "Custom";
    for (Region* r : gc.regions)
        r->isToBeTested = true;
    ed.R(5).isToBeTested = false;
    gc.currentRegionGroup = 1; // regions 4, 5, 6
    ASSERT_TRUE(gc.quiz.GenerateQuestionList());
    EXPECT_EQ(gc.questionList, (std::vector<int>{4, 6}));
    EXPECT_EQ(gc.notQuestionList, (std::vector<int>{1, 2, 3, 5, 7, 8, 9}));
    EXPECT_EQ(Sorted(gc.questionListShuffled), (std::vector<int>{4, 6}));
    EXPECT_EQ(gc.numOfQuestions, 2);
    EXPECT_TRUE(gc.notQuestionListSelectable.empty());

    // The first page of several uses its own flag.
    gc.currentRegionGroup = 0;
    ed.R(2).isToBeTestedPageOne = true;
    ASSERT_TRUE(gc.quiz.GenerateQuestionList());
    EXPECT_EQ(gc.questionList, (std::vector<int>{2}));

    for (Region* r : gc.regions)
        r->isToBeTestedPageOne = false;
    EXPECT_FALSE(gc.quiz.GenerateQuestionList());
    EXPECT_EQ(gc.numOfQuestions, 0);
    EXPECT_TRUE(gc.questionListShuffled.empty());
}

TEST(CustomList, RegionOutsideEveryLevelCanBeSelected) {
    EditionShape shape;
    shape.regionCount = 4;
    shape.levelSizes = {2}; // regions 3 and 4 have difficulty -1
    TestEdition ed(shape);
    ed.gc->gameMode = "Custom";
    ed.R(4).isToBeTested = true;
    ASSERT_TRUE(ed.gc->quiz.GenerateQuestionList());
    EXPECT_EQ(ed.gc->questionList, (std::vector<int>{4}));
}

TEST(StandardList, AdditiveLevelsIncludeEveryEasierLevel) {
    EditionShape shape;
    shape.regionCount = 8;
    shape.levelSizes = {2, 2, 2}; // regions 7 and 8 are in no level
    TestEdition ed(shape);
    GameController& gc = *ed.gc;
    gc.gameMode = "Standard";
    gc.gameType = "MC";
    gc.currentStandardQuestionTopicString = "flagImg";
    gc.currentDifficultyIndex = 1;
    ASSERT_TRUE(gc.quiz.GenerateQuestionList());
    EXPECT_EQ(gc.questionList, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(gc.notQuestionList, (std::vector<int>{5, 6, 7, 8}));
    EXPECT_EQ(gc.isReversedListShuffled.size(), 4u);
    EXPECT_EQ(gc.numOfQuestions, 4);
}

struct NonAdditiveCase {
    std::vector<int> levelSizes;
    int level;
    std::size_t questions;
    std::size_t selectable;
};

TEST(StandardList, NonAdditiveLevelsAddFiveEasierRegions) {
    const std::vector<NonAdditiveCase> cases{
        {{4, 6}, 2, 10, 0}, // the last level (every region): nothing added
        {{4, 6}, 1, 6, 0},  // 4 easier regions are fewer than 5: none added
        {{7, 6}, 1, 11, 2}, // 7 easier: 5 added, the other 2 selectable
        {{7, 6}, 0, 7, 0},  // level 0 has no easier level
    };
    for (const NonAdditiveCase& c : cases) {
        EditionShape shape;
        shape.regionCount = 0;
        for (int s : c.levelSizes)
            shape.regionCount += s;
        shape.levelSizes = c.levelSizes;
        shape.additive = 0;
        TestEdition ed(shape);
        GameController& gc = *ed.gc;
        gc.gameMode = "Standard";
        gc.gameType = "Locations";
        gc.currentDifficultyIndex = c.level;
        ASSERT_TRUE(gc.quiz.GenerateQuestionList());
        EXPECT_EQ(gc.questionList.size(), c.questions) << "level " << c.level;
        EXPECT_EQ(gc.notQuestionListSelectable.size(), c.selectable);
        // Every region of the level itself is a question.
        for (const Region* r : ed.rg.regionsByDifficulty[static_cast<std::size_t>(c.level)]) {
            const int number = static_cast<int>(std::find(gc.regions.begin(), gc.regions.end(), r) -
                                                gc.regions.begin() + 1);
            EXPECT_NE(std::find(gc.questionList.begin(), gc.questionList.end(), number),
                      gc.questionList.end());
        }
        // Selectable regions are outside the questions; every non-question is greyed.
        for (int n : gc.notQuestionListSelectable)
            EXPECT_EQ(std::count(gc.questionList.begin(), gc.questionList.end(), n), 0);
        EXPECT_EQ(gc.questionList.size() + gc.notQuestionList.size(), gc.regions.size());
    }
}

TEST(StandardList, CountryPartsAreNoFillersInMultipleChoice) {
    EditionShape shape;
    shape.regionCount = 6;
    shape.levelSizes = {3, 2};
    TestEdition ed(shape);
    GameController& gc = *ed.gc;
    ed.R(6).hasAssociatedRegion = true; // in no level
    gc.gameMode = "Standard";
    gc.currentDifficultyIndex = 0;
    gc.gameType = "MC";
    gc.currentStandardQuestionTopicString = "mapImg";
    ASSERT_TRUE(gc.quiz.GenerateQuestionList());
    EXPECT_EQ(gc.questionList, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(gc.notQuestionList, (std::vector<int>{4, 5}));
    gc.gameType = "Locations";
    ASSERT_TRUE(gc.quiz.GenerateQuestionList());
    EXPECT_EQ(gc.notQuestionList, (std::vector<int>{4, 5, 6}));
}

TEST(StandardList, ReversalFlagsAreHalfAndHalf) {
    TestEdition ed(EditionShape{});
    for (int n : {0, 1, 4, 5}) {
        const std::vector<int> flags = ed.gc->quiz.GenerateIsReversedList(n);
        EXPECT_EQ(flags.size(), static_cast<std::size_t>(n));
        EXPECT_EQ(std::count(flags.begin(), flags.end(), 1), n / 2);
        EXPECT_EQ(std::count(flags.begin(), flags.end(), 0), n - n / 2);
    }
}

TEST(StandardList, ReversalFlipsThePairLeftByThePreviousQuestion) {
    TestEdition ed(EditionShape{});
    GameController& gc = *ed.gc;
    gc.gameMode = "Standard";
    gc.currentStandardQuestionTopicString = "flagImg";
    gc.currentQuestionTopic = Topics::flagImg;
    gc.currentAnswerTopic = Topics::regionName;
    gc.isReversedListShuffled = {0, 1, 1, 0};
    const std::vector<TopicRef> questions{Topics::flagImg, Topics::regionName, Topics::flagImg,
                                          Topics::flagImg};
    for (int k = 0; k < 4; ++k) {
        gc.quiz.PrepareQuestionTopics(k);
        EXPECT_EQ(gc.currentQuestionTopic, questions[static_cast<std::size_t>(k)]) << k;
        EXPECT_EQ(gc.numOfMCOptions, 6);
    }
    // Three questions with one flip leave the next quiz starting reversed.
    gc.isReversedListShuffled = {0, 0, 1};
    for (int k = 0; k < 3; ++k)
        gc.quiz.PrepareQuestionTopics(k);
    EXPECT_EQ(gc.currentQuestionTopic, Topics::regionName);
    EXPECT_EQ(gc.currentAnswerTopic, Topics::flagImg);
}

TEST(RandomList, QuizLengthFollowsTheNumberOfRegions) {
    for (const auto& [count, length] : std::vector<std::pair<int, int>>{{12, 15}, {13, 25}}) {
        EditionShape shape;
        shape.regionCount = count;
        shape.levelSizes = {count};
        TestEdition ed(shape);
        ConfigureRandom(*ed.gc, "Lvl1");
        ASSERT_TRUE(ed.gc->quiz.GenerateQuestionList()) << count;
        EXPECT_EQ(ed.gc->numOfQuestions, length);
        EXPECT_EQ(ed.gc->questionListShuffled.size(), static_cast<std::size_t>(length));
        EXPECT_EQ(ed.gc->isReversedListShuffled.size(), static_cast<std::size_t>(length));
        EXPECT_EQ(std::count(ed.gc->isReversedListShuffled.begin(),
                             ed.gc->isReversedListShuffled.end(), 1),
                  length / 2);
    }
}

struct SlotCase {
    std::string level;
    int length;
    std::map<int, int> counts;
};

TEST(RandomList, SlotTablesWithShields) {
    const std::vector<SlotCase> cases{
        {"Lvl1", 15, {{2, 8}, {4, 7}}},
        {"Lvl1", 25, {{2, 13}, {4, 12}}},
        {"Lvl2", 15, {{2, 4}, {3, 4}, {5, 4}, {4, 3}}},
        {"Lvl2", 25, {{2, 6}, {3, 7}, {5, 6}, {4, 6}}},
        {"Lvl3", 15, {{2, 2}, {3, 3}, {4, 2}, {5, 2}, {6, 3}, {9, 3}}},
        {"Lvl3", 25, {{2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 5}, {9, 4}}},
        {"Lvl4", 15, {{2, 1}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {8, 2}, {9, 2}}},
        {"Lvl4", 25, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 4}, {8, 3}, {9, 3}}},
    };
    for (const SlotCase& c : cases) {
        EditionShape shape;
        shape.regionCount = c.length == 15 ? 12 : 30;
        shape.levelSizes = {shape.regionCount};
        shape.birds = shape.flowers = true;
        TestEdition ed(shape);
        ConfigureRandom(*ed.gc, c.level);
        ASSERT_TRUE(ed.gc->quiz.GenerateQuestionList()) << c.level << " " << c.length;
        EXPECT_EQ(TypeCounts(ed.gc->questionTypesListShuffled), c.counts)
            << c.level << " " << c.length;
        EXPECT_EQ(ed.gc->currentPossibleStdQuestionsList.size(),
                  static_cast<std::size_t>(c.length));
    }
}

TEST(RandomList, WithoutShieldsTheShieldSlotsAreSpreadOverTheOtherTypes) {
    const std::vector<SlotCase> cases{
        {"Lvl2", 25, {{2, 6}, {3, 7}, {5, 6}, {4, 6}}}, // no shield slots: unchanged
        {"Lvl3", 15, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {9, 3}}},
        {"Lvl3", 25, {{2, 5}, {3, 5}, {4, 5}, {5, 5}, {9, 5}}},
        {"Lvl4", 15, {{2, 3}, {3, 2}, {4, 2}, {5, 2}, {7, 2}, {8, 2}, {9, 2}}},
        {"Lvl4", 25, {{2, 4}, {3, 4}, {4, 4}, {5, 4}, {7, 3}, {8, 3}, {9, 3}}},
    };
    for (const SlotCase& c : cases) {
        EditionShape shape;
        shape.regionCount = c.length == 15 ? 12 : 30;
        shape.levelSizes = {shape.regionCount};
        shape.shields = false;
        shape.birds = shape.flowers = true;
        TestEdition ed(shape);
        ConfigureRandom(*ed.gc, c.level);
        ASSERT_TRUE(ed.gc->quiz.GenerateQuestionList()) << c.level << " " << c.length;
        EXPECT_EQ(TypeCounts(ed.gc->questionTypesListShuffled), c.counts)
            << c.level << " " << c.length;
    }
}

TEST(RandomList, EntriesPairARegionWithAType) {
    EditionShape shape;
    shape.regionCount = 20;
    shape.levelSizes = {10, 8}; // regions 19 and 20 are in no level
    TestEdition ed(shape);
    GameController& gc = *ed.gc;
    ConfigureRandom(gc, "Lvl3");
    ASSERT_TRUE(gc.quiz.GenerateQuestionList());
    std::vector<int> eligible(18);
    for (int i = 0; i < 18; ++i)
        eligible[static_cast<std::size_t>(i)] = i + 1;
    EXPECT_EQ(gc.questionList, eligible) << "the filler pool is every region in a level";
    EXPECT_TRUE(gc.notQuestionList.empty());
    EXPECT_EQ(gc.questionTypesAndRegionListShuffled.size(), 18u * 6u);
    for (std::size_t k = 0; k < gc.currentPossibleStdQuestionsList.size(); ++k)
        EXPECT_EQ(gc.currentPossibleStdQuestionsList[k],
                  std::to_string(gc.questionListShuffled[k]) + "~" +
                      std::to_string(gc.questionTypesListShuffled[k]));
}

TEST(RandomList, NoRegionIsAskedTwiceWithTheSameType) {
    LogCapture quiet; // hundreds of quizzes' diagnostics
    EditionShape shape = LargestEditionShape();
    TestEdition ed(shape, 2024);
    GameController& gc = *ed.gc;
    for (const std::string level : {"Lvl1", "Lvl2", "Lvl3", "Lvl4"}) {
        ConfigureRandom(gc, level);
        std::map<std::pair<int, int>, int> askedPerType;
        for (int run = 0; run < 300; ++run) {
            ASSERT_TRUE(gc.quiz.GenerateQuestionList());
            std::set<std::pair<int, int>> seen;
            for (int k = 0; k < gc.numOfQuestions; ++k) {
                const std::pair<int, int> entry{
                    gc.questionListShuffled[static_cast<std::size_t>(k)],
                    gc.questionTypesListShuffled[static_cast<std::size_t>(k)]};
                EXPECT_TRUE(seen.insert(entry).second) << level << " run " << run;
                EXPECT_NE(ed.R(entry.first).difficulty, -1);
                ++askedPerType[entry];
            }
        }
        // Lvl1 asks 13 of the 50 regions as maps per quiz: every region gets its turn.
        if (std::string(level) == "Lvl1") {
            int mapRegions = 0;
            for (const auto& [entry, n] : askedPerType)
                mapRegions += entry.second == 2;
            EXPECT_EQ(mapRegions, 50);
        }
    }
}

TEST(RandomList, PerQuestionTopicsOfAnEntry) {
    TestEdition ed(EditionShape{});
    GameController& gc = *ed.gc;
    gc.questionTypesListShuffled = {2, 2, 7, 8};
    gc.isReversedListShuffled = {1, 0, 1, 1};
    gc.quiz.AssignCurrentQuestionAnswerTypes(0);
    EXPECT_EQ(gc.currentQuestionTopic, Topics::mapImg);
    EXPECT_EQ(gc.currentAnswerTopic, Topics::regionName);
    gc.quiz.AssignCurrentQuestionAnswerTypes(1);
    EXPECT_EQ(gc.currentQuestionTopic, Topics::regionName);
    EXPECT_EQ(gc.currentAnswerTopic, Topics::mapImg);
    for (int k : {2, 3}) {
        gc.quiz.AssignCurrentQuestionAnswerTypes(k);
        EXPECT_EQ(gc.currentQuestionTopic, Topics::regionName) << "birds and flowers are answers";
        EXPECT_EQ(gc.numOfMCOptions, 0);
    }
    gc.gameMode = "Standard";
    gc.currentStandardQuestionTopicString = "Random";
    gc.quiz.PrepareQuestionTopics(2);
    EXPECT_EQ(gc.currentAnswerTopic, Topics::birdImg);
    EXPECT_EQ(gc.numOfMCOptions, 4);
}

struct RefusalCase {
    const char* what;
    EditionShape shape;
    std::string level;
    std::string typeInLog;
};

TEST(RandomList, AQuizThatCannotFillItsSlotsIsRefused) {
    EditionShape few; // 13 regions give 25 questions, but only 11 are in a level
    few.regionCount = 13;
    few.levelSizes = {11};
    EditionShape birdsOnly;
    birdsOnly.regionCount = 30;
    birdsOnly.levelSizes = {30};
    birdsOnly.birds = true;
    EditionShape missingBirds = birdsOnly; // 30 regions, one bird record per 10 of them
    missingBirds.flowers = true;
    const std::vector<RefusalCase> cases{
        {"too few regions for the map slots", few, "Lvl1", "mapImg"},
        {"flower slots without flowers", birdsOnly, "Lvl4", "flowerImg"},
    };
    for (const RefusalCase& c : cases) {
        TestEdition ed(c.shape);
        GameController& gc = *ed.gc;
        gc.questionListShuffled = {1, 2};
        ConfigureRandom(gc, c.level);
        LogCapture log;
        EXPECT_FALSE(gc.quiz.GenerateQuestionList()) << c.what;
        EXPECT_EQ(gc.numOfQuestions, 0);
        EXPECT_TRUE(gc.questionListShuffled.empty());
        EXPECT_TRUE(gc.questionTypesListShuffled.empty());
        EXPECT_TRUE(gc.questionList.empty());
        ASSERT_EQ(log.lines.size(), 1u) << c.what;
        EXPECT_NE(log.lines[0].find(c.typeInLog), std::string::npos) << log.lines[0];
    }
    // Regions without a bird are never asked for one; the quiz is refused when that
    // leaves too few.
    TestEdition ed(missingBirds);
    for (int i = 0; i < 30; ++i)
        if (i % 10 != 0) ed.R(i + 1).officialBird = std::make_shared<RegionAttribute>();
    ConfigureRandom(*ed.gc, "Lvl4");
    LogCapture log;
    EXPECT_FALSE(ed.gc->quiz.GenerateQuestionList());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("birdImg"), std::string::npos) << log.lines[0];
}

TEST(RandomList, UnknownLevelIsRefused) {
    EditionShape shape;
    shape.levelSizes = {10};
    TestEdition ed(shape);
    ConfigureRandom(*ed.gc, "Lvl5");
    LogCapture log;
    EXPECT_FALSE(ed.gc->quiz.GenerateQuestionList());
    EXPECT_EQ(ed.gc->numOfQuestions, 0);
    EXPECT_EQ(log.lines.size(), 1u);
}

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
    // Handed out from the front, one per call. Values are returned as they stand, without a check
    // against the requested range, so a script must fit the ranges the code under test asks for.
    std::vector<int> draws;
    std::vector<std::pair<int, int>> ranges;
    // Once the script runs out, the low bound is returned. A forward shuffle then swaps each place
    // with itself and leaves the rest of its list in order.
    int Range(int lo, int hi) override {
        ranges.emplace_back(lo, hi);
        const int d = draws.empty() ? lo : draws.front();
        if (!draws.empty()) draws.erase(draws.begin());
        return d;
    }
};

// Captures engine log lines while alive.
struct LogCapture {
    // One entry per call of the sink, so a test can count the diagnostics as well as search their
    // text.
    std::vector<std::string> lines;
    // The sink holds a pointer to this object, so the object must neither be copied nor moved
    // while it is installed.
    LogCapture() {
        engine::SetLogSink([this](const std::string& l) { lines.push_back(l); });
    }
    // The destructor body runs before `lines` is destroyed, so the sink is gone before the vector
    // it writes to. It installs an empty sink and does not bring back one set earlier, so captures
    // should not be nested.
    ~LogCapture() { engine::SetLogSink({}); }
};

// Takes a copy, so the shuffled order held by the quiz stays as it was. Used where a test cares
// which numbers were drawn and not in what order.
std::vector<int> Sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// A type that was not drawn gets no key at all. Comparing the result with an expected map
// therefore also fails on a type that should not be there.
std::map<int, int> TypeCounts(const std::vector<int>& types) {
    std::map<int, int> counts;
    for (int t : types)
        ++counts[t];
    return counts;
}

// Chooses the slot table by the level's name alone; the difficulty index is left untouched. That
// is why an edition with a single level can still be asked for "Lvl4". The caller must still run
// GenerateQuestionList.
void ConfigureRandom(QuizParts& parts, const std::string& level) {
    parts.quiz.gameMode = "Standard";
    parts.quiz.gameType = "MC";
    parts.quiz.currentStandardQuestionTopicString = "Random";
    parts.quiz.currentDifficulty = level;
}
} // namespace

// The generator is passed in by pointer, so the test can script it. Traced from 10 20 30 40: draw
// 2 gives 30 20 10 40, draw 1 changes nothing, draw 3 gives 30 20 40 10, and the last draw changes
// nothing.
TEST(Shuffle, ForwardShuffleOfACopyDrawingFromTheSharedGenerator) {
    TestEdition ed(EditionShape{});
    ScriptedRandom scripted;
    scripted.draws = {2, 1, 3, 3};
    // The quiz needs no more than the edition, the play state, the stores and the generator.
    QuizState quiz(ed.rg, ed.parts->play, &ed.prefs, &scripted, nullptr);
    const std::vector<int> input{10, 20, 30, 40};
    const std::vector<int> out = quiz.ShuffleNumbers(input);
    EXPECT_EQ(input, (std::vector<int>{10, 20, 30, 40}));
    // i=0 swaps with 2, i=1 stays, i=2 swaps with 3, i=3 stays.
    EXPECT_EQ(out, (std::vector<int>{30, 20, 40, 10}));
    // The low bound moves up with the place being filled and the high bound is exclusive. The last
    // place has one candidate but still costs a draw, which matters to anything that replays the
    // same generator.
    EXPECT_EQ(scripted.ranges, (std::vector<std::pair<int, int>>{{0, 4}, {1, 4}, {2, 4}, {3, 4}}));
}

// Three items have six orders, so 6000 shuffles give about 1000 of each. The standard deviation is
// about 29, which puts the tolerance of 150 at roughly five deviations.
TEST(Shuffle, EveryOrderOfThreeIsReached) {
    TestEdition ed(EditionShape{});
    std::map<std::vector<int>, int> seen;
    for (int i = 0; i < 6000; ++i)
        ++seen[ed.parts->quiz.ShuffleNumbers({1, 2, 3})];
    ASSERT_EQ(seen.size(), 6u);
    for (const auto& [order, count] : seen)
        EXPECT_NEAR(count, 1000, 150);
}

// The group index counts from zero while the region numbers in the lists count from one. Regions
// on the other pages are flagged too, yet they land in the non-question list, as does the
// deselected region 5.
TEST(CustomList, SelectedRegionsOfTheCurrentPage) {
    EditionShape shape;
    shape.regionCount = 9;
    shape.groupSizes = {3, 3, 3};
    TestEdition ed(shape);
    QuizParts& parts = *ed.parts;
    parts.quiz.gameMode = "Custom";
    for (const Region* r : ed.rg.regions)
        parts.play.Play(*r).isToBeTested = true;
    ed.Play(5).isToBeTested = false;
    parts.quiz.currentRegionGroup = 1; // regions 4, 5, 6
    ASSERT_TRUE(parts.quiz.GenerateQuestionList());
    EXPECT_EQ(parts.quiz.questionList, (std::vector<int>{4, 6}));
    EXPECT_EQ(parts.quiz.notQuestionList, (std::vector<int>{1, 2, 3, 5, 7, 8, 9}));
    EXPECT_EQ(Sorted(parts.quiz.questionListShuffled), (std::vector<int>{4, 6}));
    EXPECT_EQ(parts.quiz.numOfQuestions, 2);
    EXPECT_TRUE(parts.quiz.notQuestionListSelectable.empty());

    // The first page of several uses its own flag.
    parts.quiz.currentRegionGroup = 0;
    // Regions 1 to 3 still carry isToBeTested from above. The result is region 2 alone, which
    // shows that this page does not read that flag.
    ed.Play(2).isToBeTestedPageOne = true;
    ASSERT_TRUE(parts.quiz.GenerateQuestionList());
    EXPECT_EQ(parts.quiz.questionList, (std::vector<int>{2}));

    for (const Region* r : ed.rg.regions)
        parts.play.Play(*r).isToBeTestedPageOne = false;
    // An empty selection makes the call fail, and it also clears what the previous successful call
    // left behind, so a caller does not find the old question {2} in the shuffled list.
    EXPECT_FALSE(parts.quiz.GenerateQuestionList());
    EXPECT_EQ(parts.quiz.numOfQuestions, 0);
    EXPECT_TRUE(parts.quiz.questionListShuffled.empty());
}

// A Custom quiz goes by the selection flag and does not look at the region's difficulty, so a
// region with difficulty -1 is accepted.
TEST(CustomList, RegionOutsideEveryLevelCanBeSelected) {
    EditionShape shape;
    shape.regionCount = 4;
    shape.levelSizes = {2}; // regions 3 and 4 have difficulty -1
    TestEdition ed(shape);
    ed.parts->quiz.gameMode = "Custom";
    ed.Play(4).isToBeTested = true;
    ASSERT_TRUE(ed.parts->quiz.GenerateQuestionList());
    EXPECT_EQ(ed.parts->quiz.questionList, (std::vector<int>{4}));
}

// Index 1 takes levels 0 and 1, two regions each, which makes four questions. The harder level (5,
// 6) and the regions in no level (7, 8) both go to the non-question list. There is one reversal
// flag per question.
TEST(StandardList, AdditiveLevelsIncludeEveryEasierLevel) {
    EditionShape shape;
    shape.regionCount = 8;
    shape.levelSizes = {2, 2, 2}; // regions 7 and 8 are in no level
    TestEdition ed(shape);
    QuizParts& parts = *ed.parts;
    parts.quiz.gameMode = "Standard";
    parts.quiz.gameType = "MC";
    parts.quiz.currentStandardQuestionTopicString = "flagImg";
    parts.quiz.currentDifficultyIndex = 1;
    ASSERT_TRUE(parts.quiz.GenerateQuestionList());
    EXPECT_EQ(parts.quiz.questionList, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(parts.quiz.notQuestionList, (std::vector<int>{5, 6, 7, 8}));
    EXPECT_EQ(parts.quiz.isReversedListShuffled.size(), 4u);
    EXPECT_EQ(parts.quiz.numOfQuestions, 4);
}

// `level` is an index from zero. It may equal the number of level sizes, which then means the
// extra last level that holds every region. The last two fields are expected list sizes.
struct NonAdditiveCase {
    std::vector<int> levelSizes;
    int level;
    std::size_t questions;
    std::size_t selectable;
};

// Traced for sizes {7, 6} at level 1: the 6 regions of the level plus 5 drawn from the 7 easier
// ones make 11 questions, and the 2 easier ones left over are selectable. Which five are drawn is
// random, so the test checks sizes and membership instead of exact lists.
TEST(StandardList, NonAdditiveLevelsAddFiveEasierRegions) {
    const std::vector<NonAdditiveCase> cases{
        {{4, 6}, 2, 10, 0}, // the last level (every region): nothing added
        {{4, 6}, 1, 6, 0},  // 4 easier regions are fewer than 5: none added
        {{7, 6}, 1, 11, 2}, // 7 easier: 5 added, the other 2 selectable
        {{7, 6}, 0, 7, 0},  // level 0 has no easier level
    };
    for (const NonAdditiveCase& c : cases) {
        EditionShape shape;
        // The default count is dropped and rebuilt as the sum of the sizes, so that each region
        // belongs to a level.
        shape.regionCount = 0;
        for (int s : c.levelSizes)
            shape.regionCount += s;
        shape.levelSizes = c.levelSizes;
        shape.additive = 0;
        TestEdition ed(shape);
        QuizParts& parts = *ed.parts;
        parts.quiz.gameMode = "Standard";
        parts.quiz.gameType = "Locations";
        parts.quiz.currentDifficultyIndex = c.level;
        ASSERT_TRUE(parts.quiz.GenerateQuestionList());
        EXPECT_EQ(parts.quiz.questionList.size(), c.questions) << "level " << c.level;
        EXPECT_EQ(parts.quiz.notQuestionListSelectable.size(), c.selectable);
        // Every region of the level itself is a question.
        for (const Region* r : ed.rg.regionsByDifficulty[static_cast<std::size_t>(c.level)]) {
            // Turns a region pointer into the number used by the question lists, which is its
            // position in the edition plus one.
            const int number =
                static_cast<int>(std::find(ed.rg.regions.begin(), ed.rg.regions.end(), r) -
                                 ed.rg.regions.begin() + 1);
            EXPECT_NE(
                std::find(parts.quiz.questionList.begin(), parts.quiz.questionList.end(), number),
                parts.quiz.questionList.end());
        }
        // Selectable regions are outside the questions; every non-question is greyed.
        for (int n : parts.quiz.notQuestionListSelectable)
            EXPECT_EQ(std::count(parts.quiz.questionList.begin(), parts.quiz.questionList.end(), n),
                      0);
        // Questions and non-questions together cover the edition, for example 11 + 2 = 13. The
        // selectable regions are part of the non-questions and must not be added again.
        EXPECT_EQ(parts.quiz.questionList.size() + parts.quiz.notQuestionList.size(),
                  ed.rg.regions.size());
    }
}

// Region 6 has an associated region and belongs to no level. Multiple choice leaves it out of the
// non-question list, while "Locations" keeps it. The second call on the same quiz also shows that
// the lists are rebuilt and not appended to.
TEST(StandardList, CountryPartsAreNoFillersInMultipleChoice) {
    EditionShape shape;
    shape.regionCount = 6;
    shape.levelSizes = {3, 2};
    TestEdition ed(shape);
    QuizParts& parts = *ed.parts;
    ed.R(6).hasAssociatedRegion = true; // in no level
    parts.quiz.gameMode = "Standard";
    parts.quiz.currentDifficultyIndex = 0;
    parts.quiz.gameType = "MC";
    parts.quiz.currentStandardQuestionTopicString = "mapImg";
    ASSERT_TRUE(parts.quiz.GenerateQuestionList());
    EXPECT_EQ(parts.quiz.questionList, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(parts.quiz.notQuestionList, (std::vector<int>{4, 5}));
    parts.quiz.gameType = "Locations";
    ASSERT_TRUE(parts.quiz.GenerateQuestionList());
    EXPECT_EQ(parts.quiz.notQuestionList, (std::vector<int>{4, 5, 6}));
}

// Integer division rounds the reversed share down: 5 questions give 2 reversed and 3 plain, and a
// single question is not reversed.
TEST(StandardList, ReversalFlagsAreHalfAndHalf) {
    TestEdition ed(EditionShape{});
    for (int n : {0, 1, 4, 5}) {
        const std::vector<int> flags = ed.parts->quiz.GenerateIsReversedList(n);
        EXPECT_EQ(flags.size(), static_cast<std::size_t>(n));
        EXPECT_EQ(std::count(flags.begin(), flags.end(), 1), n / 2);
        EXPECT_EQ(std::count(flags.begin(), flags.end(), 0), n - n / 2);
    }
}

// A flag of 1 swaps the current pair and a flag of 0 leaves it as the last question had it. Flags
// 0, 1, 1, 0 therefore ask by flag, name, flag, flag. The topics must be prepared once per
// question and in order, since a repeated call with a flag of 1 would swap again.
TEST(StandardList, ReversalFlipsThePairLeftByThePreviousQuestion) {
    TestEdition ed(EditionShape{});
    QuizParts& parts = *ed.parts;
    parts.quiz.gameMode = "Standard";
    parts.quiz.currentStandardQuestionTopicString = "flagImg";
    parts.quiz.currentQuestionTopic = Topics::flagImg;
    parts.quiz.currentAnswerTopic = Topics::regionName;
    parts.quiz.isReversedListShuffled = {0, 1, 1, 0};
    const std::vector<TopicRef> questions{Topics::flagImg, Topics::regionName, Topics::flagImg,
                                          Topics::flagImg};
    for (int k = 0; k < 4; ++k) {
        parts.quiz.PrepareQuestionTopics(k);
        EXPECT_EQ(parts.quiz.currentQuestionTopic, questions[static_cast<std::size_t>(k)]) << k;
        EXPECT_EQ(parts.quiz.numOfMCOptions, 6);
    }
    // Three questions with one flip leave the next quiz starting reversed.
    parts.quiz.isReversedListShuffled = {0, 0, 1};
    // The four questions above held two swaps, so this run starts from the flag-to-name pair
    // again, and its single swap ends on name to flag.
    for (int k = 0; k < 3; ++k)
        parts.quiz.PrepareQuestionTopics(k);
    EXPECT_EQ(parts.quiz.currentQuestionTopic, Topics::regionName);
    EXPECT_EQ(parts.quiz.currentAnswerTopic, Topics::flagImg);
}

// The step lies between 12 and 13 regions. Fifteen questions can come from 12 regions because a
// region may return with another type. The reversed share rounds down, to 7 of 15 and 12 of 25.
TEST(RandomList, QuizLengthFollowsTheNumberOfRegions) {
    for (const auto& [count, length] : std::vector<std::pair<int, int>>{{12, 15}, {13, 25}}) {
        EditionShape shape;
        shape.regionCount = count;
        shape.levelSizes = {count};
        TestEdition ed(shape);
        ConfigureRandom(*ed.parts, "Lvl1");
        ASSERT_TRUE(ed.parts->quiz.GenerateQuestionList()) << count;
        EXPECT_EQ(ed.parts->quiz.numOfQuestions, length);
        EXPECT_EQ(ed.parts->quiz.questionListShuffled.size(), static_cast<std::size_t>(length));
        EXPECT_EQ(ed.parts->quiz.isReversedListShuffled.size(), static_cast<std::size_t>(length));
        EXPECT_EQ(std::count(ed.parts->quiz.isReversedListShuffled.begin(),
                             ed.parts->quiz.isReversedListShuffled.end(), 1),
                  length / 2);
    }
}

// `counts` maps a question type's number to its slots, and the slots of a row must add up to
// `length`.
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
        // Twelve regions give the short quiz and thirty the long one. Birds and flowers are
        // switched on because the "Lvl4" tables have slots of types 7 and 8, which could not be
        // filled without them.
        EditionShape shape;
        shape.regionCount = c.length == 15 ? 12 : 30;
        shape.levelSizes = {shape.regionCount};
        shape.birds = shape.flowers = true;
        TestEdition ed(shape);
        ConfigureRandom(*ed.parts, c.level);
        ASSERT_TRUE(ed.parts->quiz.GenerateQuestionList()) << c.level << " " << c.length;
        EXPECT_EQ(TypeCounts(ed.parts->quiz.questionTypesListShuffled), c.counts)
            << c.level << " " << c.length;
        EXPECT_EQ(ed.parts->quiz.currentPossibleStdQuestionsList.size(),
                  static_cast<std::size_t>(c.length));
    }
}

// In the rows whose table had shield slots (type 6), the counts equal an even split of the quiz
// length, with the remainder going to the first types. For "Lvl4" with 25 questions and 7 types,
// that is 3 each and 4 left over, so types 2 to 5 get 4. Type 7 thereby drops from 4 to 3, so this
// is more than adding the freed slots on top.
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
        ConfigureRandom(*ed.parts, c.level);
        ASSERT_TRUE(ed.parts->quiz.GenerateQuestionList()) << c.level << " " << c.length;
        EXPECT_EQ(TypeCounts(ed.parts->quiz.questionTypesListShuffled), c.counts)
            << c.level << " " << c.length;
    }
}

// "Lvl3" uses six types and 18 regions are in a level, so the pool of pairs has 108 entries. Each
// entry of the quiz is written as region number, "~" and type number, and must agree with the two
// shuffled lists at the same index.
TEST(RandomList, EntriesPairARegionWithAType) {
    EditionShape shape;
    shape.regionCount = 20;
    shape.levelSizes = {10, 8}; // regions 19 and 20 are in no level
    TestEdition ed(shape);
    QuizParts& parts = *ed.parts;
    ConfigureRandom(parts, "Lvl3");
    ASSERT_TRUE(parts.quiz.GenerateQuestionList());
    std::vector<int> eligible(18);
    for (int i = 0; i < 18; ++i)
        eligible[static_cast<std::size_t>(i)] = i + 1;
    EXPECT_EQ(parts.quiz.questionList, eligible) << "the filler pool is every region in a level";
    // Regions 19 and 20 are not listed here either, although they are no questions: in a Random
    // quiz the fillers come from questionList.
    EXPECT_TRUE(parts.quiz.notQuestionList.empty());
    EXPECT_EQ(parts.quiz.questionTypesAndRegionListShuffled.size(), 18u * 6u);
    for (std::size_t k = 0; k < parts.quiz.currentPossibleStdQuestionsList.size(); ++k)
        EXPECT_EQ(parts.quiz.currentPossibleStdQuestionsList[k],
                  std::to_string(parts.quiz.questionListShuffled[k]) + "~" +
                      std::to_string(parts.quiz.questionTypesListShuffled[k]));
}

TEST(RandomList, NoRegionIsAskedTwiceWithTheSameType) {
    LogCapture quiet; // hundreds of quizzes' diagnostics
    EditionShape shape = LargestEditionShape();
    TestEdition ed(shape, 2024);
    QuizParts& parts = *ed.parts;
    for (const std::string level : {"Lvl1", "Lvl2", "Lvl3", "Lvl4"}) {
        ConfigureRandom(parts, level);
        std::map<std::pair<int, int>, int> askedPerType;
        for (int run = 0; run < 300; ++run) {
            ASSERT_TRUE(parts.quiz.GenerateQuestionList());
            // Renewed for each quiz, because the same pair may return in a later one.
            // askedPerType, by contrast, gathers pairs over all 300 runs of a level.
            std::set<std::pair<int, int>> seen;
            for (int k = 0; k < parts.quiz.numOfQuestions; ++k) {
                const std::pair<int, int> entry{
                    parts.quiz.questionListShuffled[static_cast<std::size_t>(k)],
                    parts.quiz.questionTypesListShuffled[static_cast<std::size_t>(k)]};
                EXPECT_TRUE(seen.insert(entry).second) << level << " run " << run;
                EXPECT_NE(ed.R(entry.first).difficulty, -1);
                ++askedPerType[entry];
            }
        }
        // Lvl1 asks 13 of the 50 regions as maps per quiz: every region gets its turn.
        if (std::string(level) == "Lvl1") {
            int mapRegions = 0;
            // The keys are distinct pairs, so counting those of type 2 counts distinct regions.
            // With 13 of 50 drawn per quiz, a region is expected about 78 times in 300 runs, so
            // missing one by chance is practically impossible.
            for (const auto& [entry, n] : askedPerType)
                mapRegions += entry.second == 2;
            EXPECT_EQ(mapRegions, 50);
        }
    }
}

// Here the flag sets the pair outright instead of swapping the previous one: type 2 with 1 asks by
// map, and with 0 it asks by name whatever came before. Types 7 and 8 ignore the flag and keep the
// name as the question.
TEST(RandomList, PerQuestionTopicsOfAnEntry) {
    TestEdition ed(EditionShape{});
    QuizParts& parts = *ed.parts;
    parts.quiz.questionTypesListShuffled = {2, 2, 7, 8};
    parts.quiz.isReversedListShuffled = {1, 0, 1, 1};
    parts.quiz.AssignCurrentQuestionAnswerTypes(0);
    EXPECT_EQ(parts.quiz.currentQuestionTopic, Topics::mapImg);
    EXPECT_EQ(parts.quiz.currentAnswerTopic, Topics::regionName);
    parts.quiz.AssignCurrentQuestionAnswerTypes(1);
    EXPECT_EQ(parts.quiz.currentQuestionTopic, Topics::regionName);
    EXPECT_EQ(parts.quiz.currentAnswerTopic, Topics::mapImg);
    for (int k : {2, 3}) {
        parts.quiz.AssignCurrentQuestionAnswerTypes(k);
        EXPECT_EQ(parts.quiz.currentQuestionTopic, Topics::regionName)
            << "birds and flowers are answers";
        // Assigning the topics leaves the option count alone. PrepareQuestionTopics sets it, as
        // the last lines of this test show with 4 for a bird answer.
        EXPECT_EQ(parts.quiz.numOfMCOptions, 0);
    }
    parts.quiz.gameMode = "Standard";
    parts.quiz.currentStandardQuestionTopicString = "Random";
    parts.quiz.PrepareQuestionTopics(2);
    EXPECT_EQ(parts.quiz.currentAnswerTopic, Topics::birdImg);
    EXPECT_EQ(parts.quiz.numOfMCOptions, 4);
}

// `typeInLog` is the topic name that the single diagnostic line must contain, so a refusal for
// another reason does not pass.
struct RefusalCase {
    const char* what;
    EditionShape shape;
    std::string level;
    std::string typeInLog;
};

TEST(RandomList, AQuizThatCannotFillItsSlotsIsRefused) {
    // The quiz length follows all 13 regions, but the candidates are the 11 in a level. "Lvl1"
    // with 25 questions has 13 map slots and no region may repeat within a type, so two slots stay
    // empty.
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
        QuizParts& parts = *ed.parts;
        // Leftovers of an earlier quiz, planted to show that a refusal empties the lists as well
        // as returning false.
        parts.quiz.questionListShuffled = {1, 2};
        ConfigureRandom(parts, c.level);
        LogCapture log;
        EXPECT_FALSE(parts.quiz.GenerateQuestionList()) << c.what;
        EXPECT_EQ(parts.quiz.numOfQuestions, 0);
        EXPECT_TRUE(parts.quiz.questionListShuffled.empty());
        EXPECT_TRUE(parts.quiz.questionTypesListShuffled.empty());
        EXPECT_TRUE(parts.quiz.questionList.empty());
        ASSERT_EQ(log.lines.size(), 1u) << c.what;
        EXPECT_NE(log.lines[0].find(c.typeInLog), std::string::npos) << log.lines[0];
    }
    // Regions without a bird are never asked for one; the quiz is refused when that
    // leaves too few.
    TestEdition ed(missingBirds);
    // Regions 1, 11 and 21 keep their bird. That leaves three candidates for the four bird slots
    // of a 25-question "Lvl4" quiz. A new record is assigned instead of emptying the old one,
    // which other regions share.
    for (int i = 0; i < 30; ++i)
        if (i % 10 != 0) ed.R(i + 1).officialBird = std::make_shared<RegionAttribute>();
    ConfigureRandom(*ed.parts, "Lvl4");
    LogCapture log;
    EXPECT_FALSE(ed.parts->quiz.GenerateQuestionList());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("birdImg"), std::string::npos) << log.lines[0];
}

// A level name without a slot table is handled like a shortage: the call returns false, the
// question count is 0 and one line is logged.
TEST(RandomList, UnknownLevelIsRefused) {
    EditionShape shape;
    shape.levelSizes = {10};
    TestEdition ed(shape);
    ConfigureRandom(*ed.parts, "Lvl5");
    LogCapture log;
    EXPECT_FALSE(ed.parts->quiz.GenerateQuestionList());
    EXPECT_EQ(ed.parts->quiz.numOfQuestions, 0);
    EXPECT_EQ(log.lines.size(), 1u);
}

// Answer histories and their fractions, badge colours and texts, and the Custom-quiz
// selection flags with their count.
#include "TestEdition.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testing_support;

// A history is a run of 1 (right) and 0 (wrong), each followed by a colon, newest first. The
// fraction covers the whole kept history, lastFive the first five entries.
struct HistoryCase {
    std::string before;
    bool correct;
    std::string after;
    float fraction, lastFive;
};

TEST(AnswerHistory, RecordingAnAnswer) {
    // Ten answers are kept: adding to a full history drops the oldest at the end. In the fifth
    // case the new 1 pushes out the last 1, leaving 5 of 10 right (0.5) but 1 of the newest 5
    // (0.2). A shorter history divides by its own length, so "0:1:1:0:" gives 2 of 4 for both
    // fractions.
    const std::vector<HistoryCase> cases{
        {"", true, "1:", 1.f, 1.f},
        {"", false, "0:", 0.f, 0.f},
        {"1:1:0:", false, "0:1:1:0:", 0.5f, 0.5f},
        {"1:1:1:1:0:0:0:0:0:0:", true, "1:1:1:1:1:0:0:0:0:0:", 0.5f, 1.f},
        {"0:0:0:0:0:1:1:1:1:1:", true, "1:0:0:0:0:0:1:1:1:1:", 0.5f, 0.2f},
        // Parts that are not numbers read as absent.
        {"1:x:0:", true, "1:1:0:", 2.f / 3.f, 2.f / 3.f},
        {"garbage", false, "0:", 0.f, 0.f},
    };
    for (const HistoryCase& c : cases) {
        TestEdition ed(EditionShape{});
        QuizParts& parts = *ed.parts;
        parts.quiz.currentQuestionTopic = Topics::mapImg;
        parts.quiz.currentAnswerTopic = Topics::regionName;
        // The answer is recorded for the quiz's current question, so region 1 must match
        // RegionCode(0) in the key.
        parts.quiz.question = &ed.R(1);
        const std::string key = "mapImg:name:" + RegionCode(0) + ":Ans";
        // An empty history is left as a missing key, which is the state before the first answer.
        if (!c.before.empty()) ed.prefs.SetString(key, c.before);
        parts.records.UpdatePreviousAnswersScores(c.correct);
        EXPECT_EQ(ed.prefs.GetString(key), c.after) << c.before;
        // Both fractions are stored beside the history under suffixed keys. The default of -9
        // can't be a real fraction, so a key that was not written fails the check.
        EXPECT_FLOAT_EQ(ed.prefs.GetFloat(key + "~float", -9), c.fraction) << c.before;
        EXPECT_FLOAT_EQ(ed.prefs.GetFloat(key + "~float~5", -9), c.lastFive) << c.before;
        // The flag picks which stored fraction is returned. Switching it needs no new recording.
        parts.records.onlyLastFive = true;
        EXPECT_FLOAT_EQ(parts.records.GetPreviousAnswersPercent(key, false), c.lastFive);
        parts.records.onlyLastFive = false;
        EXPECT_FLOAT_EQ(parts.records.GetPreviousAnswersPercent(key, false), c.fraction);
    }
}

TEST(AnswerHistory, NeverAnsweredRegions) {
    TestEdition ed(EditionShape{});
    QuizParts& parts = *ed.parts;
    // Negative results are markers, not fractions: -1 for a region without answers and -2 when the
    // second argument is true, which is what country parts get below.
    EXPECT_EQ(parts.records.GetPreviousAnswersPercent("mapImg:name:XY:Ans", false), -1.f);
    EXPECT_EQ(parts.records.GetPreviousAnswersPercent("mapImg:name:XY:Ans", true), -2.f);
    ed.R(2).regionType = ed.rg.countryPart;
    parts.quiz.currentQuestionTopic = Topics::flagImg;
    parts.quiz.currentAnswerTopic = Topics::regionName;
    // This is region 3, and just the last-five key is written, so the 0.75 read back below comes
    // from the last-five fraction, with onlyLastFive at its initial value.
    ed.prefs.SetFloat("flagImg:name:" + RegionCode(2) + ":Ans~float~5", 0.75f);
    parts.records.UpdateFractionsCorrect();
    EXPECT_EQ(ed.Play(1).fractionCorrect, -1.f);
    EXPECT_EQ(ed.Play(2).fractionCorrect, -2.f);
    EXPECT_EQ(ed.Play(3).fractionCorrect, 0.75f);
}

TEST(AnswerHistory, BadgeColoursAndTexts) {
    const engine::Color active{0.1f, 0.2f, 0.3f, 1};
    // Red is full up to one half and green from there on, and fractions equally far from 0.5 swap
    // the two. The ramp isn't a straight line between the listed ends: 0.25 gives green 0.875, not
    // 0.8. NaN yields the colour passed in.
    const std::vector<std::pair<float, engine::Color>> cases{
        {0.f, {1, 0.6f, 0.5f, 1}},     {1.f, {0.6f, 1, 0.5f, 1}},     {0.5f, {1, 1, 0.5f, 1}},
        {0.25f, {1, 0.875f, 0.5f, 1}}, {0.75f, {0.875f, 1, 0.5f, 1}}, {NAN, active},
    };
    for (const auto& [f, colour] : cases) {
        const engine::Color c = RecordsState::ColorDependingOnPercent(f, active);
        EXPECT_FLOAT_EQ(c.r, colour.r) << f;
        EXPECT_FLOAT_EQ(c.g, colour.g) << f;
        EXPECT_FLOAT_EQ(c.b, colour.b) << f;
        EXPECT_FLOAT_EQ(c.a, colour.a) << f;
    }
    EXPECT_EQ(RecordsState::PercentBadgeText(0.5f), "<sprite=0> 50%");
    // The percentage is rounded, not cut off: 66.67 becomes 67.
    EXPECT_EQ(RecordsState::PercentBadgeText(2.f / 3.f), "<sprite=0> 67%");
    EXPECT_EQ(RecordsState::PercentBadgeText(1.f), "<sprite=0> 100%");
    EXPECT_EQ(RecordsState::PercentBadgeText(0.f), "<sprite=0> 0%");
    // The marker for no answers gives no badge text, so it can't be mistaken for 0%.
    EXPECT_EQ(RecordsState::PercentBadgeText(-1.f), "");
}

namespace {
// The group sizes split the nine regions into pages in order: page 0 holds regions 1 and 2, page 1
// holds 3 to 5 and page 2 holds 6 to 9.
EditionShape ThreePages() {
    EditionShape shape;
    shape.regionCount = 9;
    shape.groupSizes = {2, 3, 4};
    return shape;
}
} // namespace

TEST(Selection, DefaultsAndStoredFlags) {
    TestEdition ed(ThreePages());
    QuizParts& parts = *ed.parts;
    ed.R(9).regionType = ed.rg.countryPart;
    parts.quiz.currentQuestionTopic = Topics::mapImg;
    parts.quiz.currentAnswerTopic = Topics::regionName;
    // With several pages a region has two independent flags, the ":1" key for the first page and
    // the plain key for the others. Region 1 is switched off in one and region 2 in the other, so
    // mixing them up would fail either way.
    ed.prefs.SetInt("mapImg:name:" + RegionCode(0) + ":SetActive:1", 0);
    ed.prefs.SetInt("mapImg:name:" + RegionCode(1) + ":SetActive", 0);
    parts.records.GetSelectedAminoAcidsSettings();
    EXPECT_FALSE(ed.Play(1).isToBeTestedPageOne);
    EXPECT_TRUE(ed.Play(1).isToBeTested);
    EXPECT_FALSE(ed.Play(2).isToBeTested);
    EXPECT_TRUE(ed.Play(2).isToBeTestedPageOne);
    // Nothing is stored for region 5, so it shows the default: selected.
    EXPECT_TRUE(ed.Play(5).isToBeTested);
    EXPECT_FALSE(ed.Play(9).isToBeTested) << "a country part starts unselected";
    EXPECT_FALSE(ed.Play(9).isToBeTestedPageOne);
    // Another topic pair has its own flags.
    parts.quiz.currentQuestionTopic = Topics::flagImg;
    // Reloading replaces the flags in memory. Region 2 has nothing stored for this pair and
    // returns to the default.
    parts.records.GetSelectedAminoAcidsSettings();
    EXPECT_TRUE(ed.Play(2).isToBeTested);
}

TEST(Selection, SelectAllAndDeselectAllStoreOnlyThatPage) {
    TestEdition ed(ThreePages());
    QuizParts& parts = *ed.parts;
    parts.quiz.currentQuestionTopic = Topics::mapImg;
    parts.quiz.currentAnswerTopic = Topics::regionName;
    parts.records.SetPageActivity(1, true); // regions 3, 4, 5
    // Counting all stored values shows that no region outside the page, and no ":1" key, was
    // written.
    EXPECT_EQ(ed.prefs.values.size(), 3u);
    for (int n : {3, 4, 5})
        EXPECT_EQ(ed.prefs.GetInt("mapImg:name:" + RegionCode(n - 1) + ":SetActive", -1), 1);
    parts.records.SetPageActivity(0, false); // the first page uses the ":1" keys
    EXPECT_EQ(ed.prefs.GetInt("mapImg:name:" + RegionCode(0) + ":SetActive:1", -1), 0);
    EXPECT_EQ(ed.prefs.GetInt("mapImg:name:" + RegionCode(1) + ":SetActive:1", -1), 0);
    EXPECT_FALSE(ed.prefs.HasKey("mapImg:name:" + RegionCode(0) + ":SetActive"));
    // The count for page 0 reads the first-page flags, so it drops to 0 while page 1 keeps its
    // three.
    EXPECT_EQ(parts.records.SelectedQuestionCount(0), 0);
    EXPECT_EQ(parts.records.QuestionNumString(0), "0 questions");
    EXPECT_EQ(parts.records.SelectedQuestionCount(1), 3);

    parts.records.SetPageActivity(2, false); // four regions
    EXPECT_EQ(parts.records.QuestionNumString(2), "0 questions");
    // The second argument selects the first-page flag and the third is the new state. Region 7 is
    // on page 2 (regions 6 to 9), so that count goes from 0 to 1 and the text turns singular.
    parts.records.SetAminoAcidActivity(ed.R(7), false, true);
    EXPECT_EQ(parts.records.QuestionNumString(2), "1 question");
    parts.play.languageIndex = 1;
    EXPECT_EQ(parts.records.QuestionNumString(2), "1 question (fr)");
    EXPECT_EQ(parts.records.SelectedQuestionCount(7), 0) << "a page that does not exist";
}

TEST(Selection, ToggleFlipsAndStores) {
    TestEdition ed(ThreePages());
    QuizParts& parts = *ed.parts;
    parts.records.GetSelectedAminoAcidsSettings();
    // The return value is the state after the flip. The key uses the quiz's starting pair, mapImg
    // and name.
    EXPECT_FALSE(parts.records.ToggleAminoAcidActivity(ed.R(4), false));
    EXPECT_EQ(ed.prefs.GetInt("mapImg:name:" + RegionCode(3) + ":SetActive", -1), 0);
    EXPECT_TRUE(parts.records.ToggleAminoAcidActivity(ed.R(4), false));
    EXPECT_EQ(ed.prefs.GetInt("mapImg:name:" + RegionCode(3) + ":SetActive", -1), 1);
    // Passing true flips the first-page flag and leaves the plain one untouched.
    EXPECT_FALSE(parts.records.ToggleAminoAcidActivity(ed.R(1), true));
    EXPECT_FALSE(ed.Play(1).isToBeTestedPageOne);
    EXPECT_TRUE(ed.Play(1).isToBeTested);
}

TEST(Selection, CodeFromNodeName) {
    // The code lies between the first underscore and the next, or the end of the name. Without an
    // underscore the result is empty.
    EXPECT_EQ(RecordsState::GetCodeFromObjName("m3_XY_Toggle"), "XY");
    EXPECT_EQ(RecordsState::GetCodeFromObjName("m3_FR(GP)"), "FR(GP)");
    EXPECT_EQ(RecordsState::GetCodeFromObjName("Toggle"), "");
}

TEST(AnswerHistory, BlocksOrderByFraction) {
    TestEdition ed(EditionShape{});
    QuizParts& parts = *ed.parts;
    // The repeated values are why neighbours are compared with "less or equal" below. The single
    // -2 belongs to region 4, the lowest value and so the front of the ascending order.
    const std::vector<float> fractions{0.5f, -1.f, 1.f, -2.f, 0.5f, 0.f, -1.f, 0.2f, 0.9f, 1.f};
    for (std::size_t i = 0; i < fractions.size(); ++i)
        parts.play.Play(*ed.rg.regions[i]).fractionCorrect = fractions[i];
    const auto sorted = parts.records.RegionsByFractionCorrect();
    ASSERT_EQ(sorted.size(), fractions.size());
    for (std::size_t i = 1; i < sorted.size(); ++i)
        EXPECT_LE(parts.play.Play(*sorted[i - 1]).fractionCorrect,
                  parts.play.Play(*sorted[i]).fractionCorrect);
    EXPECT_EQ(sorted.front(), &ed.R(4)) << "never-answered country parts end up last";
}

TEST(Selection, OnePageUsesThePlainFlag) {
    EditionShape shape;
    // With a single page there is no separate first-page selection, so page 0 stores and counts
    // the plain flag instead of the ":1" one.
    shape.regionCount = 4;
    TestEdition ed(shape);
    QuizParts& parts = *ed.parts;
    parts.records.SetPageActivity(0, false);
    EXPECT_TRUE(ed.prefs.HasKey("mapImg:name:" + RegionCode(0) + ":SetActive"));
    EXPECT_FALSE(ed.prefs.HasKey("mapImg:name:" + RegionCode(0) + ":SetActive:1"));
    EXPECT_FALSE(ed.Play(1).isToBeTested);
    EXPECT_EQ(parts.records.SelectedQuestionCount(0), 0);
}

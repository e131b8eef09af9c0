// Multiple-choice options: decoys, fillers, ambiguity removal, short supplies, regions
// lacking the compared attribute, and the uniform position of the correct option.
#include "TestEdition.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace testing_support;

namespace {
std::vector<Region*> Shown(const GameController& gc) {
    const auto all = gc.quiz.MCOptions();
    return std::vector<Region*>(all.begin(), all.begin() + gc.numOfMCOptions);
}

// A Custom quiz of the given selected regions, at its first question.
void StartCustom(TestEdition& ed, const std::vector<int>& selected, TopicRef question,
                 TopicRef answer) {
    GameController& gc = *ed.gc;
    gc.gameMode = "Custom";
    gc.gameType = "MC";
    gc.currentQuestionTopic = std::move(question);
    gc.currentAnswerTopic = std::move(answer);
    for (Region* r : gc.regions)
        r->isToBeTested = false;
    for (int n : selected)
        ed.R(n).isToBeTested = true;
    ASSERT_TRUE(gc.quiz.GenerateQuestionList());
    gc.quiz.InitializeQuestionParameters();
    gc.quiz.PrepareQuestionTopics(0);
    ASSERT_TRUE(gc.quiz.AdvanceToNextQuestion());
}

struct QuietLog {
    QuietLog() {
        engine::SetLogSink([](const std::string&) {});
    }
    ~QuietLog() { engine::SetLogSink({}); }
};
} // namespace

TEST(Options, TwoSelectedRegionsWithACapitalAnswer) {
    QuietLog quiet;
    EditionShape shape;
    shape.regionCount = 10;
    TestEdition ed(shape);
    GameController& gc = *ed.gc;
    StartCustom(ed, {3, 7}, Topics::regionName, Topics::capitalName);
    gc.quiz.AssignMultipleChoiceOptions();
    ASSERT_EQ(gc.numOfMCOptions, 6);
    const auto shown = Shown(gc);
    const std::set<Region*> set(shown.begin(), shown.end());
    EXPECT_EQ(set.size(), 6u);
    EXPECT_TRUE(set.count(gc.question));
    EXPECT_TRUE(set.count(&ed.R(3)) && set.count(&ed.R(7)));
    ASSERT_TRUE(set.count(gc.decoyRegion.get()));
    EXPECT_EQ(gc.decoyRegion->Code(), "");
    EXPECT_EQ(gc.decoyRegion->capital->names, gc.question->capital->redHerrings);
}

TEST(Options, MapAnswerWithThreeRegionsShowsFourMaps) {
    QuietLog quiet;
    TestEdition ed(EditionShape{});
    GameController& gc = *ed.gc;
    StartCustom(ed, {1, 2, 3}, Topics::regionName, Topics::mapImg);
    gc.quiz.AssignMultipleChoiceOptions();
    ASSERT_EQ(gc.numOfMCOptions, 4);
    const auto shown = Shown(gc);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), gc.decoyRegion.get()), 0);
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [&](Region* r) { return r->Code() > RegionCode(2); }),
              1)
        << "one filler from outside the quiz";
    for (Region* r : shown)
        EXPECT_NE(r, nullptr) << "four maps to show";
}

TEST(Options, AnswerTakesThePlaceOfAnEarlierOptionWithTheSameBird) {
    EditionShape shape;
    shape.regionCount = 6;
    shape.birds = true;
    shape.regionsPerBird = 2; // 1 and 2 share a bird, 3 and 4, 5 and 6
    TestEdition ed(shape);
    GameController& gc = *ed.gc;
    gc.currentQuestionTopic = Topics::birdImg;
    gc.currentAnswerTopic = Topics::regionName;
    Region* answer = &ed.R(2);
    // Drawn order: 1, 3, answer 2; extras: 4 (same bird as 3), 5.
    const auto result =
        gc.quiz.RemoveRegionsWithDuplicateAttributes({&ed.R(1), &ed.R(3), answer}, {4, 5}, answer);
    EXPECT_EQ(result, (std::vector<Region*>{answer, &ed.R(3), &ed.R(5)}));
    // A later duplicate that is not the answer is replaced from the extras.
    const auto second =
        gc.quiz.RemoveRegionsWithDuplicateAttributes({answer, &ed.R(3), &ed.R(1)}, {5}, answer);
    EXPECT_EQ(second, (std::vector<Region*>{answer, &ed.R(3), &ed.R(5)}));
}

TEST(Options, DecoyCodeEqualToAnotherOption) {
    TestEdition ed(EditionShape{});
    GameController& gc = *ed.gc;
    gc.currentQuestionTopic = Topics::regionName;
    gc.currentAnswerTopic = Topics::twoLetterCode;
    gc.decoyRegion = std::make_unique<Region>("");
    gc.decoyRegion->twoLetterCode->names = {RegionCode(2)}; // the code of region 3
    Region* decoy = gc.decoyRegion.get();
    Region* answer = &ed.R(1);
    // The decoy comes after region 3: the decoy is replaced.
    EXPECT_EQ(gc.quiz.RemoveRegionsWithDuplicateAttributes({answer, &ed.R(3), decoy}, {5}, answer),
              (std::vector<Region*>{answer, &ed.R(3), &ed.R(5)}));
    // Region 3 comes after the decoy: region 3 is replaced.
    EXPECT_EQ(gc.quiz.RemoveRegionsWithDuplicateAttributes({decoy, answer, &ed.R(3)}, {5}, answer),
              (std::vector<Region*>{decoy, answer, &ed.R(5)}));
    // Region 3 is the answer and comes after the decoy: it takes the decoy's place.
    EXPECT_EQ(
        gc.quiz.RemoveRegionsWithDuplicateAttributes({decoy, &ed.R(1), &ed.R(3)}, {5}, &ed.R(3)),
        (std::vector<Region*>{&ed.R(3), &ed.R(1), &ed.R(5)}));
    EXPECT_EQ(gc.quiz.DuplicateAttributeIndex({answer, &ed.R(3)}, decoy), 1);
}

TEST(Options, FlagAnswerToANameQuestionComparesNothing) {
    EditionShape shape;
    shape.birds = true;
    shape.regionsPerBird = 10;
    TestEdition ed(shape);
    GameController& gc = *ed.gc;
    gc.currentQuestionTopic = Topics::regionName;
    gc.currentAnswerTopic = Topics::flagImg;
    EXPECT_FALSE(gc.quiz.IsComparing());
    const std::vector<Region*> drawn{&ed.R(1), &ed.R(2), &ed.R(3), &ed.R(4)};
    EXPECT_EQ(gc.quiz.RemoveRegionsWithDuplicateAttributes(drawn, {5, 6}, &ed.R(2)), drawn);
    // A name answer to a capital question compares the capitals.
    gc.currentQuestionTopic = Topics::capitalName;
    gc.currentAnswerTopic = Topics::regionName;
    ASSERT_NE(gc.quiz.ComparedText(ed.R(1)), nullptr);
    EXPECT_EQ(*gc.quiz.ComparedText(ed.R(1)), "Capital " + RegionCode(0));
    gc.languageIndex = 1;
    EXPECT_EQ(*gc.quiz.ComparedText(ed.R(1)), "Capital " + RegionCode(0) + " (fr)");
}

TEST(Options, ShortSuppliesShowFewerOptionsWithTheAnswer) {
    QuietLog quiet;
    EditionShape shape;
    shape.regionCount = 3;
    TestEdition ed(shape);
    GameController& gc = *ed.gc;
    for (int run = 0; run < 50; ++run) {
        StartCustom(ed, {1, 2}, Topics::regionName, Topics::capitalName);
        gc.quiz.AssignMultipleChoiceOptions();
        // Answer, decoy, the other question and the one filler: four of six.
        ASSERT_EQ(gc.numOfMCOptions, 4);
        const auto shown = Shown(gc);
        EXPECT_NE(std::find(shown.begin(), shown.end(), gc.question), shown.end());
        EXPECT_EQ(gc.mcOption5, nullptr);
        EXPECT_EQ(gc.mcOption6, nullptr);
    }
    // Every other region shares the answer's capital: only the answer is left.
    for (int n : {2, 3})
        ed.R(n).capital = ed.R(1).capital;
    ed.R(1).capital->redHerrings.clear();
    StartCustom(ed, {1}, Topics::regionName, Topics::capitalName);
    gc.quiz.AssignMultipleChoiceOptions();
    EXPECT_EQ(Shown(gc), (std::vector<Region*>{&ed.R(1)}));
}

TEST(Options, RegionsLackingTheComparedAttributeAreNeverWrongOptions) {
    QuietLog quiet;
    EditionShape shape;
    shape.regionCount = 12;
    shape.birds = true;
    TestEdition ed(shape);
    GameController& gc = *ed.gc;
    std::set<Region*> birdless;
    for (int n : {4, 8, 9, 11}) {
        ed.R(n).officialBird = std::make_shared<RegionAttribute>();
        birdless.insert(&ed.R(n));
    }
    for (int run = 0; run < 200; ++run) {
        StartCustom(ed, {1, 2, 3, 4, 5, 6}, Topics::regionName, Topics::birdImg);
        gc.quiz.AssignMultipleChoiceOptions();
        const auto shown = Shown(gc);
        ASSERT_EQ(shown.size(), 4u);
        for (Region* r : shown) {
            if (r == gc.question) continue;
            EXPECT_FALSE(birdless.count(r)) << r->Code();
        }
    }
}

// Chi-square of the correct option's position over many questions.
double PositionChiSquare(TestEdition& ed, TopicRef question, TopicRef answer, int options,
                         int draws) {
    GameController& gc = *ed.gc;
    std::vector<int> counts(static_cast<std::size_t>(options), 0);
    std::vector<int> selected;
    for (int n = 1; n <= 8; ++n)
        selected.push_back(n);
    StartCustom(ed, selected, std::move(question), std::move(answer));
    for (int d = 0; d < draws; ++d) {
        gc.currentQuestionNum = 1 + d % gc.numOfQuestions;
        gc.numOfMCOptions = QuizState::OptionCountFor(gc.currentAnswerTopic);
        gc.quiz.AssignMultipleChoiceOptions();
        EXPECT_EQ(gc.numOfMCOptions, options);
        Region* answerRegion = gc.regions[static_cast<std::size_t>(
            gc.questionListShuffled[static_cast<std::size_t>(gc.currentQuestionNum - 1)] - 1)];
        const auto shown = Shown(gc);
        const auto pos = std::find(shown.begin(), shown.end(), answerRegion) - shown.begin();
        ++counts[static_cast<std::size_t>(pos)];
    }
    const double expected = static_cast<double>(draws) / options;
    double chi = 0;
    for (int c : counts)
        chi += (c - expected) * (c - expected) / expected;
    return chi;
}

TEST(Options, CorrectPositionIsUniform) {
    QuietLog quiet;
    EditionShape shape;
    shape.regionCount = 20;
    TestEdition ed(shape, 777);
    // Critical values at p = 0.001: 16.27 for 3 degrees of freedom, 20.52 for 5.
    EXPECT_LT(PositionChiSquare(ed, Topics::regionName, Topics::mapImg, 4, 8000), 16.27);
    EXPECT_LT(PositionChiSquare(ed, Topics::flagImg, Topics::regionName, 6, 12000), 20.52);
    EXPECT_LT(PositionChiSquare(ed, Topics::regionName, Topics::capitalName, 6, 12000), 20.52);
}

TEST(Options, EverySlotOfTheLayoutIsFilledWhenSuppliesLast) {
    QuietLog quiet;
    TestEdition ed(EditionShape{});
    GameController& gc = *ed.gc;
    StartCustom(ed, {1, 2, 3, 4, 5, 6, 7}, Topics::regionName, Topics::flagImg);
    gc.quiz.AssignMultipleChoiceOptions();
    ASSERT_EQ(gc.numOfMCOptions, 6);
    for (Region* r : gc.quiz.MCOptions())
        EXPECT_NE(r, nullptr);
}

// Multiple-choice options: decoys, fillers, ambiguity removal, short supplies, regions
// lacking the compared attribute, and the uniform position of the correct option.
#include "TestEdition.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace testing_support;

namespace {
std::vector<const Region*> Shown(const QuizParts& parts) {
    const auto all = parts.quiz.MCOptions();
    return std::vector<const Region*>(all.begin(), all.begin() + parts.quiz.numOfMCOptions);
}

// A Custom quiz of the given selected regions, at its first question.
void StartCustom(TestEdition& ed, const std::vector<int>& selected, TopicRef question,
                 TopicRef answer) {
    QuizParts& parts = *ed.parts;
    parts.quiz.gameMode = "Custom";
    parts.quiz.gameType = "MC";
    parts.quiz.currentQuestionTopic = std::move(question);
    parts.quiz.currentAnswerTopic = std::move(answer);
    for (const Region* r : ed.rg.regions)
        parts.play.Play(*r).isToBeTested = false;
    for (int n : selected)
        ed.Play(n).isToBeTested = true;
    ASSERT_TRUE(parts.quiz.GenerateQuestionList());
    parts.quiz.InitializeQuestionParameters();
    parts.quiz.PrepareQuestionTopics(0);
    ASSERT_TRUE(parts.quiz.AdvanceToNextQuestion());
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
    QuizParts& parts = *ed.parts;
    StartCustom(ed, {3, 7}, Topics::regionName, Topics::capitalName);
    parts.quiz.AssignMultipleChoiceOptions();
    ASSERT_EQ(parts.quiz.numOfMCOptions, 6);
    const auto shown = Shown(parts);
    const std::set<const Region*> set(shown.begin(), shown.end());
    EXPECT_EQ(set.size(), 6u);
    EXPECT_TRUE(set.count(parts.quiz.question));
    EXPECT_TRUE(set.count(&ed.R(3)) && set.count(&ed.R(7)));
    ASSERT_TRUE(set.count(parts.quiz.decoyRegion.get()));
    EXPECT_EQ(parts.quiz.decoyRegion->Code(), "");
    EXPECT_EQ(parts.quiz.decoyRegion->capital->names, parts.quiz.question->capital->redHerrings);
}

TEST(Options, AFourOptionQuestionEmptiesSlotsFiveAndSix) {
    // After a six-option question the decoy may sit in slot 5 or 6; the next question
    // replaces the decoy, so a slot left on it would point at a region that is gone.
    QuietLog quiet;
    EditionShape shape;
    shape.regionCount = 10;
    TestEdition ed(shape);
    QuizParts& parts = *ed.parts;
    StartCustom(ed, {1, 2, 3, 4, 5, 6, 7}, Topics::regionName, Topics::capitalName);
    parts.quiz.AssignMultipleChoiceOptions();
    ASSERT_EQ(parts.quiz.numOfMCOptions, 6);
    parts.quiz.currentAnswerTopic = Topics::mapImg;
    parts.quiz.numOfMCOptions = 4;
    parts.quiz.AssignMultipleChoiceOptions();
    ASSERT_EQ(parts.quiz.numOfMCOptions, 4);
    const auto all = parts.quiz.MCOptions();
    EXPECT_EQ(all[4], nullptr);
    EXPECT_EQ(all[5], nullptr);
}

TEST(Options, MapAnswerWithThreeRegionsShowsFourMaps) {
    QuietLog quiet;
    TestEdition ed(EditionShape{});
    QuizParts& parts = *ed.parts;
    StartCustom(ed, {1, 2, 3}, Topics::regionName, Topics::mapImg);
    parts.quiz.AssignMultipleChoiceOptions();
    ASSERT_EQ(parts.quiz.numOfMCOptions, 4);
    const auto shown = Shown(parts);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), parts.quiz.decoyRegion.get()), 0);
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [&](const Region* r) { return r->Code() > RegionCode(2); }),
              1)
        << "one filler from outside the quiz";
    for (const Region* r : shown)
        EXPECT_NE(r, nullptr) << "four maps to show";
}

TEST(Options, AnswerTakesThePlaceOfAnEarlierOptionWithTheSameBird) {
    EditionShape shape;
    shape.regionCount = 6;
    shape.birds = true;
    shape.regionsPerBird = 2; // 1 and 2 share a bird, 3 and 4, 5 and 6
    TestEdition ed(shape);
    QuizParts& parts = *ed.parts;
    parts.quiz.currentQuestionTopic = Topics::birdImg;
    parts.quiz.currentAnswerTopic = Topics::regionName;
    const Region* answer = &ed.R(2);
    // Drawn order: 1, 3, answer 2; extras: 4 (same bird as 3), 5.
    const auto result = parts.quiz.RemoveRegionsWithDuplicateAttributes(
        {&ed.R(1), &ed.R(3), answer}, {4, 5}, answer);
    EXPECT_EQ(result, (std::vector<const Region*>{answer, &ed.R(3), &ed.R(5)}));
    // A later duplicate that is not the answer is replaced from the extras.
    const auto second =
        parts.quiz.RemoveRegionsWithDuplicateAttributes({answer, &ed.R(3), &ed.R(1)}, {5}, answer);
    EXPECT_EQ(second, (std::vector<const Region*>{answer, &ed.R(3), &ed.R(5)}));
}

TEST(Options, DecoyCodeEqualToAnotherOption) {
    TestEdition ed(EditionShape{});
    QuizParts& parts = *ed.parts;
    parts.quiz.currentQuestionTopic = Topics::regionName;
    parts.quiz.currentAnswerTopic = Topics::twoLetterCode;
    parts.quiz.decoyRegion = std::make_unique<Region>("");
    parts.quiz.decoyRegion->twoLetterCode->names = {RegionCode(2)}; // the code of region 3
    const Region* decoy = parts.quiz.decoyRegion.get();
    const Region* answer = &ed.R(1);
    // The decoy comes after region 3: the decoy is replaced.
    EXPECT_EQ(
        parts.quiz.RemoveRegionsWithDuplicateAttributes({answer, &ed.R(3), decoy}, {5}, answer),
        (std::vector<const Region*>{answer, &ed.R(3), &ed.R(5)}));
    // Region 3 comes after the decoy: region 3 is replaced.
    EXPECT_EQ(
        parts.quiz.RemoveRegionsWithDuplicateAttributes({decoy, answer, &ed.R(3)}, {5}, answer),
        (std::vector<const Region*>{decoy, answer, &ed.R(5)}));
    // Region 3 is the answer and comes after the decoy: it takes the decoy's place.
    EXPECT_EQ(
        parts.quiz.RemoveRegionsWithDuplicateAttributes({decoy, &ed.R(1), &ed.R(3)}, {5}, &ed.R(3)),
        (std::vector<const Region*>{&ed.R(3), &ed.R(1), &ed.R(5)}));
    EXPECT_EQ(parts.quiz.DuplicateAttributeIndex({answer, &ed.R(3)}, decoy), 1);
}

TEST(Options, FlagAnswerToANameQuestionComparesNothing) {
    EditionShape shape;
    shape.birds = true;
    shape.regionsPerBird = 10;
    TestEdition ed(shape);
    QuizParts& parts = *ed.parts;
    parts.quiz.currentQuestionTopic = Topics::regionName;
    parts.quiz.currentAnswerTopic = Topics::flagImg;
    EXPECT_FALSE(parts.quiz.IsComparing());
    const std::vector<const Region*> drawn{&ed.R(1), &ed.R(2), &ed.R(3), &ed.R(4)};
    EXPECT_EQ(parts.quiz.RemoveRegionsWithDuplicateAttributes(drawn, {5, 6}, &ed.R(2)), drawn);
    // A name answer to a capital question compares the capitals.
    parts.quiz.currentQuestionTopic = Topics::capitalName;
    parts.quiz.currentAnswerTopic = Topics::regionName;
    ASSERT_NE(parts.quiz.ComparedText(ed.R(1)), nullptr);
    EXPECT_EQ(*parts.quiz.ComparedText(ed.R(1)), "Capital " + RegionCode(0));
    parts.play.languageIndex = 1;
    EXPECT_EQ(*parts.quiz.ComparedText(ed.R(1)), "Capital " + RegionCode(0) + " (fr)");
}

TEST(Options, ShortSuppliesShowFewerOptionsWithTheAnswer) {
    QuietLog quiet;
    EditionShape shape;
    shape.regionCount = 3;
    TestEdition ed(shape);
    QuizParts& parts = *ed.parts;
    for (int run = 0; run < 50; ++run) {
        StartCustom(ed, {1, 2}, Topics::regionName, Topics::capitalName);
        parts.quiz.AssignMultipleChoiceOptions();
        // Answer, decoy, the other question and the one filler: four of six.
        ASSERT_EQ(parts.quiz.numOfMCOptions, 4);
        const auto shown = Shown(parts);
        EXPECT_NE(std::find(shown.begin(), shown.end(), parts.quiz.question), shown.end());
        EXPECT_EQ(parts.quiz.mcOption5, nullptr);
        EXPECT_EQ(parts.quiz.mcOption6, nullptr);
    }
    // Every other region shares the answer's capital: only the answer is left.
    for (int n : {2, 3})
        ed.R(n).capital = ed.R(1).capital;
    ed.R(1).capital->redHerrings.clear();
    StartCustom(ed, {1}, Topics::regionName, Topics::capitalName);
    parts.quiz.AssignMultipleChoiceOptions();
    EXPECT_EQ(Shown(parts), (std::vector<const Region*>{&ed.R(1)}));
}

TEST(Options, RegionsLackingTheComparedAttributeAreNeverWrongOptions) {
    QuietLog quiet;
    EditionShape shape;
    shape.regionCount = 12;
    shape.birds = true;
    TestEdition ed(shape);
    QuizParts& parts = *ed.parts;
    std::set<const Region*> birdless;
    for (int n : {4, 8, 9, 11}) {
        ed.R(n).officialBird = std::make_shared<RegionAttribute>();
        birdless.insert(&ed.R(n));
    }
    for (int run = 0; run < 200; ++run) {
        StartCustom(ed, {1, 2, 3, 4, 5, 6}, Topics::regionName, Topics::birdImg);
        parts.quiz.AssignMultipleChoiceOptions();
        const auto shown = Shown(parts);
        ASSERT_EQ(shown.size(), 4u);
        for (const Region* r : shown) {
            if (r == parts.quiz.question) continue;
            EXPECT_FALSE(birdless.count(r)) << r->Code();
        }
    }
}

// Chi-square of the correct option's position over many questions.
double PositionChiSquare(TestEdition& ed, TopicRef question, TopicRef answer, int options,
                         int draws) {
    QuizParts& parts = *ed.parts;
    std::vector<int> counts(static_cast<std::size_t>(options), 0);
    std::vector<int> selected;
    for (int n = 1; n <= 8; ++n)
        selected.push_back(n);
    StartCustom(ed, selected, std::move(question), std::move(answer));
    for (int d = 0; d < draws; ++d) {
        parts.quiz.currentQuestionNum = 1 + d % parts.quiz.numOfQuestions;
        parts.quiz.numOfMCOptions = QuizState::OptionCountFor(parts.quiz.currentAnswerTopic);
        parts.quiz.AssignMultipleChoiceOptions();
        EXPECT_EQ(parts.quiz.numOfMCOptions, options);
        const Region* answerRegion = ed.rg.regions[static_cast<std::size_t>(
            parts.quiz
                .questionListShuffled[static_cast<std::size_t>(parts.quiz.currentQuestionNum - 1)] -
            1)];
        const auto shown = Shown(parts);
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
    QuizParts& parts = *ed.parts;
    StartCustom(ed, {1, 2, 3, 4, 5, 6, 7}, Topics::regionName, Topics::flagImg);
    parts.quiz.AssignMultipleChoiceOptions();
    ASSERT_EQ(parts.quiz.numOfMCOptions, 6);
    for (const Region* r : parts.quiz.MCOptions())
        EXPECT_NE(r, nullptr);
}

namespace {
// One question as the question sequence draws it: its topic pair and options, the decoy
// as null.
struct Drawn {
    const Region* question = nullptr;
    TopicRef questionTopic, answerTopic;
    std::vector<const Region*> options;
    bool operator==(const Drawn&) const = default;
};

// Plays the whole quiz of the lists just built, question by question as the question
// sequence does; with `lookAhead`, each question is first looked at ahead, which must
// see it as it is then drawn and leave the quiz as it was.
std::vector<Drawn> PlayQuiz(QuizParts& parts, bool lookAhead) {
    QuizState& quiz = parts.quiz;
    quiz.InitializeQuestionParameters();
    std::vector<Drawn> out;
    for (int k = 0; k < quiz.numOfQuestions; ++k) {
        QuizState::QuestionAhead ahead;
        if (lookAhead) {
            const auto slots = quiz.MCOptions();
            const Region* decoy = quiz.decoyRegion.get();
            const TopicRef q = quiz.currentQuestionTopic, a = quiz.currentAnswerTopic;
            const int count = quiz.numOfMCOptions, number = quiz.currentQuestionNum;
            ahead = quiz.LookAheadAtQuestion(k);
            EXPECT_EQ(quiz.MCOptions(), slots) << k;
            EXPECT_EQ(quiz.decoyRegion.get(), decoy) << k;
            EXPECT_EQ(quiz.currentQuestionTopic, q) << k;
            EXPECT_EQ(quiz.currentAnswerTopic, a) << k;
            EXPECT_EQ(quiz.numOfMCOptions, count) << k;
            EXPECT_EQ(quiz.currentQuestionNum, number) << k;
        }
        quiz.PrepareQuestionTopics(k);
        if (!quiz.AdvanceToNextQuestion()) {
            ADD_FAILURE() << k;
            break;
        }
        quiz.AssignMultipleChoiceOptions();
        Drawn d{quiz.question, quiz.currentQuestionTopic, quiz.currentAnswerTopic, {}};
        const auto slots = quiz.MCOptions();
        for (int i = 0; i < quiz.numOfMCOptions; ++i) {
            const Region* r = slots[static_cast<std::size_t>(i)];
            d.options.push_back(r == quiz.decoyRegion.get() ? nullptr : r);
        }
        if (lookAhead) {
            EXPECT_EQ(ahead.question, d.question) << k;
            EXPECT_EQ(ahead.questionTopic, d.questionTopic) << k;
            EXPECT_EQ(ahead.answerTopic, d.answerTopic) << k;
            EXPECT_EQ(ahead.options, d.options) << k;
        }
        out.push_back(std::move(d));
    }
    EXPECT_EQ(quiz.LookAheadAtQuestion(quiz.numOfQuestions).question, nullptr) << "past the end";
    return out;
}
} // namespace

// The next question's options are known ahead (its pictures are made while the one
// before is answered) from a copy of the generator: a seed asks the same questions with
// the same options in the same places whether or not each was looked at ahead.
TEST(Options, LookingAheadSeesTheNextQuestionAndChangesNoDraw) {
    QuietLog quiet;
    struct Case {
        const char* what;
        std::string mode, standardTopic;
        TopicRef question, answer;
    };
    const Case cases[] = {
        {"custom, capitals with a decoy", "Custom", "", Topics::regionName, Topics::capitalName},
        {"custom, flags", "Custom", "", Topics::regionName, Topics::flagImg},
        {"custom, birds, four options", "Custom", "", Topics::regionName, Topics::birdImg},
        {"standard flags, half reversed", "Standard", "flagImg", Topics::regionName,
         Topics::flagImg},
        {"standard random", "Standard", "Random", Topics::regionName, Topics::regionName},
    };
    for (const Case& c : cases) {
        EditionShape shape;
        shape.regionCount = 13;
        shape.birds = true;
        shape.regionsPerBird = 2; // shared birds: duplicates are replaced from the extras
        shape.levelSizes = {13};
        TestEdition ed(shape);
        QuizParts& parts = *ed.parts;
        std::vector<std::vector<Drawn>> runs;
        for (bool lookAhead : {false, true}) {
            ed.random.Reseed(99);
            parts.quiz.gameMode = c.mode;
            parts.quiz.gameType = "MC";
            parts.quiz.currentStandardQuestionTopicString = c.standardTopic;
            parts.quiz.currentDifficulty = "Lvl1";
            parts.quiz.currentDifficultyIndex = 0;
            parts.quiz.currentQuestionTopic = c.question;
            parts.quiz.currentAnswerTopic = c.answer;
            for (const Region* r : ed.rg.regions)
                parts.play.Play(*r).isToBeTested = true;
            ASSERT_TRUE(parts.quiz.GenerateQuestionList()) << c.what;
            runs.push_back(PlayQuiz(parts, lookAhead));
        }
        ASSERT_GT(runs[0].size(), 5u) << c.what;
        EXPECT_TRUE(runs[0] == runs[1]) << c.what;
    }
}

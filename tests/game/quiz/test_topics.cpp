// Topics and their conversions, the selector-page mappings and the two configuration
// steps that set the current question and answer topics.
#include "TestEdition.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {
// The static table is filled on the first call from a running test, so it doesn't depend on the
// order in which globals of different source files are initialised. The blank topic is left out on
// purpose of the checks below: IsShared must be false for it.
const std::vector<std::pair<std::string, TopicRef>>& NamedTopics() {
    static const std::vector<std::pair<std::string, TopicRef>> topics{
        {"name", Topics::regionName},
        {"mapImg", Topics::mapImg},
        {"flagImg", Topics::flagImg},
        {"capitalName", Topics::capitalName},
        {"largestCityName", Topics::largestCityName},
        {"shieldImg", Topics::shieldImg},
        {"birdImg", Topics::birdImg},
        {"flowerImg", Topics::flowerImg},
        {"twoLetterCode", Topics::twoLetterCode},
        {"mapLocation", Topics::mapLocation}};
    return topics;
}

// TopicRef equality goes by object, not by topicName, as two blank topics compare unequal in the
// lookup test below.
bool IsShared(const TopicRef& t) {
    for (const auto& [name, shared] : NamedTopics())
        if (shared == t) return true;
    return false;
}
} // namespace

TEST(Topic, NamesFindTheSharedInstancesAndTheirNamesBack) {
    for (const auto& [name, topic] : NamedTopics()) {
        EXPECT_EQ(Topics::StringToTopic(name), topic) << name;
        EXPECT_EQ(Topics::TopicToString(topic), name);
    }
}

TEST(Topic, UnknownTextGivesAFreshBlankTopic) {
    // None of these is a lookup key. "Name" shows that case matters, since "name" is found, and
    // "blank" shows that a blank topic's own topicName doesn't lead back to a topic.
    for (const std::string text : {"Random", "", "Name", "blank"}) {
        const TopicRef a = Topics::StringToTopic(text);
        const TopicRef b = Topics::StringToTopic(text);
        EXPECT_EQ(a->topicName, "blank") << text;
        EXPECT_FALSE(IsShared(a)) << text;
        EXPECT_NE(a, b) << "two lookups give two distinct objects";
        EXPECT_EQ(Topics::TopicToString(a), "") << "a blank topic has no text form";
    }
}

TEST(Topic, QuestionTypeNumbers) {
    // Numbers start at 1 and the vector at 0, hence n - 1 below: number 1 is regionName and number
    // 9 is twoLetterCode.
    const std::vector<TopicRef> byNumber{
        Topics::regionName,  Topics::mapImg,          Topics::flagImg,
        Topics::capitalName, Topics::largestCityName, Topics::shieldImg,
        Topics::birdImg,     Topics::flowerImg,       Topics::twoLetterCode};
    for (int n = 1; n <= 9; ++n) {
        EXPECT_EQ(Topics::QATypesIntToTopic(n), byNumber[static_cast<std::size_t>(n - 1)]);
        EXPECT_EQ(Topics::TopicToQATypesInt(byNumber[static_cast<std::size_t>(n - 1)]), n);
    }
    // Both neighbours of the range 1 to 9 and a negative number give a topic outside the shared
    // set.
    for (int n : {0, 10, -1})
        EXPECT_FALSE(IsShared(Topics::QATypesIntToTopic(n)));
    // mapLocation has no number of its own. It gives 0, which converts to an unshared topic, so a
    // round trip through the number loses it.
    EXPECT_EQ(Topics::TopicToQATypesInt(Topics::mapLocation), 0);
}

TEST(Topic, InlineImageStrings) {
    // Topics without an icon still give a sprite tag, with nothing after the equals sign. The two
    // trailing spaces are part of the text in both cases.
    const std::vector<std::pair<TopicRef, std::string>> cases{
        {Topics::regionName, "<sprite=0>  "},      {Topics::capitalName, "<sprite=0>  "},
        {Topics::largestCityName, "<sprite=1>  "}, {Topics::twoLetterCode, "<sprite=2>  "},
        {Topics::birdImg, "<sprite=3>  "},         {Topics::flowerImg, "<sprite=4>  "},
        {Topics::flagImg, "<sprite=>  "},          {Topics::mapImg, "<sprite=>  "},
        {Topics::shieldImg, "<sprite=>  "},        {Topics::mapLocation, "<sprite=>  "},
        {Topics::Blank(), "<sprite=>  "}};
    for (const auto& [topic, text] : cases)
        EXPECT_EQ(Topics::TopicToInlineImageString(topic), text) << topic->topicName;
}

TEST(Topic, QuestionTopicsFollowTheEditionsContent) {
    using T = std::vector<TopicRef>;
    using namespace Topics;
    // The first argument adds birdImg and flowerImg together, the second adds shieldImg. The
    // remaining topics keep their relative order, which matters because selector pages are
    // positions in such a list.
    EXPECT_EQ(QuestionTopics(true, true), (T{mapImg, flagImg, capitalName, largestCityName,
                                             shieldImg, birdImg, flowerImg, twoLetterCode}));
    EXPECT_EQ(QuestionTopics(false, true),
              (T{mapImg, flagImg, capitalName, largestCityName, shieldImg, twoLetterCode}));
    EXPECT_EQ(QuestionTopics(true, false), (T{mapImg, flagImg, capitalName, largestCityName,
                                              birdImg, flowerImg, twoLetterCode}));
    EXPECT_EQ(QuestionTopics(false, false),
              (T{mapImg, flagImg, capitalName, largestCityName, twoLetterCode}));
}

struct MenuTwoCase {
    bool birds, flowers, shields;
    std::vector<TopicRef> pages; // page -> topic; one past the end is blank
};

TEST(Configuration, MenuTwoPagesAndTheirReverse) {
    using namespace Topics;
    // Page 0 is regionName, and an absent topic leaves no gap: later ones move down. So
    // twoLetterCode is page 8 with everything present, page 6 without birds and flowers, and page
    // 5 when shields are missing too.
    const std::vector<MenuTwoCase> cases{
        {true,
         true,
         true,
         {regionName, mapImg, flagImg, capitalName, largestCityName, shieldImg, birdImg, flowerImg,
          twoLetterCode}},
        {false,
         false,
         true,
         {regionName, mapImg, flagImg, capitalName, largestCityName, shieldImg, twoLetterCode}},
        {true,
         false,
         true, // birds alone are not offered
         {regionName, mapImg, flagImg, capitalName, largestCityName, shieldImg, twoLetterCode}},
        {true,
         true,
         false,
         {regionName, mapImg, flagImg, capitalName, largestCityName, birdImg, flowerImg,
          twoLetterCode}},
        {false,
         false,
         false,
         {regionName, mapImg, flagImg, capitalName, largestCityName, twoLetterCode}},
    };
    // The topics on offer follow from the shape given to the constructor, so a new edition is
    // built for each case.
    for (const MenuTwoCase& c : cases) {
        EditionShape shape;
        shape.birds = c.birds;
        shape.flowers = c.flowers;
        shape.shields = c.shields;
        TestEdition ed(shape);
        for (std::size_t p = 0; p < c.pages.size(); ++p) {
            EXPECT_EQ(ed.parts->quiz.PageNumToParamaterType(static_cast<int>(p)), c.pages[p])
                << "page " << p;
            // The reverse mapping must use the same gaps as the forward one, or a stored choice
            // would reopen on the wrong page.
            EXPECT_EQ(ed.parts->quiz.ParamaterTypeToPageNum(c.pages[p]), static_cast<int>(p));
        }
        EXPECT_EQ(
            ed.parts->quiz.PageNumToParamaterType(static_cast<int>(c.pages.size()))->topicName,
            "blank");
        EXPECT_EQ(ed.parts->quiz.PageNumToParamaterType(-1)->topicName, "blank");
        // A topic without a page gives 0, which is also the page of regionName, so the result
        // alone can't tell the two apart.
        EXPECT_EQ(ed.parts->quiz.ParamaterTypeToPageNum(mapLocation), 0);
        EXPECT_EQ(ed.parts->quiz.ParamaterTypeToPageNum(Blank()), 0);
    }
}

TEST(Configuration, SelectorPagesToSettings) {
    TestEdition ed(EditionShape{});
    QuizParts& parts = *ed.parts;
    EXPECT_EQ(QuizState::PageNumToGameType(0), "Locations");
    EXPECT_EQ(QuizState::PageNumToGameType(1), "MC");
    // A page past the known game types gives empty text instead of falling back to one of them.
    EXPECT_EQ(QuizState::PageNumToGameType(2), "");
    // Pages count from 0 and level names from 1, so page 5 is Lvl6.
    EXPECT_EQ(QuizState::PageNumToDifficulty(5), "Lvl6");
    parts.quiz.SetGameMode(1);
    EXPECT_EQ(parts.quiz.gameMode, "Custom");
    // Page 2 is tried while the mode is "Custom", so an unchanged value can be told from a reset
    // to "Standard" or to empty text.
    parts.quiz.SetGameMode(2);
    EXPECT_EQ(parts.quiz.gameMode, "Custom") << "other pages keep the mode";
    parts.quiz.SetGameMode(0);
    EXPECT_EQ(parts.quiz.gameMode, "Standard");
    // The level is held twice, as text and as a 0-based index. SetDifficulty updates both, and
    // code that sets the fields directly has to keep them in step.
    parts.quiz.SetDifficulty(2);
    EXPECT_EQ(parts.quiz.currentDifficulty, "Lvl3");
    EXPECT_EQ(parts.quiz.currentDifficultyIndex, 2);

    // These pages index questionTopics, which lacks regionName, so page 0 is mapImg here but
    // regionName in menu two. Page n, one past the topics, is "Random": with n = 6, pages 0 to 5
    // are topics, 6 is "Random" and 7 gives empty text.
    const int n = static_cast<int>(ed.rg.questionTopics.size()); // 6 with shields
    EXPECT_EQ(parts.quiz.PageNumToStandardQuestionTypeMC(0), "mapImg");
    EXPECT_EQ(parts.quiz.PageNumToStandardQuestionTypeMC(n - 1), "twoLetterCode");
    EXPECT_EQ(parts.quiz.PageNumToStandardQuestionTypeMC(n), "Random");
    EXPECT_EQ(parts.quiz.PageNumToStandardQuestionTypeMC(n + 1), "");
}

TEST(Configuration, InitialValues) {
    TestEdition ed(EditionShape{});
    const QuizParts& parts = *ed.parts;
    EXPECT_EQ(parts.quiz.gameMode, "");
    EXPECT_EQ(parts.quiz.currentDifficulty, "Lvl1");
    EXPECT_EQ(parts.quiz.currentDifficultyIndex, 0);
    EXPECT_EQ(parts.quiz.currentStandardQuestionTopicString, "");
    // This starting pair is also what RestoreConfiguration falls back to when nothing is stored.
    EXPECT_EQ(parts.quiz.currentQuestionTopic, Topics::mapImg);
    EXPECT_EQ(parts.quiz.currentAnswerTopic, Topics::regionName);
    EXPECT_EQ(parts.quiz.currentRegionGroup, 0);
    EXPECT_EQ(parts.quiz.numOfMCOptions, 0);
    EXPECT_EQ(parts.quiz.additionalQuestionsStandardQuiz, 5);
}

TEST(Configuration, RestoreReadsStoredChoicesWithDefaults) {
    TestEdition ed(EditionShape{});
    // A value other than the default goes in first, so the check shows that restoring without
    // stored choices writes the default and doesn't just leave the field alone.
    ed.parts->quiz.currentQuestionTopic = Topics::flagImg;
    ed.parts->quiz.RestoreConfiguration();
    EXPECT_EQ(ed.parts->quiz.currentQuestionTopic, Topics::mapImg);
    EXPECT_EQ(ed.parts->quiz.currentAnswerTopic, Topics::regionName);
    EXPECT_EQ(ed.parts->quiz.currentDifficulty, "Lvl1");
    // Choices are stored as the topics' text forms, and the preference keys end in "Type" where
    // the fields end in "Topic".
    ed.prefs.SetString("currentQuestionType", "capitalName");
    ed.prefs.SetString("currentAnswerType", "flagImg");
    ed.prefs.SetString("currentDifficulty", "Lvl3");
    ed.parts->quiz.RestoreConfiguration();
    EXPECT_EQ(ed.parts->quiz.currentQuestionTopic, Topics::capitalName);
    EXPECT_EQ(ed.parts->quiz.currentAnswerTopic, Topics::flagImg);
    EXPECT_EQ(ed.parts->quiz.currentDifficulty, "Lvl3");
}

TEST(Configuration, MenuTwoChoiceStoresThePairAndLoadsItsSelection) {
    TestEdition ed(EditionShape{});
    // RegionCode counts from 0 while ed.R and ed.Play count from 1, so this deselects region 1.
    // The flag belongs to the pair chosen next, so finding region 1 off and region 2 on proves
    // that the new pair's flags were loaded.
    ed.prefs.SetInt("flagImg:capitalName:" + RegionCode(0) + ":SetActive", 0);
    // The question page comes first, then the answer page; pages 2 and 3 are flagImg and
    // capitalName in menu two's order.
    ed.parts->quiz.SetQuizParametersMenuTwo(2, 3);
    // The flag keys are built from the current topic pair, so this has to run after the choice;
    // before it, the previous pair's flags would be loaded.
    ed.parts->records.GetSelectedAminoAcidsSettings(); // as the menus do after the choice
    EXPECT_EQ(ed.parts->quiz.currentQuestionTopic, Topics::flagImg);
    EXPECT_EQ(ed.parts->quiz.currentAnswerTopic, Topics::capitalName);
    EXPECT_EQ(ed.prefs.GetString("currentQuestionType"), "flagImg");
    EXPECT_EQ(ed.prefs.GetString("currentAnswerType"), "capitalName");
    EXPECT_FALSE(ed.Play(1).isToBeTested);
    EXPECT_TRUE(ed.Play(2).isToBeTested);
}

TEST(Configuration, SetQuizParameters) {
    TestEdition ed(EditionShape{});
    QuizParts& parts = *ed.parts;
    // In Standard MC the question topic is looked up from the topic string, and the answer is
    // regionName.
    parts.quiz.gameMode = "Standard";
    parts.quiz.gameType = "MC";
    parts.quiz.currentStandardQuestionTopicString = "capitalName";
    parts.quiz.SetQuizParameters();
    EXPECT_EQ(parts.quiz.currentQuestionTopic, Topics::capitalName);
    EXPECT_EQ(parts.quiz.currentAnswerTopic, Topics::regionName);

    // "Random" names no topic, so the lookup gives a blank question topic; the answer topic is
    // unaffected.
    parts.quiz.currentStandardQuestionTopicString = "Random";
    parts.quiz.SetQuizParameters();
    EXPECT_EQ(parts.quiz.currentQuestionTopic->topicName, "blank");
    EXPECT_EQ(parts.quiz.currentAnswerTopic, Topics::regionName);

    // The topic string still says "Random" here, so flagImg surviving the call shows that Custom
    // MC doesn't read that string.
    parts.quiz.gameMode = "Custom";
    parts.quiz.currentQuestionTopic = Topics::flagImg;
    parts.quiz.SetQuizParameters();
    EXPECT_EQ(parts.quiz.currentQuestionTopic, Topics::flagImg)
        << "Custom MC keeps the menu-2 pair";

    // The mode is still "Custom", yet Locations replaces the chosen pair with a fixed one and also
    // rewrites the topic string from "Random" to "name".
    parts.quiz.gameType = "Locations";
    parts.quiz.SetQuizParameters();
    EXPECT_EQ(parts.quiz.currentQuestionTopic, Topics::regionName);
    EXPECT_EQ(parts.quiz.currentAnswerTopic, Topics::mapLocation);
    EXPECT_EQ(parts.quiz.currentStandardQuestionTopicString, "name");
}

// The quiz configuration: selector pages to mode, type, level and topics, and the two
// steps that turn menu choices into the current question and answer topics.
#include "game/quiz/QuizState.h"

#include "game/content/Edition.h"

#include <algorithm>

namespace {
// Both kinds are needed: an edition with only birds or only flowers gets the same second-menu
// topics as one with neither.
bool HasBirdsAndFlowers(const Edition& edition) {
    return edition.containsBirds && edition.containsFlowers;
}
} // namespace

QuizState::QuizState(const Edition& edition, PlayState& play, engine::PreferenceStore* prefs,
                     engine::Random* random, engine::SequenceRunner* sequences)
    : edition(edition), play(play), prefs(prefs), random(random), sequences(sequences) {}
QuizState::~QuizState() = default;

// A page other than 0 or 1 leaves the mode as it was, whereas SetGameType empties the type for
// such a page.
void QuizState::SetGameMode(int page) {
    if (page == 0)
        gameMode = "Standard";
    else if (page == 1)
        gameMode = "Custom";
}

std::string QuizState::PageNumToGameType(int page) {
    if (page == 0) return "Locations";
    if (page == 1) return "MC";
    return {};
}

void QuizState::SetGameType(int page) {
    gameType = PageNumToGameType(page);
}

// Pages count from zero and levels from one, so page 0 gives "Lvl1" and page 2 gives "Lvl3". The
// page is not range-checked.
std::string QuizState::PageNumToDifficulty(int page) {
    return "Lvl" + std::to_string(page + 1);
}

void QuizState::SetDifficulty(int page) {
    currentDifficulty = PageNumToDifficulty(page);
    currentDifficultyIndex = page;
}

// "Random" sits one page past the last topic: with 4 topics, pages 0 to 3 give their names, page 4
// gives "Random", and 5 or -1 gives an empty string.
std::string QuizState::PageNumToStandardQuestionTypeMC(int page) const {
    const auto& topics = edition.questionTopics;
    const int n = static_cast<int>(topics.size());
    if (page >= 0 && page < n) return topics[static_cast<std::size_t>(page)]->topicName;
    if (page == n) return "Random";
    return {};
}

// The page list is rebuilt from the edition flags on each call. ParamaterTypeToPageNum must pass
// the same flags, or the two would stop being inverses.
TopicRef QuizState::PageNumToParamaterType(int page) const {
    const auto pages = Topics::MenuTwoTopics(HasBirdsAndFlowers(edition), edition.containsShields);
    if (page >= 0 && page < static_cast<int>(pages.size()))
        return pages[static_cast<std::size_t>(page)];
    return Topics::Blank();
}

// The search compares pointers, not names, so only a shared topic instance can match. A result of
// 0 means either the first page or no match.
int QuizState::ParamaterTypeToPageNum(const TopicRef& topic) const {
    const auto pages = Topics::MenuTwoTopics(HasBirdsAndFlowers(edition), edition.containsShields);
    auto it = std::find(pages.begin(), pages.end(), topic);
    return it == pages.end() ? 0 : static_cast<int>(it - pages.begin());
}

// Topic names are stored rather than page numbers, so a saved choice does not depend on the page
// order. RestoreConfiguration reads the same two keys.
void QuizState::SetQuizParametersMenuTwo(int q_Index, int a_Index) {
    currentQuestionTopic = PageNumToParamaterType(q_Index);
    currentAnswerTopic = PageNumToParamaterType(a_Index);
    if (prefs) {
        prefs->SetString("currentQuestionType", currentQuestionTopic->topicName);
        prefs->SetString("currentAnswerType", currentAnswerTopic->topicName);
    }
}

// A Custom "MC" quiz matches neither branch and keeps the pair chosen through
// SetQuizParametersMenuTwo. "Locations" sets its fixed pair in either mode.
void QuizState::SetQuizParameters() {
    if (gameType == "MC" && gameMode == "Standard") {
        currentQuestionTopic = Topics::StringToTopic(currentStandardQuestionTopicString);
        currentAnswerTopic = Topics::regionName;
    }
    if (gameType == "Locations") {
        currentQuestionTopic = Topics::regionName;
        currentAnswerTopic = Topics::mapLocation;
        currentStandardQuestionTopicString = "name";
    }
}

// Without a store the members keep their current values. The fallbacks name the same level and
// topic pair that the members start with.
void QuizState::RestoreConfiguration() {
    if (!prefs) return;
    currentDifficulty = prefs->GetString("currentDifficulty", "Lvl1");
    currentQuestionTopic = Topics::StringToTopic(prefs->GetString("currentQuestionType", "mapImg"));
    currentAnswerTopic = Topics::StringToTopic(prefs->GetString("currentAnswerType", "name"));
}

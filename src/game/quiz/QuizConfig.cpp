// The quiz configuration: selector pages to mode, type, level and topics, and the two
// steps that turn menu choices into the current question and answer topics.
#include "game/GameController.h"
#include "game/quiz/QuizState.h"

#include <algorithm>

namespace {
bool HasBirdsAndFlowers(const RegionsGenerator* rg) {
    return rg && rg->containsBirds && rg->containsFlowers;
}
bool HasShields(const RegionsGenerator* rg) {
    return rg && rg->containsShields;
}
} // namespace

QuizState::QuizState() = default;
QuizState::~QuizState() = default;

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

std::string QuizState::PageNumToDifficulty(int page) {
    return "Lvl" + std::to_string(page + 1);
}

void QuizState::SetDifficulty(int page) {
    currentDifficulty = PageNumToDifficulty(page);
    currentDifficultyIndex = page;
}

std::string QuizState::PageNumToStandardQuestionTypeMC(int page) const {
    auto& gc = static_cast<const GameController&>(*this);
    static const std::vector<TopicRef> none;
    const auto& topics = gc.regionsGenerator ? gc.regionsGenerator->questionTopics : none;
    const int n = static_cast<int>(topics.size());
    if (page >= 0 && page < n) return topics[static_cast<std::size_t>(page)]->topicName;
    if (page == n) return "Random";
    return {};
}

TopicRef QuizState::PageNumToParamaterType(int page) const {
    auto& gc = static_cast<const GameController&>(*this);
    const auto pages = Topics::MenuTwoTopics(HasBirdsAndFlowers(gc.regionsGenerator),
                                             HasShields(gc.regionsGenerator));
    if (page >= 0 && page < static_cast<int>(pages.size()))
        return pages[static_cast<std::size_t>(page)];
    return Topics::Blank();
}

int QuizState::ParamaterTypeToPageNum(const TopicRef& topic) const {
    auto& gc = static_cast<const GameController&>(*this);
    const auto pages = Topics::MenuTwoTopics(HasBirdsAndFlowers(gc.regionsGenerator),
                                             HasShields(gc.regionsGenerator));
    auto it = std::find(pages.begin(), pages.end(), topic);
    return it == pages.end() ? 0 : static_cast<int>(it - pages.begin());
}

void QuizState::SetQuizParametersMenuTwo(int q_Index, int a_Index) {
    auto& gc = static_cast<GameController&>(*this);
    currentQuestionTopic = PageNumToParamaterType(q_Index);
    currentAnswerTopic = PageNumToParamaterType(a_Index);
    if (gc.platform.prefs) {
        gc.platform.prefs->SetString("currentQuestionType", currentQuestionTopic->topicName);
        gc.platform.prefs->SetString("currentAnswerType", currentAnswerTopic->topicName);
    }
    GetSelectedAminoAcidsSettings();
}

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
    GetSelectedAminoAcidsSettings();
}

void QuizState::RestoreConfiguration() {
    auto& gc = static_cast<GameController&>(*this);
    if (!gc.platform.prefs) return;
    currentDifficulty = gc.platform.prefs->GetString("currentDifficulty", "Lvl1");
    currentQuestionTopic =
        Topics::StringToTopic(gc.platform.prefs->GetString("currentQuestionType", "mapImg"));
    currentAnswerTopic =
        Topics::StringToTopic(gc.platform.prefs->GetString("currentAnswerType", "name"));
}

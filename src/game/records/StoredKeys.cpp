// The stored keys: level limits, high scores, answer histories and selection flags, and
// the high-score value format. Keys are case-sensitive and use ":" as the separator.
#include "game/records/StoredKeys.h"
#include "game/content/Edition.h"
#include "game/records/RecordsState.h"

#include <charconv>

namespace records {
std::vector<std::string_view> SplitParts(std::string_view value) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t colon = value.find(':', start);
        if (colon == std::string_view::npos) {
            parts.push_back(value.substr(start));
            return parts;
        }
        parts.push_back(value.substr(start, colon - start));
        start = colon + 1;
    }
}

std::optional<int> ParseWholeNumber(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}
} // namespace records

std::string RecordsState::GetCurrentLevelLimitKey(const std::string& gameType,
                                                  const std::string& standardQuestionTopic) const {
    return "LevelLimit:Standard:" + gameType + ":" + standardQuestionTopic;
}

std::string RecordsState::GetPreviousHighScoreKey(const std::string& mode, int rank,
                                                  const std::string& level) const {
    if (mode == "Standard") {
        const bool locations = quiz.gameType == "Locations";
        std::string key = "Standard";
        if (locations) key.append(":L");
        key.push_back(':');
        // The find-on-the-map form has no ":" between "name" and the level.
        if (locations) {
            key.append("name");
        } else if (quiz.currentStandardQuestionTopicString != "Random") {
            key.append(quiz.currentStandardQuestionTopicString);
            key.push_back(':');
        }
        key.append(level.empty() ? quiz.currentDifficulty : level);
        key.push_back(':');
        key.append(std::to_string(rank));
        key.append(":HighScore");
        return key;
    }
    if (mode == "Custom") {
        std::string key = "Custom:" + quiz.currentQuestionTopic->topicName + ":" +
                          quiz.currentAnswerTopic->topicName + ":HighScore";
        if (quiz.currentRegionGroup > 0) {
            key.push_back(':');
            key.append(std::to_string(quiz.currentRegionGroup));
        }
        return key;
    }
    return {};
}

std::string RecordsState::GetPreviousAnsKey(const Region& region, const std::string& questionTopic,
                                            const std::string& answerTopic) {
    return questionTopic + ":" + answerTopic + ":" + region.Code() + ":Ans";
}

std::string RecordsState::GetPreviousAminoAcidActivityKey(const Region& region,
                                                          bool isFirstPage) const {
    std::string key = quiz.currentQuestionTopic->topicName + ":" +
                      quiz.currentAnswerTopic->topicName + ":" + region.Code() + ":SetActive";
    if (isFirstPage) key += ":1";
    return key;
}

std::string RecordsState::GetHighScoreString(const std::string& key) const {
    return prefs ? prefs->GetString(key, "-") : std::string("-");
}

HighScoreRecord RecordsState::ParseHighScoreString(const std::string& value) {
    const auto parts = records::SplitParts(value);
    if (parts.size() != 3) return {};
    const auto correct = records::ParseWholeNumber(parts[0]);
    const auto incorrect = records::ParseWholeNumber(parts[1]);
    const auto time = records::ParseWholeNumber(parts[2]);
    // A damaged value reads as no record rather than as a partial one.
    if (!correct || !incorrect || !time) return {};
    return {*correct, *incorrect, *time};
}

std::string RecordsState::HighScoreToString(const HighScoreRecord& record) {
    return std::to_string(record.correct) + ":" + std::to_string(record.incorrect) + ":" +
           std::to_string(record.time);
}

void RecordsState::IncrementCounter(const std::string& key) {
    if (!prefs) return;
    prefs->SetInt(key, prefs->GetInt(key, 0) + 1);
}

// The content the game plays with and the language it shows. The content start fills
// it; the quiz, the records and the menus read it (the menus also pick the language).
// The edition's vocabulary lookups are offered here in the language shown.
#pragma once

#include "game/content/Records.h"
#include "game/content/Topic.h"

#include <string>
#include <vector>

class Region;
class RegionsGenerator;

struct GameContent {
    RegionsGenerator* regionsGenerator = nullptr;
    std::vector<Region*> regions;       // in RegionNames row order
    std::vector<std::string> languages; // from the RegionNames header
    int languageIndex = 0;

    // Entry languageIndex of a list, or the empty text when the list is absent.
    std::string TextOf(const Texts& list) const;
    // The edition's vocabulary in the language shown (empty before the content start).
    std::string GetLocalizedQuestionType(const std::string& topicName,
                                         const RegionType& regionType) const;
    std::string GetProgressBarTitleString(const std::string& questionTopicName,
                                          const std::string& answerTopicName,
                                          const RegionType& regionType) const;
    std::string GetRegionalTopicString(const TopicRef& topic, const RegionType& regionType) const;
    std::string GetLocalizedRegionalString() const;
};

// The content the game plays with and the language it shows. The content start fills
// it; the quiz, the records and the menus read it (the menus also pick the language).
// The edition's vocabulary lookups are offered here in the language shown.
#pragma once

#include "game/content/Records.h"
#include "game/content/Topic.h"

#include <cstdint>
#include <string>
#include <vector>

class Region;
class RegionsGenerator;

// What play changes on a region; everything else about it is the edition's and stays.
struct RegionPlay {
    bool isToBeTested = false;        // selected for a Custom quiz on its group page
    bool isToBeTestedPageOne = false; // selected on the first page (when there are several)
    std::int32_t mostRecentQuestionNum = 0;
    float fractionCorrect = 0; // under the current topic pair
};

struct GameContent {
    RegionsGenerator* regionsGenerator = nullptr;
    std::vector<Region*> regions;       // in RegionNames row order
    std::vector<std::string> languages; // from the RegionNames header
    int languageIndex = 0;

    // The play state of a region of the edition, by its number; a region made elsewhere
    // (the quiz's decoy, number 0) shares one scratch entry.
    RegionPlay& Play(const Region& region);
    const RegionPlay& Play(const Region& region) const;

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

private:
    std::vector<RegionPlay> play_; // by region number - 1, grown on first use
    RegionPlay scratch_;
};

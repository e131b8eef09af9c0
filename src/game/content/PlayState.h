// What play changes while the edition stays as it was built: each region's selection
// flags, fraction correct and last question, and the language shown. The controller owns
// it and hands it by reference to the parts that write it (the quiz, the records, the
// menus); the map display only reads it.
#pragma once

#include "game/content/Edition.h"
#include "game/content/Records.h"

#include <cstdint>
#include <string>
#include <vector>

// What play changes on a region; everything else about it is the edition's and stays.
struct RegionPlay {
    bool isToBeTested = false;        // selected for a Custom quiz on its group page
    bool isToBeTestedPageOne = false; // selected on the first page (when there are several)
    std::int32_t mostRecentQuestionNum = 0;
    float fractionCorrect = 0; // under the current topic pair
};

class PlayState {
public:
    PlayState() = default;
    PlayState(const PlayState&) = delete;
    PlayState& operator=(const PlayState&) = delete;

    // The language shown: its index in the edition's languages.
    int languageIndex = 0;

    // The play state of a region of the edition, by its number; a region made elsewhere
    // (the quiz's decoy, number 0) shares one scratch entry.
    RegionPlay& Play(const Region& region);
    const RegionPlay& Play(const Region& region) const;

    // Entry languageIndex of a list, or the empty text when the list is absent.
    std::string TextOf(const Texts& list) const { return Edition::TextOf(list, languageIndex); }

private:
    std::vector<RegionPlay> play_; // by region number - 1, grown on first use
    RegionPlay scratch_;
};

// The content the game plays with and the language it shows. The content start fills
// it; the quiz, the records and the menus read it (the menus also pick the language).
#pragma once

#include <string>
#include <vector>

class Region;
class RegionsGenerator;

struct GameContent {
    RegionsGenerator* regionsGenerator = nullptr;
    std::vector<Region*> regions;       // in RegionNames row order
    std::vector<std::string> languages; // from the RegionNames header
    int languageIndex = 0;
};

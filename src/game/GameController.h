// The central controller: owns the interface state, the quiz configuration and run
// state, and the menu bookkeeping. Each subsystem keeps its share of the fields in its
// own state struct; the controller is all of them at once, so the game's code reads
// `gc.currentDifficulty` or `gc.currentMenu` as one object.
#pragma once

#include "engine/Services.h"
#include "game/content/RegionsGenerator.h"
#include "game/map/MapState.h"
#include "game/menus/MenuState.h"
#include "game/quiz/QuizState.h"

#include <string>
#include <vector>

class GameController : public QuizState, public MenuState {
public:
    explicit GameController(engine::Platform platform) : platform(std::move(platform)) {}
    GameController(const GameController&) = delete;
    GameController& operator=(const GameController&) = delete;

    engine::Platform platform;
    RegionsGenerator* regionsGenerator = nullptr;
    std::vector<Region*> regions;       // in RegionNames row order
    std::vector<std::string> languages; // from the RegionNames header
    int languageIndex = 0;
    MapState maps; // the map display (game/map)
};

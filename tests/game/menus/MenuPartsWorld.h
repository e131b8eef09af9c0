// The menus alone on the headless backend: the fixture edition, the play state, the
// quiz, the records, the map's state and the menus, started the way the controller
// starts them but with no quiz screen (a quiz start throws). For the tests of what the
// menus show by themselves; they link the menus and what is below them, nothing more.
#pragma once

#include "MenuScreen.h"
#include "game/content/PlayState.h"
#include "game/map/MapState.h"
#include "game/menus/MenuState.h"
#include "game/quiz/QuizState.h"
#include "game/records/RecordsState.h"

#include <string>

struct MenuPartsWorld : MenuScreen {
    explicit MenuPartsWorld(const std::string& edition = "states", float settleSeconds = 2.0f);
    ~MenuPartsWorld();

    engine::Platform platform;
    PlayState play;
    QuizState quiz;
    RecordsState records;
    MapState maps;
    MenuState menus;
};

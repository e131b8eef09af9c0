// A whole menu screen on the headless backend: the shipped screen design, a fixture
// edition, the controller with its start steps, and helpers to tap and wait. For the
// menu tests that start quizzes or read the controller's fields; what the menus show by
// themselves is tested on MenuPartsWorld.
#pragma once

#include "MenuScreen.h"
#include "game/GameController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct MenuWorld : MenuScreen {
    // Loads the screen design and the fixture edition `edition` (a folder under the
    // fixtures, or "europe", "canada", "usa" for a shipped edition), then runs the start steps and
    // `settleSeconds` of frames. `prefill` writes stored keys before the start steps run.
    explicit MenuWorld(const std::string& edition = "states", float settleSeconds = 2.0f,
                       std::function<void(engine::PreferenceStore&)> prefill = {},
                       engine::DeviceInfo device = {});
    ~MenuWorld();

    std::unique_ptr<GameController> gc;
    // Quiz runs started so far (the stored games-started counter).
    int GamesStarted() const { return gc->platform.prefs->GetInt("NumOfGamesStarted", 0); }
};

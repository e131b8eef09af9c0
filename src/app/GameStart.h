// Starting the whole game on a platform: the shipped screen design loaded under the
// canvas, the edition's content built, the controller made and its start steps run.
// Shared by the window run and the headless driver, so both start the same game.
#pragma once

#include "app/GameControllerHooks.h"
#include "engine/SceneFile.h"
#include "engine/Services.h"
#include "game/GameController.h"
#include "game/content/RegionsGenerator.h"

#include <functional>
#include <future>
#include <memory>
#include <string>

namespace app {

struct GamePaths {
    std::string assetsDir;    // holds screen/GameScreen.json and the symbol sheets
    std::string editionDir;   // the edition folder
    std::string stringsTable; // assets/strings/GameStrings.csv
    // Decodes one sound file (the window run's audio backend); without it the players
    // hold named, silent clips, which is all the recording audio of a headless run needs.
    std::function<std::shared_ptr<const engine::AudioClip>(const std::string& path,
                                                           const std::string& name)>
        loadClip;
};

// A started game. Its sequences run on the platform's runner; they are stopped when
// the game goes, before the controller they refer to.
struct Game {
    ~Game();
    engine::SequenceRunner* sequences = nullptr;
    engine::MapPictureLibrary pictures;
    engine::BehaviourRegistry behaviours;
    engine::Scene scene;
    std::unique_ptr<const Edition> content; // outlives the controller, which reads it
    std::unique_ptr<GameController> controller;
    std::unique_ptr<GameControllerHooks> hooks;
};

// Null with the reason in `error` (the edition's error line, or the screen design's
// problems one per line) when the game cannot start.
std::unique_ptr<Game> StartGame(const engine::Platform& platform, engine::Node& canvas,
                                const GamePaths& paths, std::string& error);

// The same in two steps, so that the window can open while the content builds.
// PrepareGame reads the edition, the symbol sheets and the screen design; it touches no
// platform service and no live tree, so it may run on a worker thread. FinishGame puts
// the screen under the canvas and starts the controller, on the interface thread.
struct PreparedGame {
    std::unique_ptr<Game> game; // null when `error` says why
    std::string error;
    // The edition's map template and menu-9 thumbnail, built once by the content check.
    std::unique_ptr<engine::Scene> mapTemplate, mapThumbnail;
};
PreparedGame PrepareGame(const GamePaths& paths);
// PrepareGame's two halves, for a platform that gives each a task of its own (the
// browser, which has no worker to run them on): the edition, then the symbol sheets and
// the screen design, which leaves `prepared` without a game when it fails.
PreparedGame PrepareContent(const GamePaths& paths);
void PrepareScreen(PreparedGame& prepared, const GamePaths& paths);
std::unique_ptr<Game> FinishGame(PreparedGame prepared, const engine::Platform& platform,
                                 engine::Node& canvas, const GamePaths& paths, std::string& error);

// The whole start on a worker thread, while the window and its GL context open:
// PrepareGame, then FinishGame onto `canvas`, then `then` (when set) with the canvas:
// the window makes the first frame's textures there. Until the future is ready the
// worker owns `canvas` and what `platform` points at (the preference store, the
// runner, the random source): the interface thread touches none of them, nor ticks the
// frame loop, before it has the result, and from then on the game is its own. A
// failure, an exception included, comes back as `error` with no game and the canvas as
// it was; `then` runs only after a start that succeeded.
struct StartedGame {
    std::unique_ptr<Game> game;
    std::string error;
};
std::future<StartedGame>
StartGameOnWorker(engine::Platform platform, engine::Node& canvas, GamePaths paths,
                  std::function<void(const engine::Node& canvas)> then = {});

} // namespace app

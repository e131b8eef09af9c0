// The game's start-up in the program: screen design, content, controller, start steps.
#include "app/GameStart.h"

#include "engine/InputLimits.h"
#include "engine/StartTrace.h"
#include "game/map/OutlineThickness.h"
#include "game/ui/InterfaceHelpers.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <filesystem>
#include <fstream>

namespace app {

namespace fs = std::filesystem;

namespace {

// The screen design's inline symbol sheets: every "<name>.symbols.json" beside it,
// {"picture": "<png file>", "columns": n, "rows": m}.
bool LoadSymbolSheets(const fs::path& dir, engine::MapPictureLibrary& library, std::string& error) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::string file = entry.path().filename().string();
        const std::string suffix = ".symbols.json";
        if (file.size() <= suffix.size() ||
            file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        std::string name = file.substr(0, file.size() - suffix.size());
        std::string text, reason;
        nlohmann::json json;
        int line = 0, column = 0;
        if (!engine::ReadInputFile(entry.path().string(), text, reason) ||
            !engine::ParseJsonLimited(text, json, line, column, reason)) {
            error = entry.path().string() + ": " + reason;
            return false;
        }
        if (!json.is_object() || !json.contains("picture") || !json["picture"].is_string()) {
            error = entry.path().string() + ": not a symbol sheet";
            return false;
        }
        std::string picture = json["picture"].get<std::string>();
        if (picture.empty() || fs::path(picture).has_parent_path()) {
            error = entry.path().string() + ": the picture must be a file beside the sheet";
            return false;
        }
        auto sheet = std::make_shared<engine::SymbolSheet>();
        sheet->name = name;
        sheet->columns = std::max(1, json.value("columns", 1));
        sheet->rows = std::max(1, json.value("rows", 1));
        std::string why;
        sheet->picture = engine::OpenPictureFile((dir / picture).string(), name, &why);
        if (!sheet->picture) {
            error = (dir / picture).string() + ": " + why;
            return false;
        }
        library.sheets[name] = sheet;
    }
    if (ec) {
        error = dir.string() + ": " + ec.message();
        return false;
    }
    return true;
}

} // namespace

Game::~Game() {
    // Running sequences refer to the controller and the screen; they go first.
    if (sequences) sequences->StopAll();
}

std::unique_ptr<Game> StartGame(const engine::Platform& platform, engine::Node& canvas,
                                const GamePaths& paths, std::string& error) {
    return FinishGame(PrepareGame(paths), platform, canvas, paths, error);
}

PreparedGame PrepareGame(const GamePaths& paths) {
    PreparedGame out = PrepareContent(paths);
    PrepareScreen(out, paths);
    return out;
}

PreparedGame PrepareContent(const GamePaths& paths) {
    PreparedGame out;
    auto game = std::make_unique<Game>();
    EditionSource source;
    source.editionDir = paths.editionDir;
    source.stringsTablePath = paths.stringsTable;
    source.registerBehaviours = [](engine::BehaviourRegistry& registry) {
        RegisterInterfaceBehaviours(registry);
        RegisterMapBehaviours(registry);
    };
    EditionLoadResult edition = LoadEdition(source);
    if (!edition.ok()) {
        out.error = edition.error ? edition.error->Line() : paths.editionDir + ": cannot be built";
        return out;
    }
    engine::TraceStart("content: edition built");
    game->content = std::move(edition.content);
    out.mapTemplate = std::move(edition.mapTemplate);
    out.mapThumbnail = std::move(edition.mapThumbnail);
    out.game = std::move(game);
    return out;
}

void PrepareScreen(PreparedGame& out, const GamePaths& paths) {
    if (!out.game) return;
    std::unique_ptr<Game> game = std::move(out.game);
    fs::path screenDir = fs::path(paths.assetsDir) / "screen";
    if (!LoadSymbolSheets(screenDir, game->pictures, out.error)) return;
    RegisterInterfaceBehaviours(game->behaviours);
    engine::SceneLoadResult loaded = engine::LoadSceneFile((screenDir / "GameScreen.json").string(),
                                                           {&game->pictures, &game->behaviours});
    if (!loaded.Ok() || !loaded.scene.root) {
        // One line: the first problem, and how many more there are.
        out.error = engine::FirstSceneError(loaded.errors);
        if (out.error.empty()) out.error = (screenDir / "GameScreen.json").string() + ": no root";
        return;
    }
    game->scene = std::move(loaded.scene);
    out.game = std::move(game);
}

std::unique_ptr<Game> FinishGame(PreparedGame prepared, const engine::Platform& platform,
                                 engine::Node& canvas, const GamePaths& paths, std::string& error) {
    if (!prepared.game) {
        error = prepared.error;
        return nullptr;
    }
    std::unique_ptr<Game> game = std::move(prepared.game);
    game->sequences = platform.sequences;
    engine::Node* screen = canvas.AddChild(std::move(game->scene.root));

    game->controller = std::make_unique<GameController>(platform, *game->content);
    GameController& gc = *game->controller;
    for (auto& [name, node] : game->scene.templates)
        gc.screenTemplates[name] = node.get();
    gc.designColors = game->scene.colors;
    gc.designLayouts = game->scene.layouts;
    if (paths.loadClip) {
        // The game's clips are assets/sounds/<name>.wav.
        std::string soundDir = (fs::path(paths.assetsDir) / "sounds").string();
        auto load = paths.loadClip;
        gc.loadClip = [soundDir, load](const std::string& name) {
            return load(soundDir + "/" + name + ".wav", name);
        };
    }
    gc.menus.assetsDir = paths.assetsDir;
    gc.menus.mapTemplateScene = std::move(prepared.mapTemplate);
    gc.menus.mapThumbnailScene = std::move(prepared.mapThumbnail);
    gc.Start(screen);
    game->hooks = std::make_unique<GameControllerHooks>(gc);
    return game;
}

namespace {

// The worker's part of StartGameOnWorker.
StartedGame StartOnWorker(const engine::Platform& platform, engine::Node& canvas,
                          const GamePaths& paths,
                          const std::function<void(const engine::Node& canvas)>& then) {
    StartedGame out;
    const int children = canvas.ChildCount();
    try {
        engine::TraceStart("content: begins");
        PreparedGame prepared = PrepareGame(paths);
        engine::TraceStart("content: ready");
        out.game = FinishGame(std::move(prepared), platform, canvas, paths, out.error);
        engine::TraceStart("game: started");
        if (out.game && then) then(canvas);
    } catch (const std::exception& e) {
        out.game.reset();
        out.error = std::string("the game could not start: ") + e.what();
    } catch (...) {
        out.game.reset();
        out.error = "the game could not start";
    }
    if (!out.game)
        while (canvas.ChildCount() > children)
            canvas.Child(children)->Detach(); // a half-built screen goes with its game
    return out;
}

} // namespace

std::future<StartedGame> StartGameOnWorker(engine::Platform platform, engine::Node& canvas,
                                           GamePaths paths,
                                           std::function<void(const engine::Node& canvas)> then) {
    return std::async(std::launch::async, StartOnWorker, std::move(platform), std::ref(canvas),
                      std::move(paths), std::move(then));
}

} // namespace app

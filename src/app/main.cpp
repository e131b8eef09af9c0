// The program's entry point: reads the command line and runs the chosen mode, either
// the game in a window, the edition check, or the headless driver on a script.
#include "app/CommandLine.h"
#include "app/GameStart.h"
#include "app/GlyphCheck.h"
#include "app/Session.h"
#include "app/driver/Driver.h"
#include "engine/StartTrace.h"
#include "game/content/EditionCheck.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include <filesystem>
#include <future>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if GEOQUIZ_HAVE_WINDOW
#include "app/DesktopWindow.h"
#include "app/WindowScript.h"
#endif
#if GEOQUIZ_HAVE_POSIX
#include "platform/posix/PosixDeviceInfo.h"
#include "platform/posix/XdgUrlOpener.h"
#endif

namespace {

app::SessionConfig MakeSessionConfig(const app::AppOptions& o, const std::string& edition,
                                     const app::ProductIdentity& identity) {
    app::SessionConfig c;
    c.productName = identity.productName;
    c.applicationIdentifier = identity.applicationIdentifier;
    c.prefsFile = o.prefs;
    c.seed = o.seed;
    if (!o.language.empty()) c.language = o.language;
    c.dt = o.dt;
    c.pictureDirs = {app::DataRoot() + "/assets", edition};
    c.fontDir = app::DataRoot() + "/assets/fonts";
    return c;
}

app::GamePaths GamePathsFor(const std::string& edition) {
    return {app::DataRoot() + "/assets", edition, app::StringsTablePath()};
}

int RunHeadless(const app::AppOptions& o, const std::string& edition,
                const app::ProductIdentity& identity) {
    app::Session session(MakeSessionConfig(o, edition, identity));
    std::unique_ptr<app::Game> game; // declared after the session: it goes first
    std::string error;
    if (o.scene.empty()) {
        game = app::StartGame(session.Headless().Services(), *session.Root(), GamePathsFor(edition),
                              error);
        if (!game) {
            std::cerr << "geoquiz: " << error << "\n";
            return 2;
        }
    } else if (!session.LoadScene(o.scene, error)) {
        std::cerr << "geoquiz: " << error << "\n";
        return 2;
    }
    std::ifstream file;
    std::istream* script = &std::cin;
    if (o.script != "-") {
        // A folder opens as a stream that reads nothing; it is no script.
        std::error_code ec;
        if (std::filesystem::is_directory(o.script, ec)) {
            std::cerr << "geoquiz: cannot read the script \"" << o.script << "\": it is a folder\n";
            return 2;
        }
        file.open(o.script, std::ios::binary);
        if (!file) {
            std::cerr << "geoquiz: cannot read the script \"" << o.script << "\"\n";
            return 2;
        }
        script = &file;
    }
    driver::Driver d(session, game ? game->hooks.get() : nullptr, std::cout, {o.dt});
    int status = d.RunScript(*script, std::cerr);
    std::cout.flush();
    return status;
}

#if GEOQUIZ_HAVE_WINDOW
// Where the window run keeps its preferences and usage events: one folder per edition
// under $XDG_DATA_HOME/geoquiz (or ~/.local/share/geoquiz); empty when neither is set.
// `made` tells whether the folder exists now.
std::string UserDataDir(const std::string& edition, bool& made) {
    made = false;
    namespace fs = std::filesystem;
    fs::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = fs::path(home) / ".local" / "share";
    else
        return {};
    std::string name = fs::path(edition).lexically_normal().filename().string();
    if (name.empty()) name = fs::path(edition).lexically_normal().parent_path().filename().string();
    fs::path dir = base / "geoquiz" / (name.empty() ? "edition" : name);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        // The store still gets its place: it tells the player their records cannot be
        // saved, and tries again at every save.
        std::cerr << "geoquiz: cannot create " << dir.string() << ": " << ec.message() << "\n";
        return dir.string();
    }
    made = true;
    return dir.string();
}
#endif

int RunPlay(const app::AppOptions& o, const std::string& edition,
            const app::ProductIdentity& identity) {
#if GEOQUIZ_HAVE_WINDOW
    const char* driverEnv = std::getenv("SDL_VIDEODRIVER");
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!(driverEnv && *driverEnv) && !(x11 && *x11) && !(wayland && *wayland)) {
        std::cerr << "geoquiz: no display to open a window on (DISPLAY and WAYLAND_DISPLAY "
                     "are unset); run geoquiz --headless --script FILE instead\n";
        return 1;
    }
    app::SessionConfig config = MakeSessionConfig(o, edition, identity);
    bool dataDirMade = false;
    std::string dataDir = UserDataDir(edition, dataDirMade);
    const bool prefsNotKept = config.prefsFile.empty() && dataDir.empty();
    if (prefsNotKept)
        std::cerr << "geoquiz: neither XDG_DATA_HOME nor HOME is set; records are not kept\n";
    if (config.prefsFile.empty() && !dataDir.empty())
        config.prefsFile = dataDir + "/preferences.json";
    if (dataDirMade) config.usageEventsFile = dataDir + "/usage-events.jsonl";
#if GEOQUIZ_HAVE_POSIX
    if (o.language.empty()) {
        config.languages = platform::SystemLanguagesFromEnvironment();
        if (!config.languages.empty()) config.language = config.languages.front();
    }
#endif
    // The desktop platform: the engine runtime, the desktop's services, the window.
    sdlplat::SdlPlatformOptions options;
    options.prefsFile = config.prefsFile;
    options.prefsNotKept = prefsNotKept;
    options.usageEventsFile = config.usageEventsFile;
    options.seed = config.seed;
    sdlplat::SdlPlatform desktop(options);
    desktop.device.productName = config.productName;
    desktop.device.applicationIdentifier = config.applicationIdentifier;
    desktop.device.systemLanguage = config.language;
    desktop.device.systemLanguages = config.languages;
#if GEOQUIZ_HAVE_POSIX
    platform::XdgUrlOpener urls;
    desktop.urls = &urls;
    desktop.device.systemMemoryMB = platform::SystemMemoryMB();
#endif
    engine::Platform services = desktop.Services();

    app::GamePaths paths = GamePathsFor(edition);
    paths.loadClip = [](const std::string& path, const std::string& name) {
        std::string why;
        std::shared_ptr<const engine::AudioClip> clip = sdlplat::LoadWavClip(path, name, &why);
        if (!clip) std::cerr << "geoquiz: " << why << "\n";
        return clip;
    };
    // The whole start (content, screen design, controller, the first screen's pictures)
    // runs on a worker while the window and its GL context open; this thread takes the
    // started game once they are up. The worker starts after SDL's video system, which
    // starts more slowly beside a second thread.
    std::future<app::StartedGame> started;
    // The first frame's textures, made by the worker for the window's expected size; read
    // here only once the worker is done.
    std::vector<render::PreparedTexture> firstTextures;
    auto startGame = [&](int pixelWidth, int pixelHeight) {
        const render::View view = render::FitDesign(pixelWidth, pixelHeight);
        started = app::StartGameOnWorker(
            services, desktop.Root(), paths, [&firstTextures, view](const engine::Node& canvas) {
                firstTextures = render::PrepareTextures(canvas, view, 8u << 20);
                engine::TraceStart("game: first textures made");
            });
    };
    std::unique_ptr<app::Game> game;
    std::string error;
    sdlplat::WindowOptions w;
    w.title = config.productName;
    w.onVideoReady = startGame;
    w.onOpen = [&](sdlplat::WindowOptions& opened) {
        if (!started.valid()) startGame(1, 1);
        engine::TraceStart("game: waits for the worker");
        app::StartedGame s = started.get();
        engine::TraceStart("game: taken from the worker");
        game = std::move(s.game);
        if (!game) {
            error = s.error;
            return false;
        }
        sdlplat::WindowOptions forGame =
            app::DesktopWindowOptions(*game, desktop.Runtime().GetInput(), config.prefsFile);
        opened.onKey = forGame.onKey;
        opened.clearColor = forGame.clearColor;
        opened.preparedTextures = std::move(firstTextures);
        return true;
    };
    {
        // The window's own settings do not depend on the game.
        sdlplat::WindowOptions base = app::DesktopWindowBase(config.prefsFile);
        w.fontDir = base.fontDir;
        w.iconFile = base.iconFile;
        w.geometryFile = base.geometryFile;
    }
#if defined(__GLIBC__)
    // The worker's build and the first frame are done: the memory they freed (the parsed
    // documents, the worker's own malloc arena) goes back to the system instead of
    // staying counted against the game. About 2 ms.
    w.afterFirstFrame = [] { malloc_trim(0); };
#endif
    // bench/window reads when the first frame is up and how many frames were drawn.
    if (const char* report = std::getenv("GEOQUIZ_REPORT_FRAMES"); report && *report == '1')
        w.reportFrames = true;
    // bench/window/hitches.py drives the window through menu changes with a script of
    // taps and keys and reads the time of every frame.
    app::WindowScript script;
    if (const char* file = std::getenv("GEOQUIZ_WINDOW_SCRIPT"); file && *file) {
        std::ifstream in(file);
        std::string why = "cannot read it";
        if (!in || !script.Read(in, why)) {
            std::cerr << "geoquiz: the window script " << file << ": " << why << "\n";
            return 2;
        }
        w.reportFrameTimes = true;
        // hitches.py --textures: which pictures each frame's texture time went to.
        if (const char* trace = std::getenv("GEOQUIZ_TRACE_TEXTURES"); trace && *trace == '1')
            w.reportTextures = true;
        engine::Input& input = desktop.Runtime().GetInput();
        w.beforeFrame = [&](float dt, double nowMs) {
            if (!game) return true;
            return script.Step(dt, nowMs, desktop.Root(), input,
                               [&](engine::Key k) { game->controller->menus.PressKey(k); });
        };
    }
    int status = desktop.Run(w);
    if (started.valid()) started.wait(); // the window failed before the game was needed
    if (status == 2) {
        std::cerr << "geoquiz: " << error << "\n";
        // Started from a menu there is no terminal to read that line in.
        app::ShowStartFailure(config.productName, error);
        return 2;
    }
    if (status != 0) std::cerr << "geoquiz: the window could not be opened\n";
    return status;
#else
    (void)o;
    (void)edition;
    (void)identity;
    std::cerr << "geoquiz: this build has no window; use geoquiz --headless --script FILE\n";
    return 1;
#endif
}

} // namespace

int main(int argc, char** argv) {
    engine::TraceStart("main"); // what came before: loading the libraries, static set-up
    std::vector<std::string> args(argv + 1, argv + argc);
    app::CommandLine cl = app::ParseCommandLine(args);
    if (!cl.error.empty()) {
        std::cerr << "geoquiz: " << cl.error << "\n";
        return 2;
    }
    const app::AppOptions& o = cl.options;
    std::string edition = app::EditionDirFor(o.edition, app::DataRoot());
    app::ProductIdentity identity;
    if (o.mode == app::Mode::Headless || o.mode == app::Mode::Play) {
        std::string error;
        if (!app::LoadProductIdentity(app::ProductIdentityPath(), identity, error)) {
            std::cerr << "geoquiz: " << error << "\n";
            return 2;
        }
    }
    if (!o.prefs.empty() && (o.mode == app::Mode::Headless || o.mode == app::Mode::Play)) {
        std::string why = app::CheckPrefsFile(o.prefs);
        if (!why.empty()) {
            std::cerr << "geoquiz: " << why << "\n";
            return 2;
        }
    }
    switch (o.mode) {
    case app::Mode::Help:
        std::cout << app::UsageText();
        return 0;
    case app::Mode::Version:
        std::cout << app::VersionText();
        return 0;
    case app::Mode::Check: {
        // A buildable edition must also be drawable: no character without a glyph.
        std::ostringstream result;
        const int status = CheckEdition(edition, app::StringsTablePath(), result);
        if (status == 0) {
            const std::string missing = app::FindMissingGlyph(edition, app::StringsTablePath(),
                                                              app::DataRoot() + "/assets/fonts");
            if (!missing.empty()) {
                std::cout << missing << "\n";
                return 2;
            }
        }
        std::cout << result.str();
        return status;
    }
    case app::Mode::Headless:
        return RunHeadless(o, edition, identity);
    case app::Mode::Play:
        return RunPlay(o, edition, identity);
    }
    return 2;
}

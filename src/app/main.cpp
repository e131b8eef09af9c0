// The program's entry point: reads the command line and runs the chosen mode, either
// the game in a window, the edition check, or the headless driver on a script.
#include "app/CommandLine.h"
#include "app/GameStart.h"
#include "app/Session.h"
#include "app/driver/Driver.h"
#include "game/content/EditionCheck.h"

#include <cstdlib>
#include <fstream>
#include <iostream>

#if GEOQUIZ_HAVE_WINDOW
#include "platform/sdl/SdlPlatform.h"
#endif

namespace {

// The scene shown until the game can start by itself.
std::string BuiltinScenePath() {
    return app::DataRoot() + "/tests/fixtures/scenes/driver_scene.json";
}

app::SessionConfig MakeSessionConfig(const app::AppOptions& o, const std::string& edition) {
    app::SessionConfig c;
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

int RunHeadless(const app::AppOptions& o, const std::string& edition) {
    app::Session session(MakeSessionConfig(o, edition));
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
        file.open(o.script);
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

int RunPlay(const app::AppOptions& o, const std::string& edition) {
#if GEOQUIZ_HAVE_WINDOW
    const char* driverEnv = std::getenv("SDL_VIDEODRIVER");
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!(driverEnv && *driverEnv) && !(x11 && *x11) && !(wayland && *wayland)) {
        std::cerr << "geoquiz: no display to open a window on (DISPLAY and WAYLAND_DISPLAY "
                     "are unset); run geoquiz --headless --script FILE instead\n";
        return 1;
    }
    app::Session session(MakeSessionConfig(o, edition));
    std::cerr << "geoquiz: the game cannot start yet; showing the built-in driver scene\n";
    std::string error;
    if (!session.LoadScene(BuiltinScenePath(), error)) {
        std::cerr << "geoquiz: " << error << "\n";
        return 2;
    }
    sdlplat::WindowOptions w;
    w.fontDir = app::DataRoot() + "/assets/fonts";
    w.input = &session.GetInput();
    int status = sdlplat::RunWindow(
        w, [&session](float dt) { session.RunFrame(dt); }, session.Root());
    if (status != 0) std::cerr << "geoquiz: the window could not be opened\n";
    return status;
#else
    (void)edition;
    app::AppOptions headless = o;
    std::cerr << "geoquiz: this build has no window; running the built-in driver scene "
                 "headless for one second\n";
    app::Session session(MakeSessionConfig(headless, edition));
    std::string error;
    if (!session.LoadScene(BuiltinScenePath(), error)) {
        std::cerr << "geoquiz: " << error << "\n";
        return 2;
    }
    for (int i = 0; i < 60; ++i)
        session.RunFrame(1.0f / 60.0f);
    return 0;
#endif
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::CommandLine cl = app::ParseCommandLine(args);
    if (!cl.error.empty()) {
        std::cerr << "geoquiz: " << cl.error << "\n";
        return 2;
    }
    const app::AppOptions& o = cl.options;
    std::string edition = o.edition.empty() ? app::DefaultEditionDir() : o.edition;
    switch (o.mode) {
    case app::Mode::Help:
        std::cout << app::UsageText();
        return 0;
    case app::Mode::Check:
        return CheckEdition(edition, app::StringsTablePath(), std::cout);
    case app::Mode::Headless:
        return RunHeadless(o, edition);
    case app::Mode::Play:
        return RunPlay(o, edition);
    }
    return 2;
}

// The browser's entry point: the game on the page's canvas with the browser's
// services, and the headless driver's commands for the page (window.geoquiz.run).
// The page (web/geoquiz-page.js) has already opened the store and written the screen
// design, fonts and edition into the program's file system under /data.
#include "app/CommandLine.h"
#include "app/GameStart.h"
#include "app/Session.h"
#include "app/driver/Driver.h"
#include "engine/InputLimits.h"
#include "engine/Keys.h"
#include "platform/web/WebPlatform.h"

#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <sstream>

namespace {

const char* const kDataRoot = "/data";

struct WebRun {
    std::unique_ptr<app::Session> session;
    webplat::WebAudioDevice audio;
    webplat::NewTabUrlOpener urls;
    engine::Platform services;
    app::GamePaths paths;
    app::PreparedGame prepared; // between the start's steps
    std::unique_ptr<app::Game> game;
    std::ostringstream answers;
    std::unique_ptr<driver::Driver> driver;
};

WebRun* gRun = nullptr;

std::string EditionName() {
    const char* e = std::getenv("GEOQUIZ_EDITION"); // set by the page from its address
    return e && *e ? e : "europe";
}

} // namespace

// One driver command, as in a script line; answers the lines it printed, or
// "error: <reason>". The caller frees the text.
extern "C" EMSCRIPTEN_KEEPALIVE char* geoquiz_run(const char* line) {
    std::string out;
    if (!gRun || !gRun->driver) {
        out = "error: the game has not started";
    } else {
        gRun->answers.str({});
        engine::FrameLoop& loop = gRun->session->Headless().Loop();
        const auto ran = loop.FrameCount();
        driver::Outcome o = gRun->driver->RunLine(line ? line : "");
        // Frames the command ran were counted as drawn but never reached the canvas.
        if (loop.FrameCount() != ran) loop.RequestRedraw();
        // Whatever it changed is drawn at the next frame, even at rest.
        if (loop.FrameCount() != ran || std::strncmp(line ? line : "", "print", 5) != 0)
            webplat::WakeFrames();
        out = gRun->answers.str();
        if (o.kind == driver::Outcome::Kind::Error) out += "error: " + o.reason + "\n";
    }
    char* copy = static_cast<char*>(std::malloc(out.size() + 1));
    std::memcpy(copy, out.c_str(), out.size() + 1);
    return copy;
}

// The page calls this when it is hidden or unloaded: every change reaches the store.
extern "C" EMSCRIPTEN_KEEPALIVE void geoquiz_flush() {
    if (gRun && gRun->session) gRun->session->Prefs()->Flush();
    webplat::FlushIndexedDbWrites();
}

// Fingers on the screen now, as the engine's input sees them (the browser tests check
// that every finger of a pinch arrives).
extern "C" EMSCRIPTEN_KEEPALIVE int geoquiz_touch_count() {
    return gRun && gRun->session ? gRun->session->GetInput().TouchCount() : 0;
}

// The browser's back (a phone's back button or gesture reaches the page through its
// history, not as a key): the game's back button, as Escape presses it. 0 when nothing
// shown stands for back (the main menu), so the page lets the browser leave.
extern "C" EMSCRIPTEN_KEEPALIVE int geoquiz_back() {
    if (!gRun || !gRun->game) return 0;
    return gRun->game->controller->menus.PressKey(engine::Key::Escape) ? 1 : 0;
}

// How many times the program has read the file at `path` whole (the map template and
// the screen design are read and parsed once at start-up).
extern "C" EMSCRIPTEN_KEEPALIVE int geoquiz_file_reads(const char* path) {
    return path ? engine::InputFileReads(path) : 0;
}

// Where a tap on the first shown node called `name` lands, as "x y" in the page's CSS
// pixels (the point the headless driver's tap would use); empty when none is shown.
extern "C" EMSCRIPTEN_KEEPALIVE char* geoquiz_where(const char* name) {
    std::string out;
    engine::Node* node =
        gRun && gRun->session ? driver::FindShown(gRun->session->Root(), name) : nullptr;
    double x = 0, y = 0;
    if (node && webplat::WorldToPage(driver::TapPoint(*node), x, y))
        out = std::to_string(x) + " " + std::to_string(y);
    char* copy = static_cast<char*>(std::malloc(out.size() + 1));
    std::memcpy(copy, out.c_str(), out.size() + 1);
    return copy;
}

namespace {

// The page shows why the game could not start (a phone has no console to read).
void FailStart(const std::string& error) {
    if (!error.empty()) std::cerr << "geoquiz: " << error << "\n"; // else said already
    EM_ASM({
        if (Module.geoquizPage.onFailure) Module.geoquizPage.onFailure();
    });
}

// The start after main, in steps of a task each: between them the page keeps answering
// (its loading line, a tap, the browser's own work) instead of waiting for the whole
// start at once. Each step schedules the next; a failure, an exception included, ends
// the start with its reason on the page.
using Step = bool (*)(WebRun& run, std::string& error);

void RunStep(void* arg);

void Next(Step step) {
    emscripten_async_call(RunStep, reinterpret_cast<void*>(step), 0);
}

WebRun* gStarting = nullptr; // the run being started, until gRun takes it

// A mark on the page's timeline at the end of a step ("geoquiz-" + what).
EM_JS(void, Mark, (const char* what), { performance.mark("geoquiz-" + UTF8ToString(what)); });

void RunStep(void* arg) {
    auto step = reinterpret_cast<Step>(arg);
    std::string error;
    bool ok = false;
    try {
        ok = step(*gStarting, error);
    } catch (const std::exception& e) {
        error = std::string("the game could not start: ") + e.what();
    } catch (...) {
        error = "the game could not start";
    }
    if (!ok) FailStart(error);
}

bool StartCanvas(WebRun& run, std::string&) {
    webplat::BrowserOptions options;
    options.fontDir = run.paths.assetsDir + "/fonts";
    options.input = &run.session->GetInput();
    options.onHidden = [] { geoquiz_flush(); };
    options.frames = &run.session->Headless().Loop();
    GameController& gc = *run.game->controller;
    options.onKey = [&gc](engine::Key key) { return gc.menus.PressKey(key); };
    // The bars beside the design on a wide screen are the design's own sky.
    options.clearColor = gc.menus.DesignColor("backgroundColor");
    app::Session* session = run.session.get();
    // The loop's frames start here; StartBrowserLoop said why on failure.
    return webplat::StartBrowserLoop(
        options, [session](float dt) { session->RunFrame(dt); }, session->Root());
}

bool StartController(WebRun& run, std::string& error) {
    run.game = app::FinishGame(std::move(run.prepared), run.services, *run.session->Root(),
                               run.paths, error);
    if (!run.game) return false;
    run.driver = std::make_unique<driver::Driver>(*run.session, run.game->hooks.get(), run.answers);
    gRun = &run;
    Mark("game-started");
    Next(StartCanvas);
    return true;
}

bool BuildScreen(WebRun& run, std::string& error) {
    app::PrepareScreen(run.prepared, run.paths);
    if (!run.prepared.game) {
        error = run.prepared.error;
        return false;
    }
    Mark("screen-built");
    Next(StartController);
    return true;
}

bool BuildContent(WebRun& run, std::string& error) {
    run.prepared = app::PrepareContent(run.paths);
    if (!run.prepared.game) {
        error = run.prepared.error;
        return false;
    }
    Mark("content-built");
    Next(BuildScreen);
    return true;
}

} // namespace

int main() {
    auto* run = new WebRun; // lives as long as the page
    const std::string edition = EditionName();
    const std::string editionDir = std::string(kDataRoot) + "/editions/" + edition;

    app::SessionConfig config;
    app::ProductIdentity identity;
    std::string error;
    if (!app::LoadProductIdentity(std::string(kDataRoot) + "/assets/product.json", identity,
                                  error)) {
        FailStart(error);
        return 2;
    }
    config.productName = identity.productName;
    config.applicationIdentifier = identity.applicationIdentifier;
    // One store record per edition, as the desktop keeps one file per edition.
    config.prefsFile = "geoquiz/" + edition + "/preferences.json";
    config.prefsFileOps = webplat::IndexedDbFileOps();
    engine::DeviceInfo device = webplat::BrowserDeviceInfo({});
    config.language = device.systemLanguage;
    config.languages = device.systemLanguages;
    config.pictureDirs = {std::string(kDataRoot) + "/assets", editionDir};
    config.fontDir = std::string(kDataRoot) + "/assets/fonts";
    config.liveTextures = [] { return webplat::LiveTextures(); };
    run->session = std::make_unique<app::Session>(config);
    webplat::FetchPicturesOnFirstUse();

    run->services = run->session->Headless().Services();
    engine::Platform& services = run->services;
    services.audio = &run->audio;
    services.urls = &run->urls;
    services.device.systemMemoryMB = device.systemMemoryMB;
    services.device.screenWidth = device.screenWidth;
    services.device.screenHeight = device.screenHeight;

    run->paths = {std::string(kDataRoot) + "/assets",
                  editionDir,
                  std::string(kDataRoot) + "/assets/strings/GameStrings.csv",
                  {}};
    // The page decodes and plays the clips by name; the program only names them.
    run->paths.loadClip = [](const std::string&, const std::string& name) {
        auto clip = std::make_shared<engine::AudioClip>();
        clip->name = name;
        return std::shared_ptr<const engine::AudioClip>(clip);
    };
    gStarting = run;
    Next(BuildContent);
    return 0;
}

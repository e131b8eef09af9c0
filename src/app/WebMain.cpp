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
#include <iostream>
#include <memory>
#include <sstream>

namespace {

const char* const kDataRoot = "/data";

struct WebRun {
    std::unique_ptr<app::Session> session;
    webplat::WebAudioDevice audio;
    webplat::NewTabUrlOpener urls;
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

int main() {
    auto* run = new WebRun; // lives as long as the page
    const std::string edition = EditionName();
    const std::string editionDir = std::string(kDataRoot) + "/editions/" + edition;

    app::SessionConfig config;
    app::ProductIdentity identity;
    std::string error;
    if (!app::LoadProductIdentity(std::string(kDataRoot) + "/assets/product.json", identity,
                                  error)) {
        std::cerr << "geoquiz: " << error << "\n";
        EM_ASM({
            if (Module.geoquizPage.onFailure) Module.geoquizPage.onFailure();
        });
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

    engine::Platform services = run->session->Headless().Services();
    services.audio = &run->audio;
    services.urls = &run->urls;
    services.device.systemMemoryMB = device.systemMemoryMB;
    services.device.screenWidth = device.screenWidth;
    services.device.screenHeight = device.screenHeight;

    app::GamePaths paths{std::string(kDataRoot) + "/assets",
                         editionDir,
                         std::string(kDataRoot) + "/assets/strings/GameStrings.csv",
                         {}};
    // The page decodes and plays the clips by name; the program only names them.
    paths.loadClip = [](const std::string&, const std::string& name) {
        auto clip = std::make_shared<engine::AudioClip>();
        clip->name = name;
        return std::shared_ptr<const engine::AudioClip>(clip);
    };
    run->game = app::StartGame(services, *run->session->Root(), paths, error);
    if (!run->game) {
        std::cerr << "geoquiz: " << error << "\n";
        EM_ASM({
            if (Module.geoquizPage.onFailure) Module.geoquizPage.onFailure();
        });
        return 2;
    }
    run->driver =
        std::make_unique<driver::Driver>(*run->session, run->game->hooks.get(), run->answers);
    gRun = run;

    webplat::BrowserOptions options;
    options.fontDir = config.fontDir;
    options.input = &run->session->GetInput();
    options.onHidden = [] { geoquiz_flush(); };
    options.frames = &run->session->Headless().Loop();
    GameController& gc = *run->game->controller;
    options.onKey = [&gc](engine::Key key) { return gc.menus.PressKey(key); };
    // The bars beside the design on a wide screen are the design's own sky.
    options.clearColor = gc.menus.DesignColor("backgroundColor");
    app::Session* session = run->session.get();
    if (!webplat::StartBrowserLoop(
            options, [session](float dt) { session->RunFrame(dt); }, session->Root())) {
        EM_ASM({
            if (Module.geoquizPage.onFailure) Module.geoquizPage.onFailure();
        });
        return 1;
    }
    return 0;
}

// The shipped game in a real SDL window on the offscreen video driver: keys and the
// wheel pushed as SDL events walk the menus, F11 and Escape switch fullscreen, the bars
// beside the design show its sky, and the window's place is kept for the next run.
#include "app/DesktopWindow.h"
#include "app/GameControllerHooks.h"
#include "app/Session.h"
#include "app/driver/Driver.h"
#include "engine/Picture.h"
#include "engine/Preferences.h"
#include "engine/Scroll.h"
#include "game/map/MapInstance.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <thread>

namespace {

namespace fs = std::filesystem;

void PushKey(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

void PushWheel(int x, int y, float notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = static_cast<Sint32>(notches);
    e.wheel.preciseY = notches;
    e.wheel.mouseX = x;
    e.wheel.mouseY = y;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
}

bool Fullscreen() {
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    return w && (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) != 0;
}

// The shipped game under a window, with a script of what happens at which frame; the
// game runs 1/10 s per frame so the menus' animations settle within a few frames.
struct WindowRun {
    fs::path dir;
    app::SessionConfig config;
    std::unique_ptr<app::Session> session;
    std::unique_ptr<app::Game> game;
    sdlplat::WindowOptions options;

    explicit WindowRun(const std::string& name) {
        // Several builds may run these tests at once: each process has its own folder.
        dir = fs::path(testing::TempDir()) / (name + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        config.prefsFile = (dir / "preferences.json").string();
        session = std::make_unique<app::Session>(config);
        app::GamePaths paths{GEOQUIZ_ROOT "/assets", GEOQUIZ_ROOT "/editions/europe",
                             GEOQUIZ_ROOT "/assets/strings/GameStrings.csv"};
        std::string error;
        game = app::StartGame(session->Headless().Services(), *session->Root(), paths, error);
        EXPECT_TRUE(game) << error;
        if (!game) return;
        options = app::DesktopWindowOptions(*game, session->GetInput(), config.prefsFile);
        options.width = 480; // wider than the design: bars on both sides
        options.height = 240;
        options.vsync = false;
        options.screenshotOnExit = (dir / "last.png").string();
    }
    ~WindowRun() {
        game.reset();
        session.reset();
        fs::remove_all(dir);
    }
    GameController& Gc() { return *game->controller; }

    int Run(std::map<int, std::function<void()>> script) {
        int frame = 0;
        options.maxFrames = script.rbegin()->first + 1;
        return sdlplat::RunWindow(
            options,
            [&](float) {
                session->RunFrame(0.1f);
                if (auto it = script.find(frame++); it != script.end()) it->second();
            },
            session->Root());
    }

    // The window pixel of a world point while the window is 480 x 240.
    static SDL_Point PixelOf(engine::Vec2 world) {
        const float scale = 240.0f / 1920.0f;
        return {static_cast<int>(240 + world.x * scale), static_cast<int>(120 - world.y * scale)};
    }
};

TEST(DesktopWindow, KeysAndTheWheelWalkTheMenus) {
    WindowRun run("desktop_window_keys");
    ASSERT_TRUE(run.game);
    GameController& gc = run.Gc();
    float listTop = 0;
    auto listY = [&] { return gc.menus.KeyScrollList()->content->localPosition.y; };
    int rc = run.Run({
        // The continue button fades in after the opening; a key before it does nothing.
        {1, [] { PushKey(SDLK_RETURN); }},
        {15, [&] { EXPECT_EQ(gc.currentMenu, 9) << "Enter before the button is there"; }},
        {20, [] { PushKey(SDLK_RETURN); }},
        {40, [&] { EXPECT_EQ(gc.currentMenu, 7) << "Enter: standard find-on-the-map"; }},
        {41, [] { PushKey(SDLK_ESCAPE); }},
        {60, [&] { EXPECT_EQ(gc.currentMenu, 9) << "Escape: back"; }},
        {61, [] { PushKey(SDLK_RIGHT); }},
        {70, [&] { EXPECT_EQ(gc.menus.PagerPage(Pager::m9_GameMode), 1) << "Right: custom"; }},
        {71, [] { PushKey(SDLK_KP_ENTER); }},
        {90,
         [&] {
             ASSERT_EQ(gc.currentMenu, 3) << "Enter: the region list";
             ASSERT_TRUE(gc.menus.KeyScrollList());
             listTop = listY();
             PushKey(SDLK_PAGEDOWN);
         }},
        {93,
         [&] {
             EXPECT_GT(listY(), listTop) << "Page Down";
             listTop = listY();
             SDL_Point p = WindowRun::PixelOf(gc.menus.KeyScrollList()->node->WorldCenter());
             PushWheel(p.x, p.y, 1); // the wheel over the list, towards its top
         }},
        {95,
         [&] {
             EXPECT_LT(listY(), listTop) << "the wheel turned up over the list moves it back";
             PushKey(SDLK_BACKSPACE);
         }},
        {115, [&] { EXPECT_EQ(gc.currentMenu, 9) << "Backspace: back"; }},
    });
    ASSERT_EQ(rc, 0);

    // The bars beside the design are the design's background colour, not black.
    std::string error;
    auto shot = engine::LoadPictureFile(run.options.screenshotOnExit, "shot", &error);
    ASSERT_TRUE(shot) << error;
    ASSERT_EQ(shot->width, 480);
    engine::Color sky = gc.menus.DesignColor("backgroundColor");
    for (int x : {2, shot->width - 3}) {
        const std::uint8_t* px = &shot->rgba[(static_cast<size_t>(shot->height / 2) * shot->width +
                                              static_cast<size_t>(x)) *
                                             4];
        EXPECT_NEAR(px[0], sky.r * 255, 2) << "x " << x;
        EXPECT_NEAR(px[1], sky.g * 255, 2) << "x " << x;
        EXPECT_NEAR(px[2], sky.b * 255, 2) << "x " << x;
    }
    // The window's place is kept beside the preferences, in a file of its own.
    auto kept = sdlplat::ReadSavedWindow((run.dir / "window.json").string(), &error);
    ASSERT_TRUE(kept) << error;
    EXPECT_EQ(kept->rect.w, 480);
    EXPECT_EQ(kept->rect.h, 240);
    EXPECT_FALSE(kept->fullscreen);
}

// F11 and Alt+Enter switch fullscreen; Escape leaves it before it means back.
TEST(DesktopWindow, FullscreenKeys) {
    WindowRun run("desktop_window_fullscreen");
    ASSERT_TRUE(run.game);
    GameController& gc = run.Gc();
    int rc = run.Run({
        {20, [] { PushKey(SDLK_RETURN); }},
        {40,
         [&] {
             ASSERT_EQ(gc.currentMenu, 7);
             PushKey(SDLK_F11);
         }},
        {43,
         [&] {
             EXPECT_TRUE(Fullscreen()) << "F11";
             PushKey(SDLK_ESCAPE);
         }},
        {60,
         [&] {
             EXPECT_FALSE(Fullscreen()) << "Escape leaves fullscreen";
             EXPECT_EQ(gc.currentMenu, 7) << "and means nothing else";
             PushKey(SDLK_RETURN, KMOD_LALT);
         }},
        {63,
         [&] {
             EXPECT_TRUE(Fullscreen()) << "Alt+Enter";
             EXPECT_EQ(gc.currentMenu, 7) << "Alt+Enter is not Enter";
         }},
    });
    ASSERT_EQ(rc, 0);
    // Closed in fullscreen: that is kept, with the window it came from.
    std::string error;
    auto kept = sdlplat::ReadSavedWindow((run.dir / "window.json").string(), &error);
    ASSERT_TRUE(kept) << error;
    EXPECT_TRUE(kept->fullscreen);
    EXPECT_EQ(kept->rect.w, 480);
    EXPECT_EQ(kept->rect.h, 240);
}

// Threads of this process now.
int Threads() {
    int n = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/task")) {
        (void)entry;
        ++n;
    }
    return n;
}

// The player closes the window in the middle of a quiz, with the map zooming and the
// picture worker busy: what was recorded is on disk, and no thread of the game is left.
TEST(DesktopWindow, ClosingMidQuizKeepsTheRecordsAndLeavesNoThread) {
    const fs::path dir =
        fs::path(testing::TempDir()) / ("desktop_window_close-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string prefsFile = (dir / "preferences.json").string();
    const int threadsBefore = Threads();
    std::map<std::string, engine::ValuePreferenceStore::Value> atClose;
    std::size_t keysAtStart = 0;
    std::atomic<int> made{0};
    bool closedMidQuiz = false, zoomed = false;
    {
        sdlplat::SdlPlatformOptions o;
        o.prefsFile = prefsFile;
        o.seed = 5;
        sdlplat::SdlPlatform desktop(o);
        engine::Platform services = desktop.Services();
        auto* store = dynamic_cast<engine::FilePreferenceStore*>(services.prefs);
        ASSERT_TRUE(store);
        app::GamePaths paths{GEOQUIZ_ROOT "/assets", GEOQUIZ_ROOT "/editions/europe",
                             GEOQUIZ_ROOT "/assets/strings/GameStrings.csv"};
        std::string error;
        std::unique_ptr<app::Game> game = app::StartGame(services, desktop.Root(), paths, error);
        ASSERT_TRUE(game) << error;
        GameController& gc = *game->controller;
        app::GameControllerHooks hooks(gc);
        engine::Input& input = desktop.Runtime().GetInput();
        keysAtStart = store->Values().size();

        // Pictures for the worker to be busy with as the window closes: each takes long
        // to make, so the close finds one under way and the rest queued.
        std::vector<engine::PictureCache::MadeAhead> slow;
        for (const char* code : {"FR", "DE", "IT", "ES", "PL", "SE"}) {
            auto pic = engine::OpenPictureFile(
                std::string(GEOQUIZ_ROOT "/editions/europe/eu_flags_") + code + ".png", code,
                &error);
            ASSERT_TRUE(pic) << error;
            slow.push_back({pic, 77, 64, [&made](const std::vector<std::uint8_t>&) {
                                std::this_thread::sleep_for(std::chrono::milliseconds(600));
                                ++made;
                                return std::make_shared<const std::vector<std::uint8_t>>(64);
                            }});
        }

        sdlplat::WindowOptions w = app::DesktopWindowOptions(*game, input, prefsFile);
        w.width = 270;
        w.height = 480;
        w.vsync = false;
        int step = 0;
        double stepAt = 0;
        engine::Node* mapBox = nullptr;
        float scaleBefore = 0;
        bool release = false;
        engine::Vec2 tapAt{};
        auto tap = [&](engine::Vec2 p) {
            input.Press(0, p);
            tapAt = p;
            release = true;
        };
        auto tapNamed = [&](const char* name) {
            if (engine::Node* n = driver::FindNamed(&desktop.Root(), name, true))
                tap(driver::TapPoint(*n));
        };
        w.beforeFrame = [&](float, double nowMs) {
            if (release) {
                input.Release(0, tapAt);
                release = false;
                return true;
            }
            auto next = [&] {
                ++step;
                stepAt = nowMs;
            };
            const double since = nowMs - stepAt;
            if (nowMs > 90000 && step < 8) { // something is stuck: close anyway
                ADD_FAILURE() << "stuck at step " << step << " on menu " << gc.currentMenu;
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
                step = 8;
            }
            switch (step) {
            case 0: // the opening is over: standard find on the map
                if (gc.currentMenu == 9 && since > 4000) tapNamed("m9_Continue_Button"), next();
                break;
            case 1: // the edition may ask for a part of the map first
                if (gc.currentMenu == 10 && since > 1500) tapNamed("m10_Continue_Button"), next();
                if (gc.currentMenu == 7) next();
                break;
            case 2:
                if (gc.currentMenu == 7 && since > 1500) tapNamed("m7_StartQuiz_Button"), next();
                break;
            case 3: // the region asked, on the map
                if (hooks.Quiz().open && since > 1000) {
                    if (auto p = hooks.RegionTapPoint(hooks.CurrentQuestion())) tap(*p), next();
                }
                break;
            case 4:
                if (since > 500) tapNamed("q_Locations_Submit"), next();
                break;
            case 5: // the next question is up: two fingers on the map start a pinch
                if (hooks.Quiz().question == 2 && hooks.Quiz().open && since > 500) {
                    mapBox = gc.screenRoot->Find("q_Locations_MapBox_Mask");
                    if (!mapBox) break;
                    const engine::Vec2 c = mapBox->WorldCenter();
                    scaleBefore = SlotMap(gc.map, MapSlot::l)->localScale.x;
                    input.Press(1, {c.x - 60, c.y});
                    input.Press(2, {c.x + 60, c.y});
                    next();
                }
                break;
            case 6: // ... and spread
                if (since > 100) {
                    const engine::Vec2 c = mapBox->WorldCenter();
                    input.Move(1, {c.x - 160, c.y});
                    input.Move(2, {c.x + 160, c.y});
                    next();
                }
                break;
            case 7: // mid-pinch, the fingers still down and the worker busy: the window closes
                if (since > 100) {
                    zoomed = SlotMap(gc.map, MapSlot::l)->localScale.x > scaleBefore * 1.2f;
                    engine::PictureCache::Shared().MakeAhead(slow);
                    closedMidQuiz = hooks.Quiz().questions > 0 && hooks.Quiz().question == 2;
                    atClose = store->Values();
                    SDL_Event quit{};
                    quit.type = SDL_QUIT;
                    SDL_PushEvent(&quit);
                    next();
                }
                break;
            default:
                break;
            }
            return true;
        };
        EXPECT_EQ(desktop.Run(w), 0);
        EXPECT_EQ(step, 8) << "the quiz was not reached";
    }
    EXPECT_TRUE(closedMidQuiz);
    EXPECT_TRUE(zoomed) << "the map did not zoom under the fingers";
    // What was queued at the close is dropped: nothing is made once the window is gone.
    const int madeAtClose = made.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_EQ(made.load(), madeAtClose);
    EXPECT_LT(madeAtClose, 6);
    EXPECT_FALSE(engine::PictureCache::Shared().DecodingAhead());
    EXPECT_EQ(Threads(), threadsBefore) << "threads left running after the window closed";
    // The answer given is on disk, with everything else recorded up to the close.
    EXPECT_GT(atClose.size(), keysAtStart) << "no answer was recorded";
    engine::FilePreferenceStore reopened(prefsFile);
    EXPECT_EQ(reopened.Values(), atClose);
    engine::PictureCache::Shared().SetDecodeAhead(false);
    fs::remove_all(dir);
}

TEST(DesktopWindow, AGameThatCannotStartSaysWhyInABox) {
    const std::string reason =
        "edition error: eu_Map.json:1:1: not valid JSON: syntax error while parsing value";
    const std::string text = app::StartFailureMessage("Geography Quiz", reason);
    EXPECT_NE(text.find("Geography Quiz"), std::string::npos) << text;
    EXPECT_NE(text.find(reason), std::string::npos) << text;
    // On a video driver without a screen no box opens, so no scripted run waits on one.
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    EXPECT_FALSE(app::ShowStartFailure("Geography Quiz", reason));
}

} // namespace

// The desktop window loop, run for a few frames on SDL's offscreen video driver: the
// frame callback and resize hook are called, the scene is drawn fitted to the window
// and the last frame is saved.
#include "platform/sdl/SdlPlatform.h"

#include "engine/Components.h"
#include "engine/FrameLoop.h"
#include "engine/Picture.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// A small portrait window (a quarter of the design's size) running `frames` frames.
sdlplat::WindowOptions SmallWindow(engine::Input* input, int frames) {
    sdlplat::WindowOptions opt;
    opt.width = 270;
    opt.height = 480;
    opt.fontDir = GEOQUIZ_FONT_DIR;
    opt.input = input;
    opt.maxFrames = frames;
    opt.vsync = false;
    return opt;
}

TEST(SdlWindow, RunsFramesAndSavesTheLastOne) {
    engine::Node root("canvas");
    engine::Node* box = root.NewChild("box");
    box->size = {1080, 960}; // the top half of the design
    box->localPosition = {0, 480, 0};
    box->Add<engine::Image>()->color = {1, 0, 0, 1};

    engine::Input input;
    sdlplat::WindowOptions opt = SmallWindow(&input, 3);
    opt.screenshotOnExit = testing::TempDir() + "/window_frame.png";
    std::filesystem::remove(opt.screenshotOnExit);
    int resized = 0, pw = 0, ph = 0;
    opt.onResize = [&](int w, int h) {
        ++resized;
        pw = w;
        ph = h;
    };
    int frames = 0;
    float total = 0;
    int rc = sdlplat::RunWindow(
        opt,
        [&](float dt) {
            ++frames;
            total += dt;
            EXPECT_GE(dt, 0.0f);
            EXPECT_LE(dt, 0.1f);
        },
        &root);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(frames, 3);
    EXPECT_GE(resized, 1);
    EXPECT_GT(pw, 0);
    std::string error;
    auto shot = engine::LoadPictureFile(opt.screenshotOnExit, "shot", &error);
    ASSERT_TRUE(shot) << error;
    EXPECT_EQ(shot->width, pw);
    EXPECT_EQ(shot->height, ph);
    auto px = [&](int x, int y) {
        return &shot->rgba[(static_cast<size_t>(y) * shot->width + x) * 4];
    };
    EXPECT_EQ(px(shot->width / 2, shot->height / 4)[0], 255);   // top half red
    EXPECT_EQ(px(shot->width / 2, shot->height * 3 / 4)[0], 0); // bottom half cleared
}

// Mouse clicks and finger taps pushed as SDL events reach the buttons under them.
TEST(SdlWindow, MouseAndFingersReachTheButtonsUnderThem) {
    engine::Node root("canvas");
    int topClicks = 0, bottomClicks = 0;
    for (int i = 0; i < 2; ++i) {
        engine::Node* b = root.NewChild(i == 0 ? "top" : "bottom");
        b->size = {1080, 960};
        b->localPosition = {0, i == 0 ? 480.0f : -480.0f, 0};
        b->Add<engine::Image>();
        b->Add<engine::Button>()->onClick = [&, i] { ++(i == 0 ? topClicks : bottomClicks); };
    }
    engine::Input input;
    sdlplat::WindowOptions opt = SmallWindow(&input, 8);
    int frame = 0;
    auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
    int rc = sdlplat::RunWindow(
        opt,
        [&](float) {
            input.ProcessFrame(root);
            SDL_Event e{};
            switch (frame++) {
            case 0: // mouse press and release in the top half
                e.type = SDL_MOUSEBUTTONDOWN;
                e.button.button = SDL_BUTTON_LEFT;
                e.button.x = 135;
                e.button.y = 100;
                push(e);
                e.type = SDL_MOUSEBUTTONUP;
                push(e);
                break;
            case 2: // a finger tap in the bottom half
                e.type = SDL_FINGERDOWN;
                e.tfinger.fingerId = 77;
                e.tfinger.x = 0.5f;
                e.tfinger.y = 0.8f;
                push(e);
                e.type = SDL_FINGERUP;
                push(e);
                break;
            default:
                break;
            }
        },
        &root);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(topClicks, 1);
    EXPECT_EQ(bottomClicks, 1);
}

} // namespace

// Through the frame loop: a frame in which nothing changed is not presented, and a
// hidden window draws nothing however much changes, then draws as soon as it is shown.
TEST(SdlWindow, UnchangedAndHiddenFramesAreNotDrawn) {
    engine::Node root("canvas");
    engine::Node* box = root.NewChild("box");
    box->Add<engine::Image>()->color = {1, 0, 0, 1};
    engine::FrameLoop loop;
    loop.root = &root;
    engine::Input input;
    sdlplat::WindowOptions opt = SmallWindow(&input, 40);
    opt.loop = &loop;
    std::vector<int> drawnAt; // frame numbers that were drawn
    int firstFrameAt = -1;
    std::string gl; // the GL renderer's name
    opt.afterFirstFrame = [&] { firstFrameAt = static_cast<int>(loop.FrameCount()); };
    loop.AddAfterFrame([&](float) {
        int frame = static_cast<int>(loop.FrameCount()); // this frame's number, from 0
        SDL_Window* w = SDL_GL_GetCurrentWindow();
        if (frame == 0) gl = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        if (frame == 10) box->localPosition.x = 50;
        if (frame == 20) SDL_HideWindow(w);
        if (frame >= 20 && frame < 30) box->localPosition.x += 5; // moves while hidden
        if (frame == 30) SDL_ShowWindow(w);
    });
    loop.AddPerFrame([&](float) {
        if (loop.DrewLastFrame()) drawnAt.push_back(static_cast<int>(loop.FrameCount()) - 1);
    });
    ASSERT_EQ(sdlplat::RunWindow(opt, nullptr, nullptr), 0);
    // The first frame; the move at frame 10; nothing while hidden (the window is seen
    // hidden from the frame after the hide); the first frame after it is shown again.
    EXPECT_EQ(drawnAt, (std::vector<int>{0, 10, 20, 31}));
    EXPECT_EQ(firstFrameAt, 1) << "called once, after the first frame";
    // The window tells the loop how far a drift must go before it is drawn: two device
    // pixels under a software renderer (as here, on Mesa's llvmpipe), one on a GPU.
    const float pixel = 1080.0f / 270.0f; // world units a pixel at this size
    const bool software = gl.find("llvmpipe") != std::string::npos;
    EXPECT_FLOAT_EQ(loop.ambientStep, (software ? 2 : 1) * pixel) << gl;
}

// The desktop platform opens its audio output only after the first frame is presented,
// beside the running game; with no sound device it plays silently and the frames go on.
TEST(SdlWindow, AudioOpensAfterTheFirstFrameAndNoDeviceDoesNotStopTheWindow) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1); // no sound output on any machine
    sdlplat::SdlPlatform desktop({});
    desktop.Root().NewChild("box")->Add<engine::Image>();
    std::vector<sdlplat::AudioState> perFrame;
    desktop.Runtime().Loop().AddPerFrame(
        [&](float) { perFrame.push_back(desktop.Audio().State()); });
    sdlplat::AudioState atFirstFrame = sdlplat::AudioState::Open;
    bool opened = false;
    sdlplat::WindowOptions opt = SmallWindow(nullptr, 20);
    opt.onOpen = [&](sdlplat::WindowOptions&) {
        opened = true;
        return true;
    };
    opt.afterFirstFrame = [&] { atFirstFrame = desktop.Audio().State(); };
    ASSERT_EQ(desktop.Run(opt), 0);
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_TRUE(opened);
    ASSERT_EQ(perFrame.size(), 20u) << "every frame ran";
    EXPECT_EQ(perFrame[0], sdlplat::AudioState::Closed) << "nothing opened before the first frame";
    EXPECT_NE(atFirstFrame, sdlplat::AudioState::Closed) << "opening starts after the first frame";
    EXPECT_EQ(desktop.Audio().State(), sdlplat::AudioState::Unavailable);
    EXPECT_FALSE(desktop.Audio().IsOpen());
}

// A game that cannot start closes the window it was waiting for.
TEST(SdlWindow, ARefusedOpenClosesTheWindow) {
    engine::Node root("canvas");
    sdlplat::WindowOptions opt = SmallWindow(nullptr, 5);
    int frames = 0;
    bool closed = false;
    opt.onOpen = [](sdlplat::WindowOptions&) { return false; };
    opt.onClose = [&] { closed = true; };
    EXPECT_EQ(sdlplat::RunWindow(
                  opt, [&](float) { ++frames; }, &root),
              2);
    EXPECT_EQ(frames, 0);
    EXPECT_TRUE(closed);
}

// The hook for work beside the window's opening comes first, with the drawable size the
// window expects; texture pixels made for that size and handed over by onOpen are what
// the frames draw (poisoned here, so that they show).
TEST(SdlWindow, TexturesMadeForTheExpectedSizeBeforeTheWindowAreDrawn) {
    engine::Node root("canvas");
    engine::Node* box = root.NewChild("box");
    box->size = {1080, 960}; // the top half of the design
    box->localPosition = {0, 480, 0};
    auto pic = std::make_shared<engine::Picture>();
    pic->width = pic->height = 8;
    pic->rgba.assign(8 * 8 * 4, 255); // white
    box->Add<engine::Image>()->picture = pic;

    sdlplat::WindowOptions opt = SmallWindow(nullptr, 3);
    opt.screenshotOnExit = testing::TempDir() + "/window_prepared.png";
    std::vector<std::string> calls;
    std::vector<render::PreparedTexture> made;
    opt.onVideoReady = [&](int w, int h) {
        calls.push_back("video " + std::to_string(w) + "x" + std::to_string(h));
        made = render::PrepareTextures(root, render::FitDesign(w, h), 1 << 20);
        for (auto& t : made)
            for (size_t i = 0; i < t.pixels.size(); i += 4) {
                t.pixels[i] = t.pixels[i + 1] = 0; // opaque blue
                t.pixels[i + 2] = t.pixels[i + 3] = 255;
            }
    };
    opt.onOpen = [&](sdlplat::WindowOptions& opened) {
        calls.push_back("open");
        opened.preparedTextures = std::move(made);
        return true;
    };
    ASSERT_EQ(sdlplat::RunWindow(opt, nullptr, &root), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"video 270x480", "open"}));
    std::string error;
    auto shot = engine::LoadPictureFile(opt.screenshotOnExit, "shot", &error);
    ASSERT_TRUE(shot) << error;
    const std::uint8_t* top =
        &shot->rgba[(static_cast<size_t>(shot->height / 4) * shot->width + shot->width / 2) * 4];
    EXPECT_EQ(top[0], 0);
    EXPECT_EQ(top[2], 255);
}

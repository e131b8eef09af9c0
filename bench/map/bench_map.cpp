// The find-on-the-map map under gestures, on the shipped game and the default edition:
// a Standard find-on-the-map quiz is started, then fingers pinch in and out and pan
// across the whole map for a few thousand frames. Each frame's update (input, the
// gesture handler, sequences, the border and tap-area keepers) and its drawing at
// 1080 x 1920 offscreen are timed apart; then the cost of one touch's hit test (the
// precise-touch rule over every region) at points spread over the map.
// Run: build/release/bench/map/bench_map [frames]   (release build; prints medians and p99)
#include "app/GameStart.h"
#include "engine/Log.h"
#include "game/map/MapInstance.h"
#include "game/map/TouchTargets.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/SdlPlatform.h"
#include "render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

struct Summary {
    double median = 0, p99 = 0;
};

Summary Summarise(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    if (v.empty()) return {};
    auto at = [&](double q) {
        return v[std::min(v.size() - 1, static_cast<std::size_t>(q * (v.size() - 1) + 0.5))];
    };
    return {at(0.5), at(0.99)};
}

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(100, std::atoi(argv[1])) : 3000;
    engine::SetLogSink([](const std::string&) {});
    platform::HeadlessPlatform headless;
    app::GamePaths paths{GEOQUIZ_ROOT "/assets", GEOQUIZ_ROOT "/editions/europe",
                         GEOQUIZ_ROOT "/assets/strings/GameStrings.csv"};
    std::string error;
    auto game = app::StartGame(headless.Services(), headless.Root(), paths, error);
    if (!game) {
        std::fprintf(stderr, "bench_map: %s\n", error.c_str());
        return 1;
    }
    sdlplat::OffscreenContext ctx;
    if (!ctx.Open(1080, 1920, GEOQUIZ_ROOT "/assets/fonts", &error)) {
        std::fprintf(stderr, "bench_map: no offscreen context: %s\n", error.c_str());
        return 1;
    }
    GameController& gc = *game->controller;
    headless.RunSeconds(3);
    headless.Tap(gc.screenRoot->Find("m9_Continue_Button"));
    headless.RunSeconds(2);
    headless.Tap(gc.screenRoot->Find("m7_StartQuiz_Button"));
    for (int i = 0; i < 600 && !gc.canClickOption; ++i)
        headless.RunFrames(1);
    if (gc.currentMenu != 0 || gc.gameType != "Locations") {
        std::fprintf(stderr, "bench_map: the find-on-the-map quiz did not start\n");
        return 1;
    }
    const render::View view = render::FitDesign(1080, 1920);
    const engine::Vec2 centre = gc.screenRoot->Find("q_Locations_MapBox_Mask")->WorldPosition();
    const float dt = headless.FrameTime();

    // The gesture: cycles of a pinch in, a pan around a circle across the map, a pinch out.
    std::vector<double> update, draw;
    update.reserve(static_cast<std::size_t>(frames));
    draw.reserve(static_cast<std::size_t>(frames));
    int frame = 0;
    auto step = [&] {
        const auto t0 = Clock::now();
        headless.Loop().Tick(dt);
        const auto t1 = Clock::now();
        ctx.Renderer().Render(headless.Root(), view);
        render::ReadBoundPixels(1, 1); // waits for the frame to be drawn
        const auto t2 = Clock::now();
        update.push_back(Micros(t1 - t0));
        draw.push_back(Micros(t2 - t1));
        ++frame;
    };
    while (frame < frames) {
        // Pinch in: two fingers from 100 to 700 units apart over 60 frames.
        headless.Press(0, {centre.x - 50, centre.y});
        headless.Press(1, {centre.x + 50, centre.y});
        step();
        for (int i = 1; i <= 60 && frame < frames; ++i) {
            const float half = 50 + 300 * i / 60.0f;
            headless.Move(0, {centre.x - half, centre.y});
            headless.Move(1, {centre.x + half, centre.y});
            step();
        }
        headless.Release(0, {centre.x - 350, centre.y});
        headless.Release(1, {centre.x + 350, centre.y});
        step();
        step();
        // Pan: one finger around a circle of 400 units over 240 frames (slow enough to
        // stay under the drag limit half the time, fast the other half).
        headless.Press(0, {centre.x + 400, centre.y});
        step();
        for (int i = 1; i <= 240 && frame < frames; ++i) {
            const float a = 6.2831853f * i / 240.0f;
            headless.Move(0, {centre.x + 400 * std::cos(a), centre.y + 400 * std::sin(a)});
            step();
        }
        headless.Release(0, {centre.x + 400, centre.y});
        step();
        step();
        // Pinch out again.
        headless.Press(0, {centre.x - 350, centre.y});
        headless.Press(1, {centre.x + 350, centre.y});
        step();
        for (int i = 1; i <= 60 && frame < frames; ++i) {
            const float half = 350 - 300 * i / 60.0f;
            headless.Move(0, {centre.x - half, centre.y});
            headless.Move(1, {centre.x + half, centre.y});
            step();
        }
        headless.Release(0, {centre.x - 50, centre.y});
        headless.Release(1, {centre.x + 50, centre.y});
        step();
        step();
    }
    const Summary u = Summarise(update), d = Summarise(draw);
    std::printf("frames: %d while pinching and panning the find-on-the-map map\n", frame);
    std::printf("update: median %.1f us, p99 %.1f us\n", u.median, u.p99);
    std::printf("draw (1080 x 1920 offscreen): median %.1f us, p99 %.1f us\n", d.median, d.p99);

    // The hit test: one touch at each of a grid of points over the map box, every region
    // live, at zoom 1.
    engine::Node* map = SlotMap(gc.map, MapSlot::l);
    map->localScale = {1, 1};
    map->localPosition = {0, 0, 0};
    headless.RunFrames(1);
    for (const TouchTarget& t : gc.maps.touchTargets)
        if (auto* b = t.overlay->Get<engine::Button>()) b->interactable = true;
    const engine::Rect box = gc.screenRoot->Find("q_Locations_MapBox_Mask")->WorldRect();
    std::vector<engine::Vec2> points;
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 40; ++j)
            points.push_back({box.x + box.w * (i + 0.5f) / 40, box.y + box.h * (j + 0.5f) / 40});
    std::vector<double> hits;
    int found = 0;
    for (int round = 0; round < 5; ++round)
        for (const engine::Vec2& p : points) {
            const auto t0 = Clock::now();
            const TouchTarget* t = TargetAtTouch(gc.map, p);
            hits.push_back(Micros(Clock::now() - t0));
            found += t ? 1 : 0;
        }
    const Summary h = Summarise(hits);
    std::printf(
        "hit test over %zu regions: median %.1f us, p99 %.1f us (%zu touches, %d on a region)\n",
        gc.maps.touchTargets.size(), h.median, h.p99, hits.size(), found);
    engine::SetLogSink({});
    return 0;
}

// A running multiple-choice quiz, frame by frame: the time of one frame's update (input,
// sequences, layout: the frame loop's tick) and of one frame's drawing at 1080 x 1920
// offscreen, over a whole Standard quiz answered by key taps; then 100 quizzes in a
// row through the end screen's restart, with the peak and the current memory after
// quiz 1 and after quiz 100. Run by hand:
//   build/<dir>/bench/quizrun/bench_quizrun [--topic-page N] [--quizzes N]
#include "app/GameStart.h"
#include "app/Session.h"
#include "app/driver/Driver.h"
#include "engine/Input.h"
#include "engine/Keys.h"
#include "engine/Log.h"
#include "game/GameController.h"
#include "platform/sdl/SdlPlatform.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(
        v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

// Peak and current resident memory of this process in KiB (Linux /proc).
std::pair<long, long> Memory() {
    std::ifstream in("/proc/self/status");
    long peak = -1, now = -1;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("VmHWM:", 0) == 0) peak = std::atol(line.c_str() + 6);
        if (line.rfind("VmRSS:", 0) == 0) now = std::atol(line.c_str() + 6);
    }
    return {peak, now};
}

struct Run {
    app::Session session;
    std::unique_ptr<app::Game> game;
    std::ostringstream out;
    std::unique_ptr<driver::Driver> driver;

    explicit Run(const app::SessionConfig& c) : session(c) {}
    GameController& gc() { return *game->controller; }
    void Line(const std::string& line) {
        driver::Outcome o = driver->RunLine(line);
        if (o.kind == driver::Outcome::Kind::Error)
            std::cerr << "bench_quizrun: " << line << ": " << o.reason << "\n";
    }
    // The slot (1-based) that holds the answer, or 0.
    int RightSlot() {
        const auto slots = gc().quiz.MCOptions();
        for (int i = 0; i < 6; ++i)
            if (slots[static_cast<std::size_t>(i)] == gc().question) return i + 1;
        return 0;
    }
};

} // namespace

int main(int argc, char** argv) {
    int topicPage = 2; // capitals: six text options
    int quizzes = 100;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--topic-page")) topicPage = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--quizzes")) quizzes = std::max(1, std::atoi(argv[i + 1]));
    }
    const float dt = 1.0f / 60.0f;
    app::SessionConfig c;
    c.seed = 11;
    c.dt = dt;
    c.pictureDirs = {GEOQUIZ_ROOT "/assets", GEOQUIZ_ROOT "/editions/europe"};
    c.fontDir = GEOQUIZ_ROOT "/assets/fonts";
    // The engine's diagnostic lines would be most of the run's time.
    engine::SetLogSink([](const std::string&) {});
    Run run(c);
    app::GamePaths paths{GEOQUIZ_ROOT "/assets", GEOQUIZ_ROOT "/editions/europe",
                         GEOQUIZ_ROOT "/assets/strings/GameStrings.csv"};
    std::string error;
    run.game = app::StartGame(run.session.Headless().Services(), *run.session.Root(), paths, error);
    if (!run.game) {
        std::cerr << "bench_quizrun: " << error << "\n";
        return 2;
    }
    run.driver = std::make_unique<driver::Driver>(run.session, run.game->hooks.get(), run.out,
                                                  driver::DriverOptions{dt});
    sdlplat::OffscreenContext screen;
    if (!screen.Open(1080, 1920, GEOQUIZ_ROOT "/assets/fonts", &error)) {
        std::cerr << "bench_quizrun: no offscreen renderer: " << error << "\n";
        return 2;
    }

    for (const char* line : {"wait 3", "page m9_Scroller_GameMode 0", "page m9_Scroller_GameType 1",
                             "key Return", "wait 2"})
        run.Line(line);
    run.Line("page m10_Scroller_QuestionType " + std::to_string(topicPage));
    run.Line("key Return");
    run.Line("wait 2");
    run.Line("key Return");
    GameController& gc = run.gc();

    // One quiz, frame by frame: an answer key as soon as the options open.
    auto playQuiz = [&](bool draw, std::vector<double>* update, std::vector<double>* drawn) {
        long frames = 0;
        while (gc.currentMenu != 0 && frames++ < 600)
            run.session.RunFrame(dt);
        while ((gc.currentMenu == 0 || !gc.hasShownEndScoreTransition) && frames++ < 100000) {
            if (gc.currentMenu == 0 && gc.canClickOption) {
                const int slot = run.RightSlot();
                if (slot > 0)
                    gc.menus.PressKey(
                        static_cast<engine::Key>(static_cast<int>(engine::Key::Digit1) + slot - 1));
            }
            const auto t0 = Clock::now();
            run.session.RunFrame(dt);
            const auto t1 = Clock::now();
            if (update) update->push_back(Ms(t1 - t0));
            if (draw) {
                screen.Render(*run.session.Root());
                if (drawn) drawn->push_back(Ms(Clock::now() - t1));
            }
        }
        // The end screen's buttons come in; then restart.
        for (int i = 0; i < 90; ++i)
            run.session.RunFrame(dt);
    };

    std::vector<double> update, drawn;
    playQuiz(true, &update, &drawn);
    const int questions = gc.numOfQuestions;
    const auto afterOne = Memory();
    std::vector<double> lastUpdate, lastDrawn;
    for (int q = 2; q <= quizzes; ++q) {
        // Restart (not next level), so every quiz is alike: a tap through the input path.
        if (engine::Node* restart = gc.menuNodes.m4_Button_Restart) {
            gc.platform.input->Press(0, restart->WorldCenter());
            run.session.RunFrame(dt);
            gc.platform.input->Release(0, restart->WorldCenter());
        }
        const bool last = q == quizzes;
        playQuiz(last, last ? &lastUpdate : nullptr, last ? &lastDrawn : nullptr);
    }
    const auto afterAll = Memory();

    // One blank canvas drawn and read back: the read-back share of a drawn frame.
    engine::Node blank("canvas");
    std::vector<double> readback;
    for (int i = 0; i < 30; ++i) {
        const auto t0 = Clock::now();
        screen.Render(blank);
        readback.push_back(Ms(Clock::now() - t0));
    }

    std::printf("quiz: %d questions, %zu frames at 1/60 s\n", questions, update.size());
    std::printf("update per frame (ms): median %.4f  p99 %.4f  max %.4f\n", Percentile(update, 0.5),
                Percentile(update, 0.99), Percentile(update, 1));
    std::printf(
        "draw per frame at 1080x1920 offscreen, read-back included (ms): median %.3f  p99 %.3f\n",
        Percentile(drawn, 0.5), Percentile(drawn, 0.99));
    std::printf("read-back of a blank frame alone (ms): median %.3f\n", Percentile(readback, 0.5));
    if (!lastUpdate.empty())
        std::printf("quiz %d: update median %.4f p99 %.4f, draw median %.3f p99 %.3f (ms)\n",
                    quizzes, Percentile(lastUpdate, 0.5), Percentile(lastUpdate, 0.99),
                    Percentile(lastDrawn, 0.5), Percentile(lastDrawn, 0.99));
    std::printf("memory after quiz 1: peak %ld KiB, resident %ld KiB\n", afterOne.first,
                afterOne.second);
    std::printf("memory after quiz %d: peak %ld KiB, resident %ld KiB\n", quizzes, afterAll.first,
                afterAll.second);
    std::printf("games played: %d\n", run.session.Headless().Prefs().GetInt("NumOfGamesPlayed", 0));
    return 0;
}

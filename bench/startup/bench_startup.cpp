// Start-up time of the real program: launches the built game headless and measures the
// wall time from fork to exit of a script that draws the first frame of the main menu
// offscreen, with the child's peak resident memory and CPU time from wait4 (the "CPU"
// column is the benchmark's own); beside it the start-up without drawing and the PNG
// encoding that the screenshot adds. One launch per repetition; read median, min, max.
#include "engine/Picture.h"
#include "render/Renderer.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Launch {
    bool ok = false;
    double seconds = 0;
    double peakMiB = 0;
    double cpuSeconds = 0; // the child's user + system time, all its threads
};

double Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs `geoquiz --headless --seed 1 --script FILE` with its output discarded.
Launch Run(const std::string& script) {
    Launch result;
    const double start = Now();
    pid_t pid = fork();
    if (pid < 0) return result;
    if (pid == 0) {
        int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            dup2(devnull, STDOUT_FILENO);
            dup2(devnull, STDERR_FILENO);
        }
        execl(GEOQUIZ_GAME, GEOQUIZ_GAME, "--headless", "--seed", "1", "--script", script.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return result;
    result.seconds = Now() - start;
    result.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB
    auto seconds = [](timeval t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    result.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

std::string WriteScript(const std::string& name, const std::string& lines) {
    std::string path = std::string(GEOQUIZ_BENCH_OUT) + "/" + name + ".txt";
    std::ofstream(path) << lines;
    return path;
}

void Launches(benchmark::State& state, const std::string& script) {
    for (auto _ : state) {
        Launch l = Run(script);
        if (!l.ok) {
            state.SkipWithError("the game did not run the script (run it by hand to see why)");
            break;
        }
        state.SetIterationTime(l.seconds);
        state.counters["peak_MiB"] = l.peakMiB;
        state.counters["child_cpu_s"] = l.cpuSeconds;
    }
}

// Start-up, content build and the first drawn frame of menu 9: the offscreen GL context,
// fonts, and one frame rendered and read back (written to /dev/null as a PNG).
void BM_StartToFirstDrawnFrame(benchmark::State& state) {
    static const std::string script =
        WriteScript("first-frame", "frames 1\nscreenshot /dev/null\n");
    Launches(state, script);
}

// The same start-up without drawing: what the renderer adds is the difference.
void BM_StartWithoutDrawing(benchmark::State& state) {
    static const std::string script = WriteScript("no-draw", "frames 1\n");
    Launches(state, script);
}

// What the screenshot itself costs inside the first case: encoding one 1080 x 1920 frame
// of menu 9 as PNG with the program's own writer, in this process.
void BM_EncodeScreenshotPng(benchmark::State& state) {
    static const std::string frame = std::string(GEOQUIZ_BENCH_OUT) + "/menu9.png";
    static const std::string script =
        WriteScript("menu9-frame", "frames 1\nscreenshot " + frame + "\n");
    static const bool shot = Run(script).ok;
    std::string error;
    engine::PictureRef picture = shot ? engine::LoadPictureFile(frame, "menu9", &error) : nullptr;
    if (!picture) {
        state.SkipWithError("no screenshot of menu 9 to encode");
        return;
    }
    for (auto _ : state) {
        const double start = Now();
        bool ok = render::WritePng("/dev/null", picture->width, picture->height, picture->rgba);
        state.SetIterationTime(Now() - start);
        if (!ok) state.SkipWithError("the PNG writer failed");
    }
}

double Min(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}
double Max(const std::vector<double>& v) {
    return *std::max_element(v.begin(), v.end());
}

} // namespace

BENCHMARK(BM_StartToFirstDrawnFrame)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Min)
    ->ComputeStatistics("max", Max);
BENCHMARK(BM_StartWithoutDrawing)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Min)
    ->ComputeStatistics("max", Max);

BENCHMARK(BM_EncodeScreenshotPng)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Min)
    ->ComputeStatistics("max", Max);

int main(int argc, char** argv) {
    // The game picks the offscreen video driver by itself without a display; say so
    // anyway, and keep it off any sound device.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // One launch is one repetition: 11 of them unless asked otherwise, aggregates only.
    std::vector<char*> args(argv, argv + argc);
    std::string reps = "--benchmark_repetitions=11";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    bool hasReps = std::any_of(args.begin(), args.end(), [](const char* a) {
        return std::string(a).rfind("--benchmark_repetitions", 0) == 0;
    });
    if (!hasReps) {
        args.push_back(reps.data());
        args.push_back(aggregates.data());
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

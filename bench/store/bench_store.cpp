// What a save of the preference store costs as the number of keys grows: the text of
// the file alone, a whole durable save on the frame, and the frame's share of a save
// when the store writes in the background (its thread pays the disk). Keys look like
// the game's answer-history keys. Read the medians; the ratio between sizes shows the
// growth (linear: 100 times the keys, about 100 times the time).
#include "engine/Preferences.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

std::map<std::string, engine::ValuePreferenceStore::Value> Values(int keys) {
    std::map<std::string, engine::ValuePreferenceStore::Value> v;
    for (int i = 0; i < keys; ++i) {
        std::string code = "R" + std::to_string(i);
        switch (i % 3) {
        case 0:
            v["flagImg:name:" + code + ":Ans"] = std::string("1:0:1:1:1:0:1:1:1:1:");
            break;
        case 1:
            v["flagImg:name:" + code + ":Ans~float"] = 0.8f;
            break;
        default:
            v["flagImg:name:" + code + ":SetActive"] = 1;
        }
    }
    return v;
}

std::string ScratchFile() {
    fs::path dir =
        fs::path(std::getenv("GEOQUIZ_BENCH_DIR") ? std::getenv("GEOQUIZ_BENCH_DIR") : BENCH_OUT) /
        "store";
    fs::create_directories(dir);
    return (dir / "prefs.json").string();
}

void BM_SerializeText(benchmark::State& state) {
    auto values = Values(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::FilePreferenceStore::Serialize(values));
    state.SetComplexityN(state.range(0));
}

void SaveOnce(benchmark::State& state, bool background) {
    std::string file = ScratchFile();
    fs::remove(file);
    engine::FileStoreOptions o;
    o.background = background;
    engine::FilePreferenceStore store(file, o);
    auto values = Values(static_cast<int>(state.range(0)));
    for (auto& [k, v] : values)
        if (auto* s = std::get_if<std::string>(&v))
            store.SetString(k, *s);
        else if (auto* f = std::get_if<float>(&v))
            store.SetFloat(k, *f);
        else
            store.SetInt(k, std::get<int>(v));
    store.Sync();
    int n = 0;
    for (auto _ : state) {
        store.SetInt("NumOfGamesPlayed", ++n); // one answer's worth of change
        store.Flush();                         // what the frame pays
        state.PauseTiming();
        store.Sync(); // the background write finishes outside the timing
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

void BM_SaveOnTheFrame(benchmark::State& state) {
    SaveOnce(state, false);
}
void BM_SaveInTheBackground(benchmark::State& state) {
    SaveOnce(state, true);
}

} // namespace

BENCHMARK(BM_SerializeText)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_SaveOnTheFrame)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_SaveInTheBackground)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK_MAIN();

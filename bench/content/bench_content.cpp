// Times the whole content build of an edition (folder listing, table reading, image
// decoding, region building, map template check) and reports the peak resident memory
// of the process. Run: bench_content --benchmark_repetitions=10
// --benchmark_report_aggregates_only=true (the median is the figure to quote).
#include "game/content/RegionsGenerator.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <filesystem>

namespace {

const std::string kRoot = GEOQUIZ_SOURCE_DIR;

double PeakMemoryMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux
}

void BuildEdition(benchmark::State& state, const std::string& dir, const std::string& strings) {
    EditionSource source;
    source.editionDir = dir;
    source.stringsTablePath = strings;
    size_t regions = 0;
    for (auto _ : state) {
        EditionLoadResult result = LoadEdition(source);
        if (!result.ok()) {
            state.SkipWithError(result.error->Line().c_str());
            return;
        }
        regions = result.content->regions.size();
        benchmark::DoNotOptimize(result.content.get());
    }
    state.counters["regions"] = static_cast<double>(regions);
    state.counters["peak_rss_MB"] = PeakMemoryMB();
}

void BM_ContentBuild_Fixture28(benchmark::State& state) {
    const std::string dir = kRoot + "/tests/fixtures/regions28";
    BuildEdition(state, dir, dir + "/GameStrings.csv");
}
BENCHMARK(BM_ContentBuild_Fixture28)->Unit(benchmark::kMillisecond);

void BM_ContentBuild_Europe(benchmark::State& state) {
    const std::string dir = kRoot + "/editions/europe";
    if (!std::filesystem::is_directory(dir)) {
        state.SkipWithError("editions/europe is not there");
        return;
    }
    BuildEdition(state, dir, kRoot + "/assets/strings/GameStrings.csv");
}
BENCHMARK(BM_ContentBuild_Europe)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

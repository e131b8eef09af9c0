// Cost of sequences at scale: one frame step of 10,000 running ScaleLerp transitions on
// 10,000 nodes, and 10,000 transitions started and ended within a frame (the start and
// end bookkeeping). Counters give the cost per sequence; run with repetitions for medians:
//   bench_sequences --benchmark_repetitions=15 --benchmark_report_aggregates_only=true
#include "engine/Node.h"
#include "engine/Sequence.h"
#include "game/anim/Transitions.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kCount = 10000;
constexpr float kFrame = 1.0f / 60.0f;

std::vector<engine::Node*> MakeNodes(engine::Node& root) {
    std::vector<engine::Node*> nodes;
    nodes.reserve(kCount);
    for (int i = 0; i < kCount; ++i)
        nodes.push_back(root.NewChild("n" + std::to_string(i)));
    return nodes;
}

void PerSequence(benchmark::State& state) {
    state.counters["per_sequence"] = benchmark::Counter(
        kCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One frame step while 10,000 transitions run; a tiny speed keeps them all running.
void BM_StepTenThousandScaleLerps(benchmark::State& state) {
    engine::Node root("root");
    std::vector<engine::Node*> nodes = MakeNodes(root);
    engine::SequenceRunner runner;
    for (engine::Node* n : nodes)
        runner.Start(Transitions::ScaleLerp(n, 0.5f, 1.5f, 1e-6f), "ScaleLerp");
    for (auto _ : state)
        runner.Step(kFrame);
    if (runner.RunningCount() != static_cast<std::size_t>(kCount))
        state.SkipWithError("transitions ended during the measurement");
    PerSequence(state);
}
BENCHMARK(BM_StepTenThousandScaleLerps)->Unit(benchmark::kMicrosecond);

// 10,000 transitions started in one frame and all ending in the next step.
void BM_StartAndEndTenThousand(benchmark::State& state) {
    engine::Node root("root");
    std::vector<engine::Node*> nodes = MakeNodes(root);
    engine::SequenceRunner runner;
    for (auto _ : state) {
        for (engine::Node* n : nodes)
            runner.Start(Transitions::ScaleLerp(n, 0.5f, 1.5f, 100.0f), "ScaleLerp");
        runner.Step(kFrame);
    }
    PerSequence(state);
}
BENCHMARK(BM_StartAndEndTenThousand)->Unit(benchmark::kMicrosecond);

// 10,000 sequences each waiting for one shared sequence, all resumed in the frame it ends.
engine::Sequence WaitForHandle(engine::SequenceHandle h) {
    co_await h;
}
engine::Sequence OneFrame() {
    co_await engine::NextFrame{};
}

void BM_TenThousandWaitersResume(benchmark::State& state) {
    engine::SequenceRunner runner;
    for (auto _ : state) {
        state.PauseTiming();
        engine::SequenceHandle target = runner.Start(OneFrame(), "target");
        for (int i = 0; i < kCount; ++i)
            runner.Start(WaitForHandle(target), "waiter");
        state.ResumeTiming();
        runner.Step(kFrame);
    }
    PerSequence(state);
}
BENCHMARK(BM_TenThousandWaitersResume)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

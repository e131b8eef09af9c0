// Cost of preparing a whole Random quiz on the largest edition shape (50 regions with
// shields, birds and flowers): the question list, then for every one of the 25
// questions its topic pair and its options, as the quiz run asks for them.
// Run: bench_quiz --benchmark_repetitions=20 --benchmark_report_aggregates_only=true
#include "TestEdition.h"
#include "engine/Log.h"

#include <benchmark/benchmark.h>

using namespace testing_support;

namespace {
void BM_RandomQuiz(benchmark::State& state) {
    engine::SetLogSink([](const std::string&) {}); // keep the diagnostics off the terminal
    TestEdition ed(LargestEditionShape(), 99);
    GameController& gc = *ed.gc;
    gc.gameMode = "Standard";
    gc.gameType = "MC";
    gc.currentStandardQuestionTopicString = "Random";
    gc.currentDifficultyIndex = static_cast<int>(state.range(0)) - 1;
    gc.currentDifficulty = QuizState::PageNumToDifficulty(gc.currentDifficultyIndex);
    for (auto _ : state) {
        if (!gc.quiz.GenerateQuestionList()) state.SkipWithError("quiz refused");
        gc.quiz.InitializeQuestionParameters();
        for (int k = 0; k < gc.numOfQuestions; ++k) {
            gc.quiz.PrepareQuestionTopics(k);
            gc.quiz.AdvanceToNextQuestion();
            gc.quiz.AssignMultipleChoiceOptions();
            benchmark::DoNotOptimize(gc.mcOption1);
        }
    }
    engine::SetLogSink({});
    state.SetLabel("25 questions, level " + std::to_string(state.range(0)));
}
} // namespace

BENCHMARK(BM_RandomQuiz)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

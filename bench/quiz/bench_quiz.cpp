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
    QuizParts& parts = *ed.parts;
    parts.quiz.gameMode = "Standard";
    parts.quiz.gameType = "MC";
    parts.quiz.currentStandardQuestionTopicString = "Random";
    parts.quiz.currentDifficultyIndex = static_cast<int>(state.range(0)) - 1;
    parts.quiz.currentDifficulty =
        QuizState::PageNumToDifficulty(parts.quiz.currentDifficultyIndex);
    for (auto _ : state) {
        if (!parts.quiz.GenerateQuestionList()) state.SkipWithError("quiz refused");
        parts.quiz.InitializeQuestionParameters();
        for (int k = 0; k < parts.quiz.numOfQuestions; ++k) {
            parts.quiz.PrepareQuestionTopics(k);
            parts.quiz.AdvanceToNextQuestion();
            parts.quiz.AssignMultipleChoiceOptions();
            benchmark::DoNotOptimize(parts.quiz.mcOption1);
        }
    }
    engine::SetLogSink({});
    state.SetLabel("25 questions, level " + std::to_string(state.range(0)));
}
} // namespace

BENCHMARK(BM_RandomQuiz)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

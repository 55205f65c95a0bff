// Evaluations of a field's expression with a name of the scope, as a numeric field makes one per
// keystroke and per commit; the target is at least 2 million a second.
#include "framework/expr/evaluator.h"
#include "framework/expr/number_text.h"
#include "framework/expr/scope.h"

#include <benchmark/benchmark.h>

namespace {

void BM_EvaluateWithName(benchmark::State& state) {
    CQBScope* scope = CreateExpressionScope();
    scope->AddDouble("W", 2.0);
    QBValue result;
    for (auto _ : state) {
        EvaluateExpression("2*(3+4.5)/W", scope, nullptr, nullptr, nullptr, &result);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations());
    scope->Release();
}
BENCHMARK(BM_EvaluateWithName);

void BM_EvaluatePlainNumber(benchmark::State& state) {
    QBValue result;
    int32_t plain = 0;
    for (auto _ : state) {
        EvaluateExpression("1234.5678", nullptr, nullptr, nullptr, &plain, &result);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluatePlainNumber);

void BM_StepNumberText(benchmark::State& state) {
    for (auto _ : state) {
        std::string text = "-1234.56";
        int32_t caret = 3;
        StepNumberText(text, caret, 1);
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StepNumberText);

} // namespace

// A 60-control dialog (buttons and statics) through MFC: made from its template with
// CDialog::Create, and painted again whole.
#include "platform/mfc/dialog.h"

#include <benchmark/benchmark.h>

namespace {

constexpr UINT kSixty = 100; // IDD_SIXTY in resources/sixty.rc

void CreateFromTemplate(benchmark::State& state) {
    for (auto _ : state) {
        CDialog dialog;
        if (!dialog.Create(kSixty)) state.SkipWithError("the template did not load");
        state.PauseTiming();
        dialog.DestroyWindow();
        state.ResumeTiming();
    }
}
BENCHMARK(CreateFromTemplate)->Unit(benchmark::kMillisecond);

void RepaintWhole(benchmark::State& state) {
    CDialog dialog;
    if (!dialog.Create(kSixty)) state.SkipWithError("the template did not load");
    dialog.UpdateWindow();
    for (auto _ : state)
        dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    dialog.DestroyWindow();
}
BENCHMARK(RepaintWhole)->Unit(benchmark::kMillisecond);

} // namespace

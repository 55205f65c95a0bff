// One drag move in the colour picker: the values, the diagram and the repaint of the dialog, at
// most 16 ms. On the wheel every move changes the hue and saturation, and the brightness bar is
// rebuilt; on the bar only the brightness changes, and the bar is not rebuilt. "bar_builds" is the
// number of bar builds per move.
#include "bench/framework_bench_app.h"
#include "framework/controls/colour/colour_picker_dlg.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Picker {
    uint32_t colour = 0xFF3080C0;
    std::unique_ptr<CQFColorPickerDlg> dialog;
    Picker() {
        framework_bench::App("colour");
        dialog = std::make_unique<CQFColorPickerDlg>(&colour, true, 0, nullptr);
        dialog->Create(CQFColorPickerDlg::kAlphaTemplate);
        dialog->ShowWindow(SW_SHOW);
        dialog->UpdateWindow();
    }
    ~Picker() { dialog->DestroyWindow(); }
    void Send(UINT message, POINT p) {
        dialog->SendMessage(message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(p.x, p.y));
    }
};

void BM_WheelDragMove(benchmark::State& state) {
    Picker picker;
    const qfcolour::IntPoint c = picker.dialog->WheelCentre();
    picker.Send(WM_LBUTTONDOWN, {c.x + 20, c.y});
    const int before = picker.dialog->BarBuilds();
    int step = 0;
    for (auto _ : state) {
        ++step;
        // Around the centre at changing distances: hue and saturation change at every move.
        const int dx = (step % 2 ? 1 : -1) * (10 + step % 80), dy = (step % 3) * 7 - 7;
        picker.Send(WM_MOUSEMOVE, {c.x + dx, c.y + dy});
    }
    picker.Send(WM_LBUTTONUP, {c.x, c.y});
    state.counters["bar_builds"] =
        benchmark::Counter(picker.dialog->BarBuilds() - before, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WheelDragMove)->Unit(benchmark::kMillisecond);

void BM_BarDragMove(benchmark::State& state) {
    Picker picker;
    const CRect bar = picker.dialog->BarRect();
    const int x = (bar.left + bar.right) / 2;
    picker.Send(WM_LBUTTONDOWN, {x, bar.top + 5});
    const int before = picker.dialog->BarBuilds();
    int step = 0;
    for (auto _ : state) {
        ++step;
        picker.Send(WM_MOUSEMOVE, {x, bar.top + 1 + step % (bar.Height() - 2)});
    }
    picker.Send(WM_LBUTTONUP, {x, bar.top});
    state.counters["bar_builds"] =
        benchmark::Counter(picker.dialog->BarBuilds() - before, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BarDragMove)->Unit(benchmark::kMillisecond);

} // namespace

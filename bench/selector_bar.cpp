// The selector bar docked at the left of a 1000-pixel-high frame with 100 groups, whose captions
// need more room than the bar has: one measure and place of every button (captions measured with
// the bar's font, lengths shrunk to fit; at most 1 ms), and one cold paint of the bar with it.
#include "framework/dialogs/selector_bar.h"
#include "bench/framework_bench_app.h"
#include "platform/mfc/frame.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

struct Bar {
    CFrameWnd* frame = new CFrameWnd;
    CQFDialogContainerSelectorBar bar;
    Bar() {
        framework_bench::App("selector");
        frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1200, 1000));
        bar.Create(frame, 0xE81B);
        frame->RecalcLayout();
        for (int i = 0; i < 100; ++i) {
            QFSelectorGroup g;
            char caption[64];
            std::snprintf(caption, sizeof caption, "Settings of group %d", i);
            g.caption = caption;
            g.visible = true;
            g.fixedCaption = true;
            bar.m_groups.push_back(g);
        }
    }
    ~Bar() {
        bar.DestroyWindow();
        frame->DestroyWindow();
    }
};

void BM_SelectorLayout100(benchmark::State& state) {
    Bar b;
    for (auto _ : state) {
        b.bar.m_bNeedMeasure = true;
        b.bar.MeasureAndPlace();
    }
    state.counters["shortest"] = b.bar.m_groups.back().length;
}
BENCHMARK(BM_SelectorLayout100)->Unit(benchmark::kMillisecond);

void BM_SelectorPaintCold100(benchmark::State& state) {
    Bar b;
    for (auto _ : state) {
        b.bar.m_bNeedRepaint = true;
        b.bar.Paint(nullptr);
    }
}
BENCHMARK(BM_SelectorPaintCold100)->Unit(benchmark::kMillisecond);

} // namespace

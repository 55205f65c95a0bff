// Framework toolbars: a bar of 100 items with texts rendered cold (content cache dropped) and
// copied from its cache, the text-fit search of its items, and the arrangement of a wrapping bar
// of 200 elements with its row breaks.
// Targets: cold render at most 15 ms, cached copy at most 1 ms, Arrange with WrapRows at most
// 0.5 ms (no quadratic search). The text fit reports its probes per item.
#include "framework/controls/toolbar/qf_toolbar.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/wnd.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// Wide enough to show all of the 100 items (66 pixels each).
constexpr int kWide = 6700;

// A parent window with one bar of count add-on buttons (24 x 24 pictures), texts on every one.
struct Bench {
    CWnd parent;
    CQFToolbar bar;
    std::unique_ptr<Gdiplus::Bitmap> picture;

    Bench(int count, DWORD style, int width, int height, bool texts) {
        ULONG_PTR token = 0;
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&token, &input, nullptr);
        parent.CreateEx(0, nullptr, "bench", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr);
        bar.CreateBar(&parent, WS_CHILD | WS_VISIBLE | style, 0, RECT{0, 0, 0, 0}, 1);
        bar.MoveWindow(0, 0, width, height);
        bar.LoadFromLists(0, QFTB_CUSTOMIZABLE | QFTB_IGNORE_MODES | QFTB_FIXED_ORIENTATION, {}, {}, {}, {},
                          0, 0, 400, 0, 0, 700);
        bar.SetOrientation(2);
        picture = std::make_unique<Gdiplus::Bitmap>(texts ? 64 : 24, 24, Gdiplus::PixelFormat32bppARGB);
        {
            Gdiplus::Graphics g(picture.get());
            g.Clear(Gdiplus::Color(255, 90, 120, 200));
        }
        for (int i = 0; i < count; ++i) {
            bar.AddAddOnButton(0, 5000 + static_cast<uint32_t>(i), picture.get(), nullptr, nullptr, "");
            QFToolbarItem& item = bar.Item(0);
            item.flags = i % 7 == 3 ? QFTBI_RADIO : 0;
            if (texts) {
                item.textRect = {26, 0, 62, 24};
                item.displayText = L"Item " + std::to_wstring(i);
            }
        }
        bar.Arrange(true);
    }
};

void BM_RenderCold(benchmark::State& state) {
    Bench b(100, 0, kWide, 40, true);
    for (auto _ : state) {
        b.bar.Redraw();
        b.bar.RenderContent(nullptr);
        benchmark::DoNotOptimize(b.bar.HasContentCache());
    }
}
BENCHMARK(BM_RenderCold)->Unit(benchmark::kMillisecond);

void BM_RenderCached(benchmark::State& state) {
    Bench b(100, 0, kWide, 40, true);
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP target = ::CreateCompatibleBitmap(screen, kWide, 40);
    HGDIOBJ old = ::SelectObject(dc, target);
    b.bar.RenderContent(nullptr);
    for (auto _ : state)
        b.bar.RenderContent(dc);
    ::SelectObject(dc, old);
    ::DeleteObject(target);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
}
BENCHMARK(BM_RenderCached)->Unit(benchmark::kMillisecond);

void BM_TextFit(benchmark::State& state) {
    Bench b(100, 0, kWide, 40, true);
    HDC screen = ::GetDC(nullptr);
    int64_t probes = 0, items = 0;
    for (auto _ : state) {
        for (int i = 0; i < b.bar.GetItemCount(); ++i) {
            benchmark::DoNotOptimize(b.bar.FitTextSize(b.bar.Item(i), screen));
            probes += b.bar.LastFitProbes();
            ++items;
        }
    }
    ::ReleaseDC(nullptr, screen);
    state.counters["probes_per_item"] = items ? static_cast<double>(probes) / static_cast<double>(items) : 0;
}
BENCHMARK(BM_TextFit)->Unit(benchmark::kMillisecond);

void BM_ArrangeWrap(benchmark::State& state) {
    Bench b(200, QFTBS_WRAP, 500, 400, false);
    for (auto _ : state) {
        b.bar.Arrange(true);
        benchmark::DoNotOptimize(b.bar.RowBreaks().size());
    }
    state.counters["rows"] = static_cast<double>(b.bar.RowBreaks().size() + 1);
}
BENCHMARK(BM_ArrangeWrap)->Unit(benchmark::kMillisecond);

} // namespace

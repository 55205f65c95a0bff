// Repainting a framework dialog of 1920 x 1080 with 50 transparent controls (25 check boxes, 25
// static texts) over the tiled, overlaid background: cold (the cached background dropped first,
// target at most 40 ms) and warm (at most 8 ms); one step of a resize drag (the cache is dropped on
// every size change); and the same controls on a page inside the dialog, whose background comes
// through its parent. Each reports "chain_depth", the deepest chain of background requests.
//
// Dialog containers: one band layout (RecalcLayout with PositionPages) over 200 pages in a
// container of 400 x 800 (at most 2 ms; "shown" counts the page windows left visible, the others
// are hidden rather than moved), and a 1920 x 1080 container of 20 framework pages under their
// caption bars repainted cold (every cached background and caption bitmap dropped, at most 40 ms)
// and warm (at most 8 ms).
//
// Floating frames: a frame dragged over a container of 50 pages, each mouse move taking the old
// drop mark away, probing the windows under the frame's corner and marking the page there (at most
// 0.5 ms a move; "marks" counts the moves that left a mark).
#include "bench/framework_bench_app.h"
#include "framework/controls/dlg_expand_button.h"
#include "framework/controls/qf_button.h"
#include "framework/controls/qf_static.h"
#include "framework/dialogs/dialog_container.h"
#include "framework/dialogs/float_frame.h"
#include "framework/dialogs/qf_dialog.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace fdt = framework::dialogs::testing;

namespace {

constexpr UINT kPopupTemplate = 100, kPageTemplate = 101;
constexpr int kControls = 50;

framework_bench::BenchApp& App() {
    return framework_bench::App("dialogs");
}

// A grid of transparent controls over the whole client area of parent.
void AddControls(CWnd& parent) {
    CRect client;
    parent.GetClientRect(&client);
    const int columns = 10, rows = kControls / columns;
    const int cellWidth = client.Width() / columns, cellHeight = client.Height() / rows;
    for (int i = 0; i < kControls; ++i) {
        const CRect cell(i % columns * cellWidth + 10, i / columns * cellHeight + 10,
                         i % columns * cellWidth + cellWidth - 10, i / columns * cellHeight + 40);
        const std::string label = "Control " + std::to_string(i + 1);
        if (i % 2 == 0) {
            auto* button = new CQFButton;
            button->Create(label.c_str(), WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, cell, &parent, 3000 + i);
        } else {
            HWND text =
                ::CreateWindowExA(0, "STATIC", label.c_str(), WS_CHILD | WS_VISIBLE, cell.left, cell.top,
                                  cell.Width(), cell.Height(), parent.m_hWnd,
                                  reinterpret_cast<HMENU>(static_cast<intptr_t>(3000 + i)), nullptr, nullptr);
            (new CQFStatic)->SubclassWindow(text);
        }
    }
}

struct Screen {
    std::unique_ptr<CQFDialogImpl> dialog;
    std::unique_ptr<CQFDialogImpl> page; // null: the controls are on the dialog itself

    explicit Screen(bool onPage) {
        App();
        dialog = std::make_unique<CQFDialogImpl>(kPopupTemplate);
        dialog->m_placementMode = CQFDialogBase::kPlaceTemplate;
        dialog->Create(kPopupTemplate);
        RECT frame{0, 0, 1920, 1080};
        ::AdjustWindowRectEx(&frame, dialog->GetStyle(), FALSE, dialog->GetExStyle());
        dialog->SetWindowPos(nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top, SWP_NOZORDER);
        CWnd* holder = dialog.get();
        if (onPage) {
            page = std::make_unique<CQFDialogImpl>(kPageTemplate, dialog.get());
            page->Create(kPageTemplate, dialog.get());
            page->SetWindowPos(nullptr, 0, 0, 1920, 1080, SWP_NOZORDER);
            holder = page.get();
        }
        AddControls(*holder);
        dialog->ShowWindow(SW_SHOW);
        Repaint();
    }
    ~Screen() {
        if (page) page->DestroyWindow();
        dialog->DestroyWindow();
    }
    void Repaint() const {
        dialog->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
    void DropCaches() const {
        for (CQFDialogImpl* d : {dialog.get(), page.get()}) {
            if (!d) continue;
            d->SetOverlayImage(0);
            d->SetOverlayImage(1);
        }
    }
};

void Report(benchmark::State& state, int builds) {
    state.counters["chain_depth"] = fdt::DeepestBackgroundChain();
    state.counters["background_builds"] =
        benchmark::Counter(fdt::BackgroundBuilds() - builds, benchmark::Counter::kAvgIterations);
}

void BM_RepaintCold(benchmark::State& state) {
    Screen screen(state.range(0) != 0);
    fdt::ResetBackgroundDepth();
    const int builds = fdt::BackgroundBuilds();
    for (auto _ : state) {
        screen.DropCaches();
        screen.Repaint();
    }
    Report(state, builds);
}
BENCHMARK(BM_RepaintCold)->ArgName("on_page")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RepaintWarm(benchmark::State& state) {
    Screen screen(state.range(0) != 0);
    fdt::ResetBackgroundDepth();
    const int builds = fdt::BackgroundBuilds();
    for (auto _ : state)
        screen.Repaint();
    Report(state, builds);
}
BENCHMARK(BM_RepaintWarm)->ArgName("on_page")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One step of a resize drag: 8 pixels narrower or wider in turn, painted at once.
void BM_ResizeStep(benchmark::State& state) {
    Screen screen(false);
    fdt::ResetBackgroundDepth();
    const int builds = fdt::BackgroundBuilds();
    CRect frame;
    screen.dialog->GetWindowRect(&frame);
    int step = 0;
    for (auto _ : state) {
        const int width = frame.Width() - (++step % 2) * 8;
        screen.dialog->SetWindowPos(nullptr, 0, 0, width, frame.Height(), SWP_NOMOVE | SWP_NOZORDER);
        screen.dialog->UpdateWindow();
    }
    Report(state, builds);
}
BENCHMARK(BM_ResizeStep)->Unit(benchmark::kMillisecond);

// --- Dialog containers

struct Bands {
    std::unique_ptr<CQFDialogImpl> dialog;
    std::unique_ptr<CQFDialogContainer> container;
    std::vector<CQFDialogImpl*> pages;

    Bands(int width, int height) {
        App();
        dialog = std::make_unique<CQFDialogImpl>(kPopupTemplate);
        dialog->m_placementMode = CQFDialogBase::kPlaceTemplate;
        dialog->Create(kPopupTemplate);
        RECT frame{0, 0, width, height};
        ::AdjustWindowRectEx(&frame, dialog->GetStyle(), FALSE, dialog->GetExStyle());
        dialog->SetWindowPos(nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top, SWP_NOZORDER);
        container = std::make_unique<CQFDialogContainer>(false);
        const CRect area(0, 0, width, height);
        container->Create(dialog.get(), &area, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0);
        container->SetAccordion(false);
    }
    ~Bands() {
        container->DestroyWindow();
        dialog->DestroyWindow();
    }
    void Repaint() const {
        dialog->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
};

// Plain page windows of the given size, added with one layout at the end.
void AddPlainPages(CQFDialogContainer& container, int count, int firstId, int width, int height) {
    container.EnableLayout(false);
    for (int i = 0; i < count; ++i) {
        auto* page = new CWnd;
        page->CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, width, height, container.m_hWnd,
                       nullptr);
        container.AddDialog(firstId + i, page, 0, nullptr, 0);
    }
    container.EnableLayout(true);
}

void BM_ContainerLayout200(benchmark::State& state) {
    Bands bands(400, 800);
    AddPlainPages(*bands.container, 200, 1000, 380, 40);
    bands.dialog->ShowWindow(SW_SHOW);
    int scroll = 0;
    for (auto _ : state) {
        // A different stretch of the pages in view each time.
        scroll = (scroll + 400) % 10000;
        bands.container->m_nScrollPos = scroll;
        bands.container->RecalcLayout();
    }
    int shown = 0;
    for (int i = 0; i < bands.container->GetPageCount(); ++i)
        shown += ::IsWindowVisible(bands.container->GetPageWnd(i)->m_hWnd) ? 1 : 0;
    state.counters["shown"] = shown;
}
BENCHMARK(BM_ContainerLayout200)->Unit(benchmark::kMillisecond);

// Twenty framework pages under their captions, on screen and painted once.
void AddTwentyPages(Bands& bands) {
    for (int i = 0; i < 20; ++i) {
        auto* page = new CQFDialogImpl(kPageTemplate);
        page->Create(kPageTemplate, bands.container.get());
        page->SetWindowPos(nullptr, 0, 0, 1900, 1080 / 20 - 22, SWP_NOZORDER | SWP_NOMOVE);
        bands.container->AddDialog(1000 + i, page, 0, nullptr, 0);
        bands.pages.push_back(page);
    }
    bands.dialog->ShowWindow(SW_SHOW);
    bands.Repaint();
}

void BM_ContainerRepaintCold(benchmark::State& state) {
    Bands bands(1920, 1080);
    AddTwentyPages(bands);
    const int builds = fdt::BackgroundBuilds();
    CRect client;
    bands.container->GetClientRect(&client);
    bool raised = false;
    for (auto _ : state) {
        raised = !raised;
        // A size message drops the container's background; an overlay change each page's.
        bands.container->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
        for (CQFDialogImpl* page : bands.pages) {
            page->SetOverlayImage(1);
            page->SetOverlayImage(0);
        }
        for (int i = 0; i < bands.container->GetPageCount(); ++i)
            if (CQFDlgExpandButton* caption = bands.container->GetPage(i)->header)
                caption->SetStateBit(CQFDlgExpandButton::kRaisedTop, raised);
        bands.Repaint();
    }
    state.counters["background_builds"] =
        benchmark::Counter(fdt::BackgroundBuilds() - builds, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ContainerRepaintCold)->Unit(benchmark::kMillisecond);

void BM_ContainerRepaintWarm(benchmark::State& state) {
    Bands bands(1920, 1080);
    AddTwentyPages(bands);
    const int builds = fdt::BackgroundBuilds();
    for (auto _ : state)
        bands.Repaint();
    state.counters["background_builds"] = fdt::BackgroundBuilds() - builds;
}
BENCHMARK(BM_ContainerRepaintWarm)->Unit(benchmark::kMillisecond);

// --- Floating frames

void BM_FloaterDropProbe(benchmark::State& state) {
    Bands bands(400, 1000);
    bands.container->SetDropTargetMode(2);
    AddPlainPages(*bands.container, 50, 1000, 380, 40);
    bands.dialog->ShowWindow(SW_SHOW);
    CRect area;
    bands.container->GetWindowRect(&area);

    auto* frame = new CQFDlgContFloatFrame; // deletes itself when its pages are docked
    frame->Create(bands.dialog.get(), nullptr, CRect(area.right + 100, 100, area.right + 360, 300), true);
    AddPlainPages(frame->Container(), 2, 2000, 240, 60);
    frame->UpdateLayout(false);
    frame->ShowWindow(SW_SHOWNA);
    CRect start;
    frame->GetWindowRect(&start);
    const POINT grab{start.left + 40, start.top + 10};
    frame->StartDrag(grab.x, grab.y, false, reinterpret_cast<LPARAM>(frame->Container().m_hWnd), true);

    int step = 0, marks = 0, moves = 0;
    for (auto _ : state) {
        // The frame's corner over a different part of the pages each time.
        step = (step + 7) % 40;
        POINT cursor{area.left + 60 + 40, area.top + 10 + step * 23 + 10};
        frame->ScreenToClient(&cursor);
        frame->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(cursor.x, cursor.y));
        marks += frame->DropTarget() ? 1 : 0;
        ++moves;
    }
    state.counters["marks"] = moves ? static_cast<double>(marks) / moves : 0.0;
    frame->SendMessage(WM_LBUTTONUP, 0, 0);
}
BENCHMARK(BM_FloaterDropProbe)->Unit(benchmark::kMicrosecond);

} // namespace

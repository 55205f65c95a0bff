// The window system's hot paths: SendMessage, post-get-dispatch, painting a tree of windows into
// its surface, and what a window costs in memory.
#include "platform/user32/user32.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <vector>

namespace {

LRESULT Echo(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_USER) return static_cast<LRESULT>(wp);
    return DefWindowProcA(w, m, wp, lp);
}

LRESULT Painter(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        RECT r;
        GetClientRect(w, &r);
        FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        EndPaint(w, &ps);
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

const char* Class(const char* name, WNDPROC proc) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
    RegisterClassA(&wc);
    return name;
}

void SendToWindow(benchmark::State& state) {
    HWND w = CreateWindowExA(0, Class("BenchEcho", Echo), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             nullptr, nullptr);
    WPARAM i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(SendMessageA(w, WM_USER, ++i, 0));
    state.SetItemsProcessed(state.iterations());
    DestroyWindow(w);
}
BENCHMARK(SendToWindow);

void PostGetDispatch(benchmark::State& state) {
    HWND w = CreateWindowExA(0, Class("BenchEcho", Echo), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             nullptr, nullptr);
    MSG msg;
    for (auto _ : state) {
        PostMessageA(w, WM_USER, 1, 0);
        GetMessageA(&msg, nullptr, 0, 0);
        benchmark::DoNotOptimize(DispatchMessageA(&msg));
    }
    state.SetItemsProcessed(state.iterations());
    DestroyWindow(w);
}
BENCHMARK(PostGetDispatch);

// A 1280 x 800 frame with 300 children in a grid (20 x 15, each 64 x 53), all painted again.
void PaintTree(benchmark::State& state) {
    HWND frame = CreateWindowExA(0, Class("BenchPaint", Painter), "", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 1280,
                                 800, nullptr, nullptr, nullptr, nullptr);
    for (int i = 0; i < 300; ++i)
        CreateWindowExA(0, "BenchPaint", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, (i % 20) * 64,
                        (i / 20) * 53, 64, 53, frame, nullptr, nullptr, nullptr);
    ShowWindow(frame, SW_SHOWNA);
    UpdateWindow(frame);
    for (auto _ : state) {
        RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
    state.SetItemsProcessed(state.iterations() * 301);
    DestroyWindow(frame);
}
BENCHMARK(PaintTree)->Unit(benchmark::kMillisecond);

// Bytes the heap gives out for each child window without extra bytes.
void MemoryPerWindow(benchmark::State& state) {
    HWND frame = CreateWindowExA(0, Class("BenchEcho", Echo), "", WS_POPUP, 0, 0, 1280, 800, nullptr, nullptr,
                                 nullptr, nullptr);
    constexpr int kWindows = 5000;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<HWND> made;
        made.reserve(kWindows); // the list itself is not the windows' cost
        const size_t before = mallinfo2().uordblks;
        state.ResumeTiming();
        for (int i = 0; i < kWindows; ++i)
            made.push_back(CreateWindowExA(0, "BenchEcho", "", WS_CHILD | WS_VISIBLE, i % 1000, i / 1000, 10,
                                           10, frame, nullptr, nullptr, nullptr));
        state.PauseTiming();
        const size_t after = mallinfo2().uordblks;
        state.counters["bytes_per_window"] = static_cast<double>(after - before) / kWindows;
        for (HWND h : made)
            DestroyWindow(h);
        state.ResumeTiming();
    }
    DestroyWindow(frame);
}
BENCHMARK(MemoryPerWindow)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

// The common controls' bulk paths: 100 000 list-view rows inserted (with the heap each row costs
// beyond its text), the same rows sorted through a callback, and 100 000 tree items inserted
// (1 000 folders of 99 items each). The controls are shown, so insertion pays for invalidation
// as an application's would.
#include "bench/heap_accounting.h"
#include "platform/comctl32/commctrl.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

namespace {

// Each benchmark makes one visible parent window and, in every iteration, a fresh control inside
// it, so no iteration sees rows left by the one before. Creating and destroying the control
// happens with the timer paused; the filling or sorting runs with it on. The two list-view
// benchmarks share the shuffled row data, which one inserts and the other sorts back into order.
constexpr int kRows = 100000;

LRESULT ParentProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProcA(w, m, wp, lp);
}

HWND Parent() {
    InitCommonControls();
    WNDCLASSA wc{};
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = "BenchControlsParent";
    // The result is ignored because the class outlives the window: a later benchmark registers the
    // same name again, that call fails, and the first registration still serves.
    RegisterClassA(&wc);
    return CreateWindowExA(0, "BenchControlsParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                           nullptr, nullptr, nullptr);
}

HWND List(HWND parent) {
    HWND lv = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 600, 400, parent,
                              nullptr, nullptr, nullptr);
    // Report view shows rows only under a column, so one must exist before Fill. The cast is
    // needed because the structure's text pointer is not const, though inserting only reads it.
    LVCOLUMNA column{LVCF_TEXT | LVCF_WIDTH, 0, 200, const_cast<LPSTR>("Name"), 0, 0};
    SendMessageA(lv, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    return lv;
}

// Rows "row 0".."row 99999" with shuffled data, appended.
void Fill(HWND lv, const std::vector<LPARAM>& data) {
    char text[32];
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    // Set once: each pass rewrites the buffer, which works because the control copies the text
    // before SendMessageA returns.
    item.pszText = text;
    for (int i = 0; i < kRows; ++i) {
        std::snprintf(text, sizeof text, "row %d", i);
        // The index equals the current row count, so each row is appended; this holds only for a
        // list that starts empty.
        item.iItem = i;
        item.lParam = data[static_cast<size_t>(i)];
        SendMessageA(lv, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
}

std::vector<LPARAM> Shuffled() {
    std::vector<LPARAM> data(kRows);
    for (int i = 0; i < kRows; ++i)
        data[static_cast<size_t>(i)] = i;
    // The fixed seed gives the same order on each call, so both list-view benchmarks work on
    // identical data.
    std::shuffle(data.begin(), data.end(), std::mt19937(7));
    return data;
}

void BM_ListViewInsert100k(benchmark::State& state) {
    HWND parent = Parent();
    const auto data = Shuffled();
    long long bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        HWND lv = List(parent);
        // Read after List, so the control and its column stay out of the figure.
        const long long base = heap_accounting::live.load();
        heap_accounting::counting = true;
        state.ResumeTiming();
        Fill(lv, data);
        state.PauseTiming();
        heap_accounting::counting = false;
        // Taken before DestroyWindow, while the rows still hold their memory. Each iteration
        // overwrites it, so the counter reports the last one.
        bytes = heap_accounting::live.load() - base;
        DestroyWindow(lv);
        state.ResumeTiming();
    }
    // The texts are short enough to live inside the row, so every byte counted is beyond them.
    state.counters["heap_bytes_per_row"] = static_cast<double>(bytes) / kRows;
    DestroyWindow(parent);
}
BENCHMARK(BM_ListViewInsert100k)->Unit(benchmark::kMillisecond);

// Receives the lParam values Fill stored, not row indices. Comparing avoids narrowing a 64-bit
// difference to int, which could flip its sign; 5 against 9 gives -1.
int CALLBACK ByData(LPARAM a, LPARAM b, LPARAM) {
    return a < b ? -1 : a > b ? 1 : 0;
}

void BM_ListViewSortCallback100k(benchmark::State& state) {
    HWND parent = Parent();
    const auto data = Shuffled();
    for (auto _ : state) {
        state.PauseTiming();
        HWND lv = List(parent);
        // Refilled each time, since a second sort would otherwise start from sorted rows.
        Fill(lv, data);
        state.ResumeTiming();
        SendMessageA(lv, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(&ByData));
        state.PauseTiming();
        DestroyWindow(lv);
        state.ResumeTiming();
    }
    DestroyWindow(parent);
}
BENCHMARK(BM_ListViewSortCallback100k)->Unit(benchmark::kMillisecond);

void BM_TreeViewInsert100k(benchmark::State& state) {
    HWND parent = Parent();
    for (auto _ : state) {
        state.PauseTiming();
        HWND tv = CreateWindowExA(0, WC_TREEVIEWA, "", WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES,
                                  0, 0, 600, 400, parent, nullptr, nullptr, nullptr);
        state.ResumeTiming();
        char text[32];
        TVINSERTSTRUCTA insert{};
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM;
        insert.item.pszText = text;
        for (int folder = 0; folder < 1000; ++folder) {
            std::snprintf(text, sizeof text, "folder %d", folder);
            // Reset for each folder, because the item loop leaves the previous folder as parent
            // and the next folder would nest inside it.
            insert.hParent = TVI_ROOT;
            insert.item.lParam = folder;
            auto f = reinterpret_cast<HTREEITEM>(
                SendMessageA(tv, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
            insert.hParent = f;
            for (int i = 0; i < 99; ++i) {
                std::snprintf(text, sizeof text, "item %d", i);
                insert.item.lParam = i;
                SendMessageA(tv, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert));
            }
        }
        state.PauseTiming();
        DestroyWindow(tv);
        state.ResumeTiming();
    }
    DestroyWindow(parent);
}
BENCHMARK(BM_TreeViewInsert100k)->Unit(benchmark::kMillisecond);

} // namespace

// A plant search with five criteria (height from and to, two frost values, cut flowers, the
// flowering month) over 10 000 plants, about 1 700 of which match, through the search dialog:
// "first_rows_ms" is the time from the click until the list has painted its first ten rows
// (target under 100 ms), the benchmark's own time the whole search until every row is in the list
// (target under 500 ms).
#include "converter/dbui/plant_search_dialog.h"
#include "framework/app/qf_winapp.h"
#include "framework/resources/resource_ids.h"
#include "platform/comctl32/commctrl.h"
#include "platform/dao/dao.h"
#include "tests/support/plant_db.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace {

// Drives the search dialog through window messages against a database generated in a temporary
// folder. The application is started once, then the benchmark opens the file, fills in the
// criteria and sends the button's click in each pass. A replacement window procedure on the result
// list watches for paints and shares g_seen and g_firstRows with the timed loop.
class BenchApp : public CQFWinAppImpl {
public:
    const char* GetCompanyName() override { return "Halvik"; }
};

// The process id in the name keeps simultaneous runs apart. Removal passes an error_code so that a
// failed delete does not throw out of the destructor.
struct Folder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("wq5_bench_plants_" + std::to_string(getpid()));
    Folder() { std::filesystem::create_directories(path); }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// Made on the first call and removed when the program ends normally, so the database file stays
// available to every run in between.
Folder& Data() {
    static Folder folder;
    return folder;
}

void StartApp() {
    static BenchApp* app = [] {
        // Set before InitInstance, so the variable is already in place when the application
        // initialises.
        setenv("WQ5_APPDATA_DIR", Data().path.c_str(), 1);
        framework::app::testing::SetProgramPath(std::string(WQ5_FRAMEWORK_BUNDLES) + "/WQ5Converter.exe");
        auto* made = new BenchApp; // lives as long as the program
        made->InitInstance();
        return made;
    }();
    (void)app;
}

std::string PlantFile() {
    // The file is written on the first call only; later calls return the stored path.
    static const std::string path = [] {
        wq5test::PlantDatabase content;
        content.withImages = content.withAudio = false;
        const char* const frost[] = {"ja", "nein", "bedingt"};
        // 10007 is prime, so the multiplications scatter the names without repeating a number:
        // plant 1 is "Planta 7919", plant 2 "Planta 5831". The largest product, 10000 * 104729,
        // still fits a 32-bit int. The other values cycle with different periods: plant 1234 gets
        // 34, 134, 11, "ja" and "nein".
        for (int i = 1; i <= 10000; ++i)
            content.rows.push_back(wq5test::Plant(i, "Planta " + std::to_string(i * 7919 % 10007),
                                                  "Pflanze " + std::to_string(i * 104729 % 10007), "Familia",
                                                  "Familie")
                                       .Set(8, static_cast<double>(i % 50))
                                       .Set(9, static_cast<double>(100 + i % 400))
                                       .Set(13, static_cast<double>(i % 12 + 1))
                                       .Set(16, i % 2 ? "nein" : "ja")
                                       .Set(23, frost[i % 3]));
        const std::string file = (Data().path / "plants.mdb").string();
        wq5test::WritePlantDatabase(file, content);
        return file;
    }();
    return path;
}

// Notes when the list paints with ten rows or more.
WNDPROC g_listProc = nullptr;
std::chrono::steady_clock::time_point g_firstRows;
// Cleared before each click; left set, it would keep ListProc from timing the next search.
bool g_seen = false;

// Testing g_seen before asking for the item count spares later paints that query. Every message
// goes on to the list's previous procedure, without which the list would neither paint nor fill.
LRESULT CALLBACK ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT && !g_seen && ::SendMessageA(window, LVM_GETITEMCOUNT, 0, 0) >= 10) {
        g_seen = true;
        g_firstRows = std::chrono::steady_clock::now();
    }
    return ::CallWindowProcA(g_listProc, window, message, wParam, lParam);
}

void BM_PlantSearchFiveCriteria(benchmark::State& state) {
    StartApp();
    CDaoDatabase plants;
    // Opened shared (FALSE) and read-only (TRUE), since the search only reads.
    plants.Open(PlantFile().c_str(), FALSE, TRUE);
    CWnd host;
    host.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE, 0, 0, 900, 700, nullptr, nullptr);
    CPflanzenDBDlg dialog(&host, nullptr, nullptr, nullptr, &plants, 0, 0);
    dialog.Create(IDD_PLANT_SEARCH, &host);
    dialog.ShowWindow(SW_SHOW);
    const HWND list = dialog.ResultList().m_hWnd;
    // The previous procedure is kept both for forwarding and for putting it back before the
    // windows are destroyed.
    g_listProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ListProc)));
    ::SetDlgItemTextA(dialog.m_hWnd, IDC_PLANT_HEIGHT_FROM, "10");
    ::SetDlgItemTextA(dialog.m_hWnd, IDC_PLANT_HEIGHT_TO, "400");
    ::SendDlgItemMessageA(dialog.m_hWnd, IDC_PLANT_FROST_YES, BM_CLICK, 0, 0);
    ::SendDlgItemMessageA(dialog.m_hWnd, IDC_PLANT_FROST_NO, BM_CLICK, 0, 0);
    ::SendDlgItemMessageA(dialog.m_hWnd, IDC_PLANT_CUT_YES, BM_CLICK, 0, 0);
    // The selection index is zero-based, so 3 picks the fourth entry.
    if (CComboBox* bloom = dialog.Combo(IDC_PLANT_BLOOM_FROM)) bloom->SetCurSel(3);
    double firstRows = 0;
    int64_t rows = 0;
    for (auto _ : state) {
        g_seen = false;
        // SendMessageA returns only after the dialog has handled the click, so the pass covers all
        // the work done in the handler, including paints made during it.
        const auto start = std::chrono::steady_clock::now();
        ::SendMessageA(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_PLANT_SEARCH, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(dialog.m_hWnd, IDC_PLANT_SEARCH)));
        if (g_seen) firstRows += std::chrono::duration<double, std::milli>(g_firstRows - start).count();
        rows = dialog.ResultList().GetItemCount();
    }
    // firstRows is a sum over the passes, and kAvgIterations divides it by their number: 60 ms and
    // 80 ms are reported as 70.
    state.counters["first_rows_ms"] = benchmark::Counter(firstRows, benchmark::Counter::kAvgIterations);
    state.counters["rows"] = static_cast<double>(rows);
    ::SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_listProc));
    // The dialog goes before the host window it was created on.
    dialog.DestroyWindow();
    host.DestroyWindow();
}
BENCHMARK(BM_PlantSearchFiveCriteria)->Unit(benchmark::kMillisecond);

} // namespace

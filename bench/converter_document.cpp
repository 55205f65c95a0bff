// The converter's document over the generated COLLADA document of bench/collada_document.h (about
// one million triangles, about 70 MB), beside WQ5ConvertObject on the same file, in one run:
// - DocumentOpenAndShow: the document opens the file, a view hosting the viewer control (the
//   control file beside the program) shows it, until its first frame is on the window;
// - DocumentSave: the opened document saved to an object file (and its material file);
// - ConvertObject: WQ5ConvertObject's conversion of the file, reading and writing, in-process
//   through the console converter's entry.
// The last one reports save_vs_convert and open_show_vs_convert (the mean times of the first two
// over its own) and open_save_vs_convert (the document's opening alone, open_s, and its save: the
// same reading and writing as the converter's).
#include "bench/collada_document.h"
#include "bench/framework_bench_app.h"

#include "cli/convert/convert_programs.h"
#include "converter/app/conv_doc.h"
#include "converter/app/conv_view.h"
#include "engine/render/all_globals.h"
#include "engine/scene/loader_api.h"
#include "platform/com/objbase.h"
#include "platform/d3d9/gl/opengl.h"
#include "platform/testing/driver/driver.h"
#include "platform/user32/seams.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;
namespace drv = platform::testing;
using Clock = std::chrono::steady_clock;

// The source, the document's and the converter's targets in a folder of the run's own.
struct Files {
    fs::path folder, source, saved, converted;
    Files() {
        folder = fs::temp_directory_path() / ("wq5_bench_convdoc_" + std::to_string(getpid()));
        fs::create_directories(folder);
        source = folder / "grid.dae";
        saved = folder / "saved.z3q";
        converted = folder / "grid.z3q"; // WQ5ConvertObject writes beside its source
        bench::WriteColladaDocument(source);
    }
    ~Files() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};
Files& TheFiles() {
    static Files files;
    return files;
}

// Mean seconds per iteration of each benchmark, for the ratios; g_open is the document's opening
// alone (the reading), without the view.
double g_openShow = 0, g_open = 0, g_save = 0;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// The engine, COM and the application for the document and the view, started once.
void StartHost() {
    static const bool started = [] {
        platform::d3d9::gl::UseOpenGlBackend();
        framework_bench::App("converter_document");
        CoInitialize(nullptr);
        InitEngine(nullptr);
        platform::user32::SetAsyncKeyState(VK_SHIFT, true); // no load options asked for
        return true;
    }();
    (void)started;
}

struct Shown {
    Cwq5ConvDoc* document = nullptr;
    CWnd frame;
    Cwq5ConvChildView* view = nullptr;
    bool drawn = false;
    ~Shown() {
        if (view && ::IsWindow(view->m_hWnd)) view->DestroyWindow();
        drv::PumpUntilIdle();
        if (frame.m_hWnd) frame.DestroyWindow();
        drv::PumpUntilIdle();
        delete document;
    }
};

// Opens the source as a document and shows it in a view until a frame has been drawn; opened is
// the seconds of the opening alone.
bool OpenAndShow(Shown& shown, double* opened = nullptr) {
    InvalidateLoaderKind(kLoaderKindModel); // the file is read again, not taken from a cache
    const Clock::time_point start = Clock::now();
    shown.document = new Cwq5ConvDoc;
    shown.document->m_bAutoDelete = FALSE;
    if (!shown.document->OnOpenDocument(TheFiles().source.string().c_str())) return false;
    if (opened) *opened = Seconds(start);
    if (!shown.frame.CreateEx(0, "STATIC", "Converter", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                              nullptr))
        return false;
    shown.view = new Cwq5ConvChildView;
    CCreateContext context;
    context.m_pCurrentDoc = shown.document;
    if (!shown.view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 800, 600}, &shown.frame,
                            AFX_IDW_PANE_FIRST, &context))
        return false;
    shown.view->OnInitialUpdate();
    if (!shown.view->GetPlayer()) return false; // the control file is not beside the program
    // The window as it shows: painting is pumped until the frame is on the surface.
    const drv::Image image = drv::Snapshot(shown.frame.m_hWnd);
    shown.drawn = image.width > 0;
    drv::SaveImage(image, "bench_converter_document"); // with WQ5_SNAPSHOT_DIR set
    return shown.drawn;
}

void DocumentOpenAndShow(benchmark::State& state) {
    StartHost();
    double total = 0, opening = 0;
    for (auto _ : state) {
        std::optional<Shown> shown;
        double opened = 0;
        const Clock::time_point start = Clock::now();
        const bool ok = OpenAndShow(shown.emplace(), &opened);
        total += Seconds(start);
        opening += opened;
        state.PauseTiming(); // the teardown is not part of the figure
        shown.reset();
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("the document did not open or show");
            return;
        }
    }
    g_openShow = total / static_cast<double>(state.iterations());
    g_open = opening / static_cast<double>(state.iterations());
    state.counters["open_s"] = g_open;
    state.counters["MB"] = static_cast<double>(fs::file_size(TheFiles().source)) / 1e6;
}

void DocumentSave(benchmark::State& state) {
    StartHost();
    Shown shown;
    if (!OpenAndShow(shown)) {
        state.SkipWithError("the document did not open or show");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const BOOL saved = shown.document->OnSaveDocument(TheFiles().saved.string().c_str());
        total += Seconds(start);
        if (!saved) {
            state.SkipWithError("the document was not saved");
            return;
        }
    }
    g_save = total / static_cast<double>(state.iterations());
    state.counters["z3q_MB"] = static_cast<double>(fs::file_size(TheFiles().saved)) / 1e6;
}

void ConvertObject(benchmark::State& state) {
    StartHost();
    const std::string source = TheFiles().source.string();
    double total = 0;
    for (auto _ : state) {
        InvalidateLoaderKind(kLoaderKindModel);
        const char* argv[] = {"WQ5ConvertObject", source.c_str()};
        std::ostringstream out;
        const Clock::time_point start = Clock::now();
        const int exit = RunConvertObject(2, argv, "WQ5ConvertObject", out, &ConvertObjectFromConsole);
        total += Seconds(start);
        if (exit != kConsoleSuccess) {
            state.SkipWithError("WQ5ConvertObject failed");
            return;
        }
    }
    const double convert = total / static_cast<double>(state.iterations());
    state.counters["z3q_MB"] = static_cast<double>(fs::file_size(TheFiles().converted)) / 1e6;
    if (convert > 0 && g_save > 0) state.counters["save_vs_convert"] = g_save / convert;
    if (convert > 0 && g_openShow > 0) state.counters["open_show_vs_convert"] = g_openShow / convert;
    // The document's reading and writing together: the same work as the converter's.
    if (convert > 0 && g_open > 0 && g_save > 0)
        state.counters["open_save_vs_convert"] = (g_open + g_save) / convert;
}

// In this order, so that the last one can give the ratios.
BENCHMARK(DocumentOpenAndShow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(DocumentSave)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ConvertObject)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// The open dialog over a folder of 10 000 files (and 50 sub-folders): from the call until the
// dialog is up with its listing, and closed again by the modal script. Target: at most 100 ms.
#include "platform/comdlg32/commdlg.h"
#include "platform/testing/driver/driver.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::filesystem::path MakeFolder() {
    char pattern[] = "/tmp/bench_file_dialog.XXXXXX";
    const char* made = mkdtemp(pattern);
    const std::filesystem::path folder = made ? made : "/tmp/bench_file_dialog";
    for (int i = 0; i < 10000; ++i) {
        char name[32];
        // 7919 shares no factor with 10000, so each number from 0 to 9999 comes up once, in
        // scattered order: i = 1 gives 07919, i = 2 gives 05838. One file in four is a .txt.
        std::snprintf(name, sizeof name, "part%05d.%s", (i * 7919) % 10000, i % 4 ? "wq5" : "txt");
        std::FILE* f = std::fopen((folder / name).c_str(), "w");
        if (f) std::fclose(f);
    }
    for (int i = 0; i < 50; ++i)
        std::filesystem::create_directory(folder / ("folder" + std::to_string(i)));
    return folder;
}

void OpenDialogOverALargeFolder(benchmark::State& state) {
    const std::filesystem::path folder = MakeFolder();
    const std::string dir = folder.string();
    char file[MAX_PATH];
    OPENFILENAMEA ofn{};
    ofn.lStructSize = OPENFILENAME_SIZE_32;
    ofn.lpstrFilter = "Models (*.wq5)\0*.wq5\0All files (*.*)\0*.*\0";
    // The index counts from 1, so 2 picks the *.* pair and the .txt files are listed as well.
    ofn.nFilterIndex = 2;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = dir.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    long listed = 0;
    // This runs inside GetOpenFileNameA, from the dialog's modal loop; without EndDialog the call
    // would wait for a user. The lambda holds listed by reference, so the hook is cleared before
    // this function returns.
    platform::testing::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
        listed = static_cast<long>(SendMessageA(GetDlgItem(loop.window, lst1), LB_GETCOUNT, 0, 0));
        EndDialog(loop.window, IDCANCEL);
    });
    for (auto _ : state) {
        // The buffer is input too: text in it is taken as the initial file name, so it is emptied
        // before each call.
        file[0] = '\0';
        benchmark::DoNotOptimize(GetOpenFileNameA(&ofn));
    }
    platform::testing::OnModalLoop(nullptr);
    state.counters["listed"] = static_cast<double>(listed);
    std::filesystem::remove_all(folder);
}
BENCHMARK(OpenDialogOverALargeFolder)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

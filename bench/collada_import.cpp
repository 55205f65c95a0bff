// Import of the generated COLLADA document of bench/collada_document.h (about one million
// triangles, about 70 MB). ColladaImport is the reading: the DOM,
// the element readers, the mesh building, the scene conversion and the merge by material;
// ColladaImportToModel goes on to the engine model (materials, mesh sections on the device) in
// a started engine.
//
// Counters: MB (document size), peak_MB (the process's high-water mark, the engine's own among
// it), first_peak_MB and import_peak_MB (what the first and the largest import add at their peak
// to what the process held before them), the same *_with_document_MB with the caller's copy of
// the document and, when assimp's tool is installed, the same file's wall time and peak memory
// under `assimp info`.
#include "bench/collada_document.h"
#include "formats/collada/collada_model.h"
#include "formats/collada/collada_root.h"

#include "engine/render/all_globals.h"
#include "engine/scene/model.h"

#include "platform/com/objbase.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

double PeakMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A line of /proc/self/status in MB, or -1.
double StatusMB(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = std::char_traits<char>::length(key);
    while (std::getline(status, line))
        if (line.compare(0, n, key) == 0) return std::stod(line.substr(n)) / 1024.0;
    return -1;
}

// Sets the high-water mark back to what the process holds now; false where the system does not
// let it.
bool ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return clear.good();
}

const fs::path& DocumentPath() {
    static const fs::path path = [] {
        const fs::path p =
            fs::temp_directory_path() / ("wq5_bench_collada_" + std::to_string(getpid()) + ".dae");
        bench::WriteColladaDocument(p);
        return p;
    }();
    return path;
}

struct Removal {
    ~Removal() {
        std::error_code ignored;
        fs::remove(DocumentPath(), ignored);
    }
};

std::vector<BYTE> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<BYTE> bytes(static_cast<size_t>(fs::file_size(path)));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Wall seconds and peak MB of `assimp info` on the file; false when the tool is not there.
bool AssimpFigures(const fs::path& file, double& seconds, double& peakMB) {
    const std::string tool = "/usr/bin/assimp";
    if (access(tool.c_str(), X_OK) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string a0 = tool, a1 = "info", a2 = file.string();
    char* argv[] = {a0.data(), a1.data(), a2.data(), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return true;
}

// The reading alone, or the whole import into an engine model.
template <bool kToModel> void Import(benchmark::State& state) {
    static Removal removal;
    const fs::path& path = DocumentPath();
    CoInitialize(nullptr);
    if (kToModel && InitEngine(nullptr) != S_OK) {
        state.SkipWithError("the engine did not start");
        return;
    }
    const std::vector<BYTE> bytes = ReadFile(path);
    size_t triangles = 0, parts = 0;
    double importPeak = -1, firstPeak = -1;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0); // what earlier loads freed goes back first, so that it is not counted
        const bool measured = ResetPeak();
        const double held = StatusMB("VmRSS:");
        state.ResumeTiming();
        HRESULT hr = E_FAIL;
        if (kToModel) {
            Model_* model = nullptr;
            hr = LoadColladaModel(bytes.data(), static_cast<DWORD>(bytes.size()), &model);
            if (model) {
                parts = model->parts.size();
                triangles = 0;
                for (const ModelPartEntry& part : model->parts)
                    triangles += part.triangleCount;
                model->Release();
            }
        } else {
            ColladaSceneOutput out;
            hr = LoadColladaGeometry(bytes.data(), static_cast<DWORD>(bytes.size()), out);
            triangles = out.indices.size() / 3;
            parts = out.parts.size();
        }
        if (hr != S_OK) {
            state.SkipWithError("the document did not load");
            break;
        }
        if (measured && held >= 0) {
            const double peak = StatusMB("VmHWM:") - held;
            if (firstPeak < 0) firstPeak = peak;
            importPeak = std::max(importPeak, peak);
        }
    }
    if (kToModel) ExitEngine();
    CoUninitialize();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["parts"] = static_cast<double>(parts);
    state.counters["peak_MB"] = PeakMB();
    // What an import holds at its peak beyond what the process held before: the first import of
    // the process, and the largest of all (later imports find the allocator's free lists grown),
    // each also with the caller's copy of the document.
    const double documentMB = static_cast<double>(bytes.size()) / (1 << 20);
    state.counters["first_peak_MB"] = firstPeak;
    state.counters["first_with_document_MB"] = firstPeak + documentMB;
    state.counters["import_peak_MB"] = importPeak;
    state.counters["with_document_MB"] = importPeak + documentMB;
    double assimpSeconds = 0, assimpPeak = 0;
    if (AssimpFigures(path, assimpSeconds, assimpPeak)) {
        state.counters["assimp_s"] = assimpSeconds;
        state.counters["assimp_MBps"] = static_cast<double>(bytes.size()) / 1e6 / assimpSeconds;
        state.counters["assimp_peak_MB"] = assimpPeak;
    }
}
void ColladaImport(benchmark::State& state) {
    Import<false>(state);
}
void ColladaImportToModel(benchmark::State& state) {
    Import<true>(state);
}
// The model first: the high-water mark is the process's, so the larger of the two is measured
// before the other raises it.
BENCHMARK(ColladaImportToModel)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ColladaImport)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

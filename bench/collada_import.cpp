// Import of a generated COLLADA document of about one million triangles (about 70 MB): a grid
// of positions with normals in the vertices, texture coordinates by their own index, four
// triangle lists over two materials, instantiated once. ColladaImport is the reading: the DOM,
// the element readers, the mesh building, the scene conversion and the merge by material;
// ColladaImportToModel goes on to the engine model (materials, mesh sections on the device) in
// a started engine.
//
// Counters: MB (document size), peak_MB (the process's high-water mark, the engine's own among
// it), first_peak_MB and import_peak_MB (what the first and the largest import add at their peak
// to what the process held before them), the same *_with_document_MB with the caller's copy of
// the document and, when assimp's tool is installed, the same file's wall time and peak memory
// under `assimp info`.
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

constexpr int kGrid = 708; // 708 x 708 quads: 1,002,528 triangles
constexpr int kLists = 4;  // triangle lists, alternating between two materials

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

// Written in pieces, so that making the document does not raise the high-water mark.
class Writer {
public:
    explicit Writer(const fs::path& path) : out_(path, std::ios::binary) {}
    Writer& operator<<(const std::string& s) { return Add(s.data(), s.size()); }
    Writer& operator<<(const char* s) { return Add(s, std::char_traits<char>::length(s)); }
    Writer& Number(const char* format, double value) {
        char text[32];
        const int n = std::snprintf(text, sizeof text, format, value);
        return Add(text, static_cast<size_t>(n));
    }
    Writer& Index(unsigned value) {
        char text[16];
        const int n = std::snprintf(text, sizeof text, "%u ", value);
        return Add(text, static_cast<size_t>(n));
    }
    ~Writer() { Flush(); }

private:
    Writer& Add(const char* s, size_t n) {
        buffer_.append(s, n);
        if (buffer_.size() > (1u << 20)) Flush();
        return *this;
    }
    void Flush() {
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
    }
    std::ofstream out_;
    std::string buffer_;
};

void WriteDocument(const fs::path& path) {
    Writer w(path);
    const int side = kGrid + 1;
    const int vertices = side * side;
    w << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
         "<asset><contributor><authoring_tool>bench</authoring_tool></contributor>"
         "<unit name=\"centimeter\" meter=\"0.01\"/><up_axis>Y_UP</up_axis></asset>\n"
         "<library_effects>\n";
    for (int m = 0; m < 2; ++m) {
        w << "<effect id=\"e" + std::to_string(m) +
                 "\"><profile_COMMON><technique sid=\"t\"><phong>"
                 "<diffuse><color>0.8 0.5 0.2 1</color></diffuse><shininess><float>20</float></shininess>"
                 "</phong></technique></profile_COMMON></effect>\n";
    }
    w << "</library_effects>\n<library_materials>\n";
    for (int m = 0; m < 2; ++m)
        w << "<material id=\"m" + std::to_string(m) + "\"><instance_effect url=\"#e" + std::to_string(m) +
                 "\"/></material>\n";
    w << "</library_materials>\n<library_geometries><geometry id=\"grid\" name=\"grid\"><mesh>\n";

    // Positions on a gently waved grid, normals, texture coordinates.
    w << "<source id=\"p\"><float_array id=\"pa\" count=\"" + std::to_string(vertices * 3) + "\">";
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            w.Number("%.3f ", x * 0.5)
                .Number("%.3f ", ((x * 7 + y * 13) % 17) * 0.01)
                .Number("%.3f\n", y * 0.5);
    w << "</float_array><technique_common><accessor source=\"#pa\" count=\"" + std::to_string(vertices) +
             "\" stride=\"3\"><param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/>"
             "<param name=\"Z\" type=\"float\"/></accessor></technique_common></source>\n";
    w << "<source id=\"n\"><float_array id=\"na\" count=\"" + std::to_string(vertices * 3) + "\">";
    for (int i = 0; i < vertices; ++i)
        w.Number("%.3f ", ((i * 5) % 11) * 0.01)
            .Number("%.3f ", 0.999)
            .Number("%.3f\n", ((i * 3) % 7) * 0.01);
    w << "</float_array><technique_common><accessor source=\"#na\" count=\"" + std::to_string(vertices) +
             "\" stride=\"3\"/></technique_common></source>\n";
    w << "<source id=\"t\"><float_array id=\"ta\" count=\"" + std::to_string(vertices * 2) + "\">";
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            w.Number("%.4f ", static_cast<double>(x) / kGrid)
                .Number("%.4f\n", static_cast<double>(y) / kGrid);
    w << "</float_array><technique_common><accessor source=\"#ta\" count=\"" + std::to_string(vertices) +
             "\" stride=\"2\"/></technique_common></source>\n"
             "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/>"
             "<input semantic=\"NORMAL\" source=\"#n\"/></vertices>\n";

    const int rowsPerList = kGrid / kLists;
    for (int list = 0; list < kLists; ++list) {
        const int first = list * rowsPerList;
        const int last = list + 1 == kLists ? kGrid : first + rowsPerList;
        w << "<triangles count=\"" + std::to_string((last - first) * kGrid * 2) + "\" material=\"s" +
                 std::to_string(list % 2) +
                 "\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>"
                 "<input semantic=\"TEXCOORD\" source=\"#t\" offset=\"1\" set=\"0\"/><p>";
        for (int y = first; y < last; ++y) {
            for (int x = 0; x < kGrid; ++x) {
                const unsigned a = static_cast<unsigned>(y * side + x), b = a + 1, c = a + side, d = c + 1;
                for (unsigned corner : {a, c, b, b, c, d})
                    w.Index(corner).Index(corner);
            }
            w << "\n";
        }
        w << "</p></triangles>\n";
    }
    w << "</mesh></geometry></library_geometries>\n"
         "<library_visual_scenes><visual_scene id=\"scene\"><node name=\"root\"><translate>1 2 3</translate>"
         "<instance_geometry url=\"#grid\"><bind_material><technique_common>"
         "<instance_material symbol=\"s0\" target=\"#m0\"/><instance_material symbol=\"s1\" target=\"#m1\"/>"
         "</technique_common></bind_material></instance_geometry></node></visual_scene>"
         "</library_visual_scenes>\n<scene><instance_visual_scene url=\"#scene\"/></scene>\n</COLLADA>\n";
}

const fs::path& DocumentPath() {
    static const fs::path path = [] {
        const fs::path p =
            fs::temp_directory_path() / ("wq5_bench_collada_" + std::to_string(getpid()) + ".dae");
        WriteDocument(p);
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

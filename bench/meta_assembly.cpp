// Assemblies and mesh documents at size: the recursive unit change of a six-level assembly of 10 240
// parts (every part must be rescaled exactly once: counted), the transform of a mesh part of one
// million points and normals (in place: the node count must not change), and updateSize over 10 000
// members. Each reports its peak of live heap bytes.
#include "plugin/meta/auxiliary/meshpart.h"
#include "plugin/meta/m3d/assembly/assembly.h"
#include "plugin/meta/m3d/connections.h"

#include "bench/heap_accounting.h"
#include "bench/meta_bench.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using meta_bench::TheStore;

// Levels 1 to 5 are assemblies of four members, the sixth holds 40 parts per assembly; each part has
// one connection point at x = 25.4.
std::string Level(int depth) {
    if (depth == 5) {
        std::string parts;
        for (int i = 0; i < 40; ++i)
            parts +=
                "MEMBER{PART{CONNECT{CONNPOINT{MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 25.4 0.0 "
                "0.0 1.0}}}} MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 25.4 0.0 0.0 1.0}} ";
        return parts;
    }
    std::string members;
    const std::string below = "MEMBER{ASSEMBLY{" + Level(depth + 1) + "}} ";
    for (int i = 0; i < 4; ++i)
        members += below;
    return members;
}

using heap_accounting::PeakS;

void BM_RecursiveUnitBase(benchmark::State& state) {
    TheStore();
    const std::string text = "ASSEMBLY{" + Level(1) + "}";
    int64_t parts = 0, once = 0;
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        metaObjectC doc(text.c_str(), 1, 0);
        state.ResumeTiming();
        PeakS p;
        p.start();
        m3dDocumentC(doc.getNode(), 0).setUnitBase(25.4, true);
        peak = p.stopMB();
        state.PauseTiming();
        const pageMemC<metaTreePtrT> leaves = m3dDocumentC(doc.getNode(), 0).collectDocuments();
        parts = leaves.count();
        once = 0;
        for (int64_t i = 0; i < leaves.count(); ++i) {
            const double x = m3dPartC(leaves[i], 0).getConnections().getConnPoint(0).getMatrix()[12];
            once += std::fabs(x - 1.0) < 1e-12 ? 1 : 0;
        }
        state.ResumeTiming();
    }
    state.counters["parts"] = static_cast<double>(parts);
    state.counters["rescaled_once"] = static_cast<double>(once);
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_RecursiveUnitBase)->Unit(benchmark::kMillisecond);

void BM_MeshPartTransform(benchmark::State& state) {
    TheStore();
    const int32_t n = 1000000;
    mMeshPartC part = mMeshPartC::create(1);
    {
        std::vector<vectorC3d<double>> points(n), normals(n);
        for (int32_t i = 0; i < n; ++i) {
            points[i] = {i * 1e-3, (i % 1000) * 1e-2, (i % 7) * 1.0};
            const double a = i * 1e-3;
            normals[i] = {std::cos(a), std::sin(a), 0.0};
        }
        part.getPoints().setPoints(points.data(), n);
        part.getNormals().setPoints(normals.data(), n);
        part.getSize().setCorners({0, 0, 0}, {1000, 10, 6});
    }
    // A non-uniform scale with a turn: the normals take the inverse-transpose path.
    const double c = std::cos(0.3), s = std::sin(0.3);
    const double m[16] = {2 * c, 2 * s, 0, 0, -s, c, 0, 0, 0, 0, 0.5, 0, 1, 2, 3, 1};
    const int64_t nodes = meta_bench::CountNodes(part.getNode());
    double peak = 0;
    for (auto _ : state) {
        PeakS p;
        p.start();
        part.transform(m);
        peak = p.stopMB();
    }
    state.counters["points"] = n;
    state.counters["nodes_made"] = static_cast<double>(meta_bench::CountNodes(part.getNode()) - nodes);
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_MeshPartTransform)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MeshUpdateSize(benchmark::State& state) {
    TheStore();
    std::string text =
        "MESHASM{MESHDOCPOOL{MESHPART{MESHSIZE{MINPK{0.0 0.0 0.0} MAXPK{1.0 2.0 3.0}}} "
        "MESHPART{MESHSIZE{MINPK{-1.0 0.0 0.0} MAXPK{1.0 1.0 1.0}}} MESHPART{MESHSIZE{MINPK{0.0 "
        "0.0 0.0} MAXPK{5.0 5.0 5.0}}}} MESHMEMS{";
    for (int i = 0; i < 10000; ++i)
        text += "MESHMEM{POOLID{" + std::to_string(i % 3) +
                "} MAT{0.0 1.0 0.0 0.0 -1.0 0.0 0.0 0.0 0.0 0.0 1.0 0.0 " + std::to_string(i) +
                ".0 0.0 0.0 1.0}} ";
    metaObjectC doc((text + "}}").c_str(), 1, 0);
    const mMeshAsmC assembly(doc.getNode(), 0);
    double peak = 0;
    for (auto _ : state) {
        PeakS p;
        p.start();
        assembly.updateSize();
        peak = p.stopMB();
    }
    state.counters["max_x"] = assembly.getSize().getMaxPoint().x;
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_MeshUpdateSize)->Unit(benchmark::kMillisecond);

} // namespace

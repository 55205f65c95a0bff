// The 3D model's heavy operations: the transform and the scale of a part with 100 000 annotations (a
// mix of faces, edges, points and threads), the classification search over 10 000 face annotations
// with FACD texts, and warm dispatches on the registered classes, which must allocate nothing. The
// search also reports the heap it leaves behind once its result is gone (nothing: every parsed
// instance is released), and each run its peak of live heap bytes.
#include "plugin/meta/m3d/annotationsets.h"
#include "plugin/meta/m3d/connections.h"

#include "bench/heap_accounting.h"
#include "bench/meta_bench.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>

namespace {

using meta_bench::Num;
using meta_bench::TheStore;

std::string Point(const char* key, double x, double y, double z) {
    return std::string(key) + "{" + Num(x) + " " + Num(y) + " " + Num(z) + "}";
}

// 100 000 annotations in four sets: 40 000 faces, 30 000 edges, 20 000 points, 10 000 threads.
std::string PartText() {
    std::string faces, edges, points, threads;
    for (int i = 0; i < 40000; ++i)
        faces +=
            "ANNOTATIONFACE{" + Point("POINT3D", i % 100, i / 100, 1) + " " + Point("VEC3D", 0, 0, 1) + "} ";
    for (int i = 0; i < 30000; ++i)
        edges += "ANNOTATIONEDGE{" + Point("POINT3D", i % 90, i / 90, 2) + "} ";
    for (int i = 0; i < 20000; ++i)
        points += "ANNOTATIONPOINT{" + Point("POINT3D", i % 70, i / 70, 3) + "} ";
    for (int i = 0; i < 10000; ++i)
        threads += "ANNOTATIONTHREAD{ANNOTATIONTHREADSPEC{ANNOTATIONCYLTHREADSPEC{THLEN{10.0} THDIA{8.0} "
                   "THFEATDIA{6.75} THPITCH{1.25} " +
                   Point("ANNOTHAXISPNT", i, 0, 0) + " " + Point("ANNOTHAXISDIR", 0, 0, 1) + " " +
                   Point("ANNOTHDIASTARTPNT", i + 4, 0, 0) + " " + Point("ANNOTHDIAENDPNT", i + 4, 0, 10) +
                   " " + Point("ANNOFTDIASTARTPNT", i + 3, 0, 0) + " " +
                   Point("ANNOFTDIAENDPNT", i + 3, 0, 10) + "}}} ";
    return "PART{ANNOTATIONSETS{ANNOTATIONSETFACE{" + faces + "} ANNOTATIONSETEDGE{" + edges +
           "} ANNOTATIONSETPOINT{" + points + "} ANNOTATIONSETTHREAD{" + threads + "}}}";
}

matrixC4x4<double> Motion() {
    matrixC4x4<double> m;
    const double c = std::cos(0.3), s = std::sin(0.3);
    m[0] = c, m[1] = s, m[4] = -s, m[5] = c;
    m[12] = 5, m[13] = -2, m[14] = 1;
    return m;
}

void BM_TransformPart(benchmark::State& state) {
    TheStore();
    const std::string text = PartText();
    // The part's own heap (the store's nodes), counted while it is parsed.
    heap_accounting::counting = true;
    const long long empty = heap_accounting::live.load();
    metaObjectC part(text.c_str(), 1, 0);
    const long long parsed = heap_accounting::live.load();
    heap_accounting::counting = false;
    const m3dGeomOpBaseC view(part.getNode(), 0);
    const matrixC4x4<double> m = Motion();
    view.transformChildren(m, mzComStringC()); // the members a transform creates
    for (auto _ : state)
        view.transformChildren(m, mzComStringC());
    state.SetItemsProcessed(state.iterations() * 100000);
    // One transform with the heap counted: what it needs beyond the part.
    heap_accounting::counting = true;
    const long long base = heap_accounting::live.load();
    heap_accounting::peak = base;
    view.transformChildren(m, mzComStringC());
    const long long peak = heap_accounting::peak.load() - base;
    heap_accounting::counting = false;
    state.counters["part_MB"] = static_cast<double>(parsed - empty) / 1e6;
    state.counters["transform_peak_bytes"] = static_cast<double>(peak);
}
BENCHMARK(BM_TransformPart)->Unit(benchmark::kMillisecond);

void BM_ScalePart(benchmark::State& state) {
    TheStore();
    metaObjectC part(PartText().c_str(), 1, 0);
    const m3dGeomOpBaseC view(part.getNode(), 0);
    view.scaleChildren(1.0, mzComStringC());
    bool up = true;
    for (auto _ : state) {
        view.scaleChildren(up ? 25.4 : 1 / 25.4, mzComStringC());
        up = !up;
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_ScalePart)->Unit(benchmark::kMillisecond);

std::string Quoted(const std::string& text) {
    std::string quoted;
    for (char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return "\"" + quoted + "\"";
}

// 10 000 face annotations; every tenth is classified for the owner, the others for other classes
// or instances.
std::string ClassifiedSet() {
    std::string s = "ANNOTATIONSETFACE{";
    for (int i = 0; i < 10000; ++i) {
        const std::string cls = i % 3 ? "PipeConnector" : "Valve", inst = "I-" + std::to_string(i % 10);
        const std::string facd =
            "RCCINS{NAME{\"ECLASSREF\"} RCIPL{RCIPS{NAME{\"CLASSNAME\"} VALUE{\"" + cls +
            "\"}} RCIPS{NAME{\"CLASSID\"} VALUE{\"C-100\"}} RCIPS{NAME{\"INSTID\"} VALUE{\"" + inst +
            "\"}}}}";
        s += "ANNOTATIONFACE{POINT3D{0.0 0.0 0.0} VEC3D{0.0 0.0 1.0} FACD{" + Quoted(facd) + "}} ";
    }
    return s + "}";
}

void BM_ClassificationSearch(benchmark::State& state) {
    TheStore();
    metaObjectC set(ClassifiedSet().c_str(), 1, 0);
    const m3dAnnotationSetC view(set.getNode(), 0);
    const metaObjectC owner(R"(OWNER{CLASSID{"C-100"} INSTID{"I-3"}})", 1, 0);
    int64_t found = 0;
    for (auto _ : state) {
        const pageMemC<m3dAnnotationC> result = view.findClassifiedAnnotations("PipeConnector", owner);
        found = result.count();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
    state.SetItemsProcessed(state.iterations() * 10000);
    // One search with the heap counted: the parsed instances are released as it goes, so its peak
    // stays small and nothing is left once the result is gone.
    heap_accounting::counting = true;
    const long long base = heap_accounting::live.load();
    heap_accounting::peak = base;
    { benchmark::DoNotOptimize(view.findClassifiedAnnotations("PipeConnector", owner).count()); }
    const long long peak = heap_accounting::peak.load() - base, left = heap_accounting::live.load() - base;
    heap_accounting::counting = false;
    state.counters["peak_KB"] = static_cast<double>(peak) / 1e3;
    state.counters["left_bytes"] = static_cast<double>(left);
}
BENCHMARK(BM_ClassificationSearch)->Unit(benchmark::kMillisecond);

// Warm dispatches through a plain geometric view: the lookup, the binding and the class's own
// operation, on a face annotation, a connection point, a thread annotation and a bounding box.
void BM_WarmDispatch(benchmark::State& state) {
    TheStore();
    metaObjectC doc("X{ANNOTATIONFACE{POINT3D{1.0 2.0 3.0} VEC3D{0.0 0.0 1.0}} "
                    "CONNPOINT{MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 1.0 2.0 3.0 1.0}} "
                    "ANNOTATIONTHREAD{ANNOTATIONTHREADSPEC{ANNOTATIONCYLTHREADSPEC{THLEN{1.0}}}} "
                    "BBOX3D{POINTS3D{POINT3D{0.0 0.0 0.0} POINT3D{1.0 1.0 1.0}}}}",
                    1, 0);
    metaTreeApi* api = getMetaTreeApi();
    m3dGeomOpBaseC views[4];
    metaTreePtrT child = nullptr;
    api->firstChild(doc.getNode(), &child);
    for (m3dGeomOpBaseC& v : views) {
        v.setNode(child, 0);
        api->nextSibling(child, &child);
    }
    const matrixC4x4<double> m = Motion();
    for (m3dGeomOpBaseC& v : views) // warm: interface objects made, members created
        v.transform(m), v.scale(1.0);
    const auto run = [&] {
        for (m3dGeomOpBaseC& v : views) {
            benchmark::DoNotOptimize(v.transform(m));
            benchmark::DoNotOptimize(v.scale(1.0));
        }
    };
    for (auto _ : state)
        run();
    state.SetItemsProcessed(state.iterations() * 8);
    heap_accounting::counting = true;
    const long long before = heap_accounting::allocations.load();
    for (int i = 0; i < 1000; ++i)
        run();
    const long long made = heap_accounting::allocations.load() - before;
    heap_accounting::counting = false;
    state.counters["allocations_per_dispatch"] = static_cast<double>(made) / 8000.0;
}
BENCHMARK(BM_WarmDispatch);

} // namespace

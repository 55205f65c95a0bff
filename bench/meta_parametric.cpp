// The parametric document's hot paths on a generated part with 2 000 locations, 2 000 feature vectors
// and 1 000 feature instances shared by 200 model instances: the unit change (every location and
// vector scaled, descriptions looked up per vector), and the content lookups that the copy-on-write
// runs, each finding the last entity. Each reports the store calls, the nodes created and the peak
// heap of one run; the unit change also the nodes a second unit change creates (none). Also: a
// rigid transform of every model instance (with the entities it appends), and the classification
// list of a model instance with 1 000 classified entries.
#include "plugin/meta/m3d/matrix.h"
#include "plugin/meta/parametric/paramclassify.h"
#include "plugin/meta/parametric/paramdocument.h"
#include "plugin/meta/parametric/paramlookup.h"
#include "tests/plugin/TviaMetaApi/metaread/counting_store.h"

#include "bench/heap_accounting.h"
#include "bench/meta_bench.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using meta_bench::Num;
using meta_bench::TheStore;

constexpr int kLocations = 2000, kVectors = 2000, kFeatureInstances = 1000, kModelInstances = 200;

// Value k of entity i: distinct per entity, exact in the text form's six decimals.
double Value(int i, int k) {
    return (i * 7 + k * 13) % 97 + 0.001 * i;
}

std::string Values(int i, int n) {
    std::string s;
    for (int k = 0; k < n; ++k)
        s += Num(Value(i, k)) + " ";
    return s;
}

const char* const kTypes[] = {"Cyl", "Box", "Cone"};

// Locations of every kind with distinct values; vectors of three described TYPEs with every element
// kind; instances spread over them, each model instance listing ten of them (so most are listed by
// two model instances).
std::string DocumentText() {
    std::string text =
        "PDOC{PDOCPREFS{UNITBASE{1.0}} PFEATVECDESCS{"
        "PFEATVECDESC{TYPE{\"Cyl\"} PFEATELDESCSD{PFEATVECDDESC{NAME{\"D\"} SCALEINV{0}} "
        "PFEATVECDDESC{NAME{\"H\"} SCALEINV{0}} PFEATVECDDESC{NAME{\"A\"} SCALEINV{1}}} PFEATELDESCSL{\"N\"} "
        "PFEATELDESCSS{\"L\"} PFEATELDESCSV2{PFEAETVECV2DESC{NAME{\"P\"} SCALEINV{0} TRANSINV{0} ROTINV{0}}} "
        "PFEATELDESCSV3{PFEAETVECV3DESC{NAME{\"Q\"} SCALEINV{1} TRANSINV{1} ROTINV{0}}}} "
        "PFEATVECDESC{TYPE{\"Box\"} PFEATELDESCSD{PFEATVECDDESC{NAME{\"X\"} SCALEINV{0}}} PFEATELDESCSL "
        "PFEATELDESCSS PFEATELDESCSV2 PFEATELDESCSV3} "
        "PFEATVECDESC{TYPE{\"Cone\"} PFEATELDESCSD PFEATELDESCSL PFEATELDESCSS PFEATELDESCSV2 "
        "PFEATELDESCSV3}} "
        "PLOCS{";
    const int valuesOfKind[] = {6, 6, 3, 3, 3};
    for (int i = 0; i < kLocations; ++i)
        text += "PLOC{TYPE{" + std::to_string(i % 5) + "} PLOCVALS{" + Values(i, valuesOfKind[i % 5]) + "}} ";
    text += "} PFEATVECS{";
    for (int i = 0; i < kVectors; ++i)
        text += std::string("PFEATVEC{TYPE{\"") + kTypes[i % 3] + "\"} PDELS{" + Values(i, 3) + "} PLELS{" +
                std::to_string(i % 4) + "} PSELS{\"s" + std::to_string(i % 10) + "\"} PV2ELS{POINT{" +
                Values(i, 2) + "}} PV3ELS{POINT3D{" + Values(i + 1, 3) + "}}} ";
    text += "} PFEATIS{";
    for (int i = 0; i < kFeatureInstances; ++i)
        text += "PFEATI{PFEATUREREF{0} PLOCATIONREF{" + std::to_string(i * 2 % kLocations) +
                "} PFEATUREVECTORREF{" + std::to_string(i * 2 % kVectors) + "}} ";
    text += "} PMODELIS{";
    for (int i = 0; i < kModelInstances; ++i) {
        text += "PMODELI{PMODELREF{0} PFEATIREFS{";
        for (int k = 0; k < 10; ++k)
            text += std::to_string((i * 5 + k) % kFeatureInstances) + " ";
        text += "}} ";
    }
    return text + "}}";
}

const std::string& Text() {
    static const std::string text = DocumentText();
    return text;
}

int Creations(wq5test::CountingStore& counting) {
    int n = 0;
    for (const char* name :
         {"createNameToken", "createNamedNode", "createNamedChild", "createIntNode", "createDoubleNode",
          "createStringNode", "createEmpty", "copyShallow", "copySingle", "copyChain"})
        n += counting.calls(name);
    return n + counting.treeNodes();
}

// One more run of f with its store calls, the nodes it creates and its peak heap counted.
template <class F> void CountOneRun(benchmark::State& state, F&& f) {
    wq5test::CountingStore counting(TheStore().store.get());
    mz_testing::SetMetaTreeApi(&counting);
    heap_accounting::counting = true;
    const long long base = heap_accounting::live.load();
    heap_accounting::peak = base;
    f();
    const long long peak = heap_accounting::peak.load() - base;
    heap_accounting::counting = false;
    mz_testing::SetMetaTreeApi(TheStore().store.get());
    state.counters["store_calls"] = counting.total();
    state.counters["nodes_created"] = Creations(counting);
    state.counters["peak_KB"] = static_cast<double>(peak) / 1e3;
}

void BM_SetUnitBase(benchmark::State& state) {
    TheStore();
    metaObjectC doc(Text().c_str(), 1, 0);
    m3dParamDocumentC view(doc.getNode(), 0);
    view.scale(1.0); // the members a scale creates
    bool inches = true;
    for (auto _ : state) {
        view.setUnitBase(inches ? 25.4 : 1.0, false);
        inches = !inches;
    }
    state.SetItemsProcessed(state.iterations() * (kLocations + kVectors));
    CountOneRun(state, [&] { view.setUnitBase(inches ? 25.4 : 1.0, false); });
}
BENCHMARK(BM_SetUnitBase)->Unit(benchmark::kMillisecond);

// The first unit change on a freshly read document, and the second one: the second creates nothing.
void BM_FirstAndSecondUnitChange(benchmark::State& state) {
    TheStore();
    int first = 0, second = 0;
    for (auto _ : state) {
        state.PauseTiming();
        metaObjectC doc(Text().c_str(), 1, 0);
        m3dParamDocumentC view(doc.getNode(), 0);
        wq5test::CountingStore counting(TheStore().store.get());
        mz_testing::SetMetaTreeApi(&counting);
        state.ResumeTiming();
        view.setUnitBase(25.4, false);
        state.PauseTiming();
        first = Creations(counting);
        counting.reset();
        view.setUnitBase(1.0, false);
        second = Creations(counting);
        mz_testing::SetMetaTreeApi(TheStore().store.get());
        state.ResumeTiming();
    }
    state.counters["first_nodes_created"] = first;
    state.counters["second_nodes_created"] = second;
}
BENCHMARK(BM_FirstAndSecondUnitChange)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FindLocation(benchmark::State& state) {
    TheStore();
    metaObjectC doc(Text().c_str(), 1, 0);
    const m3dParamDocumentC view(doc.getNode(), 0);
    const m3dParamLocationC last = view.getLocation(kLocations - 1);
    const int32_t type = last.getType();
    const matrixC4x4<double> m = last.getMatrix();
    view.findLocation(type, m); // the members the lookup reads
    int32_t found = -1;
    for (auto _ : state) {
        found = view.findLocation(type, m);
        benchmark::DoNotOptimize(found);
    }
    CountOneRun(state, [&] { view.findLocation(type, m); });
    state.counters["found"] = found;
    state.SetItemsProcessed(state.iterations() * kLocations);
}
BENCHMARK(BM_FindLocation)->Unit(benchmark::kMicrosecond);

void BM_FindFeatureVector(benchmark::State& state) {
    TheStore();
    metaObjectC doc(Text().c_str(), 1, 0);
    const m3dParamDocumentC view(doc.getNode(), 0);
    // The values of the last vector, as the text was made.
    const int last = kVectors - 1;
    const mzComStringC type(kTypes[last % 3]);
    pageMemC<int32_t> longs;
    longs.push(last % 4);
    pageMemC<double> doubles;
    for (int k = 0; k < 3; ++k)
        doubles.push(Value(last, k));
    pageMemC<mzComStringC> strings;
    strings.push(mzComStringC(("s" + std::to_string(last % 10)).c_str()));
    pageMemC<vectorC2d<double>> points2d;
    points2d.push({Value(last, 0), Value(last, 1)});
    pageMemC<vectorC3d<double>> points3d;
    points3d.push({Value(last + 1, 0), Value(last + 1, 1), Value(last + 1, 2)});
    const auto find = [&] {
        return view.findFeatureVector(type, longs, doubles, strings, points2d, points3d);
    };
    find();
    int32_t found = -1;
    for (auto _ : state) {
        found = find();
        benchmark::DoNotOptimize(found);
    }
    CountOneRun(state, find);
    state.counters["found"] = found;
    state.SetItemsProcessed(state.iterations() * kVectors);
}
BENCHMARK(BM_FindFeatureVector)->Unit(benchmark::kMicrosecond);

// Every model instance moved by one rigid placement, as a document transform reaches the instances
// of its root model; on a fresh document each time. The counters give the entities appended.
void BM_TransformEveryModelInstance(benchmark::State& state) {
    TheStore();
    const matrixC4x4<double> m = [] {
        matrixC4x4<double> r = locationRotation(30.0, 0.0, 0.0);
        r[12] = 10.0, r[13] = -4.0, r[14] = 2.5;
        return r;
    }();
    int32_t locations = 0, vectors = 0, instances = 0;
    for (auto _ : state) {
        state.PauseTiming();
        metaObjectC doc(Text().c_str(), 1, 0);
        const m3dParamDocumentC view(doc.getNode(), 0);
        const int32_t l0 = view.getLocationCount(), v0 = view.getFeatureVectorCount(),
                      i0 = view.getFeatureInstanceCount();
        state.ResumeTiming();
        for (int32_t i = 0; i < kModelInstances; ++i) {
            m3dParamModelInstanceC instance = view.getModelInstance(i);
            instance.transform(m);
        }
        state.PauseTiming();
        locations = view.getLocationCount() - l0, vectors = view.getFeatureVectorCount() - v0;
        instances = view.getFeatureInstanceCount() - i0;
        state.ResumeTiming();
    }
    state.counters["locations_created"] = locations;
    state.counters["vectors_created"] = vectors;
    state.counters["feature_instances_created"] = instances;
    metaObjectC doc(Text().c_str(), 1, 0);
    const m3dParamDocumentC view(doc.getNode(), 0);
    param_lookup::setIndexEnabled(true); // drops the index the timed runs kept: the peak counts it
    CountOneRun(state, [&] {
        for (int32_t i = 0; i < kModelInstances; ++i)
            view.getModelInstance(i).transform(m);
    });
}
BENCHMARK(BM_TransformEveryModelInstance)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr int kClassified = 1000;

// One model instance classified 1 000 times over two classifications, two values per entry.
std::string ClassifiedText() {
    std::string text = "PDOC{PCLASSES{PCLASS{NAME{\"vlt\"}} PCLASS{NAME{\"din\"}}} PCLASSENTRIES{";
    for (int i = 0; i < kClassified; ++i)
        text += "PCLASSENTRY{CLASSID{\"C" + std::to_string(i) + "\"} PCLASSREF{" + std::to_string(i % 2) +
                "} PCLASSVALUEREFS{" + std::to_string(2 * i) + " " + std::to_string(2 * i + 1) + "}} ";
    text += "} PCLASSVALUES{";
    for (int i = 0; i < 2 * kClassified; ++i)
        text +=
            "PCLASSVALUE{VALUEID{\"V" + std::to_string(i) + "\"} VALUENAME{\"N" + std::to_string(i) + "\"}} ";
    text += "} PCLASSENTRYIS{";
    for (int i = 0; i < kClassified; ++i)
        text += "PCLASSENTRYI{INSTANCEID{\"I" + std::to_string(i) + "\"} PCLASSENTRYREF{" +
                std::to_string(i) + "} PCLASSVALUEIREFS{" + std::to_string(2 * i) + " " +
                std::to_string(2 * i + 1) + "}} ";
    text += "} PCLASSVALUEIS{";
    for (int i = 0; i < 2 * kClassified; ++i)
        text += "PCLASSVALUEI{PCLASSVALUEREF{" + std::to_string(i) + "} VALUE{\"" + std::to_string(i) +
                "\"} UNIT{\"mm\"}} ";
    text += "} PMODELIS{PMODELI{PCLASSENTRYIREFS{";
    for (int i = 0; i < kClassified; ++i)
        text += std::to_string(i) + " ";
    return text + "}}}}";
}

void BM_DocClassifyList(benchmark::State& state) {
    TheStore();
    metaObjectC doc(ClassifiedText().c_str(), 1, 0);
    const m3dParamDocumentC view(doc.getNode(), 0);
    const m3dParamModelInstanceC instance = view.getModelInstance(0);
    instance.getDocClassifyList(); // the members the walk reads
    int32_t memberships = 0;
    for (auto _ : state) {
        const mDocClassifyListC list = instance.getDocClassifyList();
        memberships =
            list.getInfo(0).getIdList().getIdInfoCount() + list.getInfo(1).getIdList().getIdInfoCount();
    }
    state.counters["memberships"] = memberships;
    state.SetItemsProcessed(state.iterations() * kClassified);
    CountOneRun(state, [&] { instance.getDocClassifyList(); });
}
BENCHMARK(BM_DocClassifyList)->Unit(benchmark::kMillisecond);

} // namespace

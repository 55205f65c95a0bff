// Drilling recognition at size: convertDocument on an assembly of 100 parts with 500 cuts each (half
// revolved profiles with a tip cone, half extrusions of one circle); every cut must become a drilling
// (counted). Reports the peak of live heap bytes.
#include "libs/meta/features/drillrecog.h"

#include "bench/heap_accounting.h"
#include "bench/meta_bench.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using meta_bench::TheStore;

std::string Part() {
    std::string items;
    for (int i = 0; i < 500; ++i) {
        const std::string n = std::to_string(i), x = std::to_string(i * 10) + ".0";
        if (i % 2 == 0) {
            items +=
                "SKETCH{NAME{\"S" + n + "\"} MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 " + x +
                " 0.0 0.0 1.0} LOOP{LINE{POINT{0.0 0.0} POINT{0.0 2.0}} LINE{POINT{0.0 2.0} POINT{8.0 2.0}} "
                "LINE{POINT{8.0 2.0} POINT{9.2 0.0}} LINE{POINT{9.2 0.0} POINT{0.0 0.0}}} CENTER{POINT{0.0 "
                "0.0} POINT{1.0 0.0}}} CUT{NAME{\"C" +
                n + "\"} TYP{ROTATE} USED{\"S" + n + "\"} PARAM{360.0 0.0 0.0}} ";
        } else {
            items += "SKETCH{NAME{\"S" + n + "\"} MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 " + x +
                     " 5.0 0.0 1.0} LOOP{CIRCLE{POINT{0.0 0.0} RAD{1.5}}}} CUT{NAME{\"C" + n +
                     "\"} TYP{EXTRUDE} USED{\"S" + n + "\"} PARAM{6.0 1.0 0.0}} ";
        }
    }
    return "MEMBER{PART{PARTLOD{PARTLODENTS{PARTLODENT{PARTLODEXCFEATLST{\"S0\" \"C0\"}}}} ITEMS{" + items +
           "}}} ";
}

using heap_accounting::PeakS;

void BM_ConvertDocument(benchmark::State& state) {
    TheStore();
    std::string text = "ASSEMBLY{";
    const std::string part = Part();
    for (int i = 0; i < 100; ++i)
        text += part;
    text += "}";
    double peak = 0;
    int64_t drillings = 0;
    for (auto _ : state) {
        state.PauseTiming();
        metaObjectC doc(text.c_str(), 1, 0);
        state.ResumeTiming();
        PeakS p;
        p.start();
        drillingRecognizerC().convertDocument(doc.getNode());
        peak = p.stopMB();
        state.PauseTiming();
        drillings = 0;
        const int32_t members = doc.getChildCount();
        for (int32_t m = 0; m < members; ++m) {
            const metaObjectC items(
                metaObjectC(metaObjectC(doc.findChildByNumber(m), 0).findChild("PART"), 0).findChild("ITEMS"),
                0);
            drillings += items.countChildren("DRILLING");
        }
        state.ResumeTiming();
    }
    state.counters["drillings"] = static_cast<double>(drillings);
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_ConvertDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

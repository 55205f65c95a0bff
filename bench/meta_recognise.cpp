// Recognition at size: convertDocument on an assembly of 100 parts with 500 cuts each (half revolved
// profiles with a tip cone, half extrusions of one circle; every cut must become a drilling, counted);
// circular and linear detection on 10 000 instance points; mirroring a part of 2 000 items. Each
// reports its peak of live heap bytes.
#include "plugin/meta/features/drillrecog.h"
#include "plugin/meta/features/mirror.h"
#include "plugin/meta/features/patterndetect.h"

#include "bench/heap_accounting.h"
#include "bench/meta_bench.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

using meta_bench::TheStore;

// Builds one MEMBER with 500 sketch and cut pairs. Pair i is placed at x = 10 * i through the last
// row of its MAT, so the cuts stand apart from one another. The caller repeats this text
// unchanged, so feature names such as "S0" occur once in each part and are unique only within it.
std::string Part() {
    std::string items;
    for (int i = 0; i < 500; ++i) {
        const std::string n = std::to_string(i), x = std::to_string(i * 10) + ".0";
        if (i % 2 == 0) {
            // The loop is a closed half section: up to radius 2, along to 8, down to the axis at
            // 9.2 and back along it. The tip drops 2 over a length of 1.2, a point angle of about
            // 118 degrees, and the full 360 degree turn about the CENTER line makes the solid
            // hole.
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
    // The exclusion list names the first sketch and cut, so every part also carries references by
    // name to features that take part in the conversion.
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
        // Parsed anew for each iteration, because the conversion changes the tree in place and a
        // second run would find its cuts already replaced.
        metaObjectC doc(text.c_str(), 1, 0);
        state.ResumeTiming();
        PeakS p;
        p.start();
        drillingRecognizerC().convertDocument(doc.getNode());
        peak = p.stopMB();
        state.PauseTiming();
        // Reset on each pass, so the counter shows the last document alone; a full conversion
        // gives 100 * 500 = 50000.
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

// Both patterns are built once and detected repeatedly, so reading the texts stays out of the
// time.
void BM_DetectPatterns(benchmark::State& state) {
    TheStore();
    std::string ring, grid;
    // Starts at 1 because point 0 is the base feature's own place, (100, 0) on the ring and (0, 0)
    // in the grid. The 9999 sketch points and the base together close the circle: 10000 * 0.036 =
    // 360 degrees.
    for (int i = 1; i < 10000; ++i) {
        const double a = i * 0.036 * M_PI / 180.0;
        ring +=
            "POINT{" + meta_bench::Num(100 * std::cos(a)) + " " + meta_bench::Num(100 * std::sin(a)) + "} ";
        // Columns are 10 apart and rows 20 apart, so i = 1234 gives (340, 240).
        grid += "POINT{" + std::to_string(10 * (i % 100)) + ".0 " + std::to_string(20 * (i / 100)) + ".0} ";
    }
    const std::string mat = "MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0}";
    metaObjectC circular(("FEATPATTERN{FPBASEFEAT{POINT3D{100.0 0.0 0.0}} FPSKETCH{" + mat +
                          " FPSKETCHPOINTS{" + ring + "} FPSKETCHROTCP{0.0 0.0}}}")
                             .c_str(),
                         1, 0);
    metaObjectC linear(
        ("FEATPATTERN{FPBASEFEAT{POINT3D{0.0 0.0 0.0}} FPSKETCH{" + mat + " FPSKETCHPOINTS{" + grid + "}}}")
            .c_str(),
        1, 0);
    // At the builder's 0.5 degrees no circular pattern holds 10 000 points: the ring runs every check
    // (circle, step) and is refused; the grid of 100 x 100 is found.
    featPatternGeomCircleC circle(m3dFeatPatternC(circular.getNode(), 0), 1, 0.5);
    featPatternGeomLinearC lines(m3dFeatPatternC(linear.getNode(), 0), 1);
    int circleFound = 0, linearFound = 0;
    double peak = 0;
    for (auto _ : state) {
        PeakS p;
        p.start();
        circleFound = circle.detect();
        linearFound = lines.detect();
        // Declared inside the measured span, so the growth of the index list counts towards both
        // time and peak.
        std::vector<int32_t> indices;
        circle.getInstanceIndices(indices);
        lines.getInstanceIndices(indices);
        peak = p.stopMB();
    }
    state.counters["circle_found"] = circleFound;
    state.counters["linear_found"] = linearFound;
    state.counters["points"] = static_cast<double>(circle.points.size());
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_DetectPatterns)->Unit(benchmark::kMillisecond);

void BM_MirrorPart(benchmark::State& state) {
    TheStore();
    std::string items =
        "PLANE{NAME{\"P\"} MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 5.0 1.0}} ";
    std::string bases;
    for (int i = 0; i < 1000; ++i) {
        const std::string n = std::to_string(i);
        // Circles of radius 0.4 stand 1 apart, so neighbouring bodies do not touch.
        items += "SKETCH{NAME{\"S" + n + "\"} LOOP{CIRCLE{POINT{" + n + ".0 0.0} RAD{0.4}}}} BASE{NAME{\"B" +
                 n + "\"} TYP{EXTRUDE} USED{\"S" + n + "\"} PARAM{1.0 0.0 0.0}} ";
        // Every tenth body is mirrored, 100 of the 1000; the others only make the item list
        // longer.
        if (i % 10 == 0) bases += "FPBASEFEAT{NAME{\"B" + n + "\"}} ";
    }
    const std::string text =
        "PART{ITEMS{" + items + "MIRROR{MIRRORPLANENAME{\"P\"} FPBASEFEATS{" + bases + "}}}}";
    double peak = 0;
    int32_t count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        metaObjectC doc(text.c_str(), 1, 0);
        const metaObjectC itemList(doc.findChild("ITEMS"), 0);
        // Takes the last item as the mirror, so MIRROR has to stay at the end of the ITEMS text.
        m3dFeatGenC mirror(itemList.findChildByNumber(itemList.getChildCount() - 1), 0);
        state.ResumeTiming();
        PeakS p;
        p.start();
        mirror.mirrorFeatures();
        peak = p.stopMB();
        state.PauseTiming();
        // Read after mirroring; the list starts with 2002 items: the plane, 2000 sketches and
        // bodies, and the mirror itself.
        count = itemList.getChildCount();
        state.ResumeTiming();
    }
    state.counters["items_after"] = count;
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_MirrorPart)->Unit(benchmark::kMillisecond);

} // namespace

// The catalog's commands on their long paths: "ConvertFile" over a batch of 100 generated block
// documents with the real builder (documents per second, and the heap's peak after 10 and after
// 100 conversions, which must stay flat), and measureEnd over a chain of 1 000 faces of 1 000
// Open CASCADE boxes in a row.
#include "bench/catalog_installation.h"
#include "bench/heap_accounting.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/testing.h"
#include "platform/nxopen/uf_modl.h"
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCadComm/TviaCadCommVBS.h"
#include "plugin/cadlink/myAppProxy.h"
#include "tests/platform/nxopen/fixture.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Empty until Installation() has run for the first time, which fills it through
// InstallCatalogCore. Both benchmarks therefore call Installation() before they build a path from
// it.
fs::path gRoot;

// The core with the meta tree beside it, the plug-in's sample setup with a creation-option set and
// the catalog package, the engine started with the plug-in's proxy as the registered application.
myAppProxy& Installation() {
    // The lambda runs once, on the first call, and the object is never deleted, so both benchmarks
    // share one started engine and no destructor runs at exit. A step that reports failure aborts,
    // because no later figure would mean anything.
    static myAppProxy* const proxy = [] {
        const Wq5CoreControl* core = wq5bench::InstallCatalogCore(WQ5_BENCH_CORE_MODULE, &gRoot);
        core->addMetaObjectClass("PART");
        fs::copy_file(WQ5_BENCH_METATREE_MODULE, gRoot / "bin" / "x86" / "64" / "TviaMetaApi.dll");
        const fs::path setup = gRoot / "setup";
        fs::copy(WQ5_BENCH_CADLINK_SETUP, setup, fs::copy_options::recursive);
        fs::create_directories(setup / "scripts");
        fs::copy(WQ5_BENCH_PACKAGE_DIR, setup / "scripts" / "package", fs::copy_options::recursive);
        // Both variables are set before TviaCadCommInit, so that they are in place when the engine
        // starts.
        setenv("VELTRA_SETUP", setup.c_str(), 1);
        setenv("VELTRA_USER", gRoot.c_str(), 1);
        if (!TviaCadComm::TviaCadCommInit(1)) std::abort();
        auto* made = new myAppProxy;
        // The static pointer takes its own reference before the temporary smart pointer below
        // comes and goes, so the object's life does not hang on references that others hold.
        made->addRef();
        if (!TviaCadComm::setUserApplication(
                mzComPtrT<mzIDispatch>::queryFrom(static_cast<mzIDispatch*>(made)), mzComStringC("cadlink"),
                TviaCadComm::versionText(11, 0, 0, 185135)))
            std::abort();
        if (!TviaCadComm::loadVBSModule(mzComStringC("package.cadproxy.core"), mzComStringC("cadproxy")))
            std::abort();
        return made;
    }();
    return *proxy;
}

// std::to_string writes six decimals, so 10 becomes "10.000000".
std::string Num(double v) {
    return std::to_string(v);
}

// A block document of its own name, 10 × 20 × 30 at an offset.
std::string BlockDocument(int i) {
    // The one name goes into NAME, MIDENT and the FILENAME option. Document 99 is "block99" and
    // asks for "block99.prt", the file that the batch benchmark looks for at its end.
    const std::string name = "block" + std::to_string(i);
    // The four lines built with this helper form a closed loop, each starting where the one before
    // ended: (0,0), (10,0), (10,20), (0,20) and back to (0,0).
    auto p = [](double a, double b) { return "POINT{" + Num(a) + " " + Num(b) + "}"; };
    return "PART{NAME{\"" + name + "\"} MIDENT{\"" + name +
           "-ident\"} DESIGNUNITBASE{1.0} CREAOPTS{CREAOPTSETS{" + "CREAOPTSET{KEY{\"FILENAME\"} VAL{\"" +
           name + ".prt\"}}}} ITEMS{SKETCH{NAME{\"S1\"} MAT{1.0 0.0 0.0 " +
           "0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0} LOOP{LINE{" + p(0, 0) + " " + p(10, 0) +
           "} LINE{" + p(10, 0) + " " + p(10, 20) + "} LINE{" + p(10, 20) + " " + p(0, 20) + "} LINE{" +
           p(0, 20) + " " + p(0, 0) +
           "}}} BASE{NAME{\"B1\"} USED{\"S1\"} TYP{EXTRUDE} PARAM{30.0 0.0 0.0}}}}";
}

// Builds the argument of one ConvertFile call: an object created by its registered name and filled
// with key and value pairs through its Add method, called by name.
mzIDispatchC Record(const fs::path& source, const fs::path& pool) {
    const mzIDispatchC record = mzIDispatchC::create("vuredoru.batcharguments");
    const auto add = [&](const char* key, const mzComVariantC& value) {
        mzComVariantArrayC args;
        args.append(mzComVariantC(mzComStringC(key)));
        args.append(value);
        mzComVariantC ignored;
        record.invokeByName(mzComStringC("Add"), kInvokeMethod, args, ignored);
    };
    add("command", mzComVariantC("META3DV2"));
    add("source", mzComVariantC(mzComStringC::fromUtf8(source.c_str())));
    add("target", mzComVariantC(mzComStringC::fromUtf8(pool.c_str())));
    add("batched", mzComVariantC(true));
    return record;
}

void BM_BatchOf100Blocks(benchmark::State& state) {
    myAppProxy& proxy = Installation();
    constexpr int kDocuments = 100;
    const fs::path documents = gRoot / "documents";
    fs::create_directories(documents);
    // The sources are the same for every iteration, so they are written once, before the timed
    // loop.
    for (int i = 0; i < kDocuments; ++i)
        std::ofstream(documents / ("block" + std::to_string(i) + ".pdoc")) << BlockDocument(i);
    // Declared outside the loop and overwritten in each iteration, so the counters show the last
    // one.
    double peak10 = 0, peak100 = 0;
    for (auto _ : state) {
        state.PauseTiming();
        nxopen::test::Reset();
        const fs::path pool = gRoot / "pool";
        // With the pool gone, the check for block99.prt below cannot be met by a file from an
        // earlier iteration.
        fs::remove_all(pool);
        heap_accounting::PeakS peak;
        peak.start();
        state.ResumeTiming();
        int converted = 0;
        for (int i = 0; i < kDocuments; ++i) {
            mzComVariantC argument;
            argument = Record(documents / ("block" + std::to_string(i) + ".pdoc"), pool).get();
            // A result other than 1 ends the batch early. If document 41 fails, converted stays at
            // 41 and the comparison after the loop reports it.
            if (proxy.ConvertFile(argument) != 1) break;
            ++converted;
            // Index 9 is the tenth document. Memory kept for each document would show as a gap
            // between this reading and the one after the hundredth.
            if (i == 9) peak10 = peak.stopMB();
        }
        if (converted != kDocuments || !fs::exists(pool / "block99.prt")) {
            state.SkipWithError("a conversion failed");
            break;
        }
        state.PauseTiming();
        peak100 = peak.stopMB();
        state.ResumeTiming();
    }
    // The library multiplies the value by the iteration count before it divides by the time, so
    // three iterations count as 300 documents.
    state.counters["documents_per_s"] =
        benchmark::Counter(kDocuments, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_heap_after_10_MB"] = peak10;
    state.counters["peak_heap_after_100_MB"] = peak100;
}
BENCHMARK(BM_BatchOf100Blocks)->Unit(benchmark::kMillisecond)->Iterations(3);

// The face of the body in the plane x = value.
NXOpen::Face* FaceAtX(NXOpen::Body* body, double value) {
    for (NXOpen::Face* face : body->GetFaces()) {
        double box[6] = {};
        UF_MODL_ask_bounding_box(face->Tag(), box);
        if (std::fabs(box[0] - value) < 1e-9 && std::fabs(box[3] - value) < 1e-9) return face;
    }
    return nullptr;
}

void BM_MeasureEndOver1000(benchmark::State& state) {
    Installation();
    constexpr int kObjects = 1000;
    nxopen::test::Reset();
    NXOpen::Part* part = nxtest::NewPart((gRoot / "chain.prt").string());
    std::vector<tag_t> faces;
    for (int i = 0; i < kObjects; ++i) {
        // Block i reaches from 15i to 15i + 10, which leaves a gap of 5 to the next. For i = 2
        // that is 30 to 40, and the face taken is the one at x = 40, so neighbouring faces of the
        // chain are 15 apart.
        NXOpen::Body* body = nxtest::Block(part, i * 15.0, 0, 0, 10, 10, 10)->GetBodies().front();
        faces.push_back(FaceAtX(body, i * 15.0 + 10)->Tag());
    }
    mzComVariantC result;
    for (auto _ : state) {
        state.PauseTiming();
        mzComPtrT<myMeasureProxyC> measure(new myMeasureProxyC);
        // One answer for each face, in chain order, is queued before the chain starts, since the
        // picking takes its selections from this queue instead of a user.
        for (tag_t face : faces) {
            nxopen::ui::SelectionAnswer pick;
            pick.response = 4;
            pick.objects = {face};
            nxopen::test::UserInterface().selections.push_back(pick);
        }
        // A row of 1000 faces has 999 gaps, hence kObjects - 1.
        if (measure->measureDistanceChainStart(mzComStringC("chain"), kObjects - 1, kObjects - 1, 3) != 0) {
            state.SkipWithError("the chain was not picked");
            break;
        }
        // The clock runs only from here, so creating the proxy and picking the faces stay out of
        // the figure.
        state.ResumeTiming();
        if (measure->measureEnd(result) != 0) {
            state.SkipWithError("measureEnd failed");
            break;
        }
    }
    // Reads the result of the last iteration. The counter makes an empty or short result visible
    // beside the time.
    mzComVariantArrayC distances;
    result.getVariantArray(distances);
    state.counters["distances"] = distances.count();
}
BENCHMARK(BM_MeasureEndOver1000)->Unit(benchmark::kMillisecond);

} // namespace

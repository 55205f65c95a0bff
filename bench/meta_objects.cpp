// The meta-object core over a document of about 100 000 nodes: text written and parsed through the
// views (with the custom-storage chains), indexed reads through a list container's element cache,
// registry dispatch, and a document of many references to one ancestor written as text.
#include "platform/catalog/metatree/meta_tree_store.h"
#include "plugin/TviaMetaApi/metaread/metaref.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kMembers = 11111; // 9 nodes each, with the root and the list: 100 001 nodes
constexpr int kReads = 10000;
constexpr int kDispatches = 1000000;

// A lookup class with one dispatched operation, and two classes that answer it.
class benchShapeC : public metaObjectC {
public:
    META_VIEW_CONSTRUCTORS(benchShapeC, metaObjectC)
    static const char* lookupClassName() { return "benchShapeC"; }
    virtual int32_t scale(double factor) {
        return metaDispatch(*this, int32_t(0), &benchShapeC::scale, factor);
    }
};

class benchPartC : public benchShapeC {
public:
    static mzComStringC tag() { return mzComStringC("PART"); }
    int32_t scale(double factor) override { return factor > 0 ? 1 : 2; }
};

class benchLineC : public benchShapeC {
public:
    static mzComStringC tag() { return mzComStringC("LINE"); }
    int32_t scale(double factor) override { return factor > 0 ? 3 : 4; }
};

const metaClassRegistrationT<benchShapeC, benchPartC> g_part;
const metaClassRegistrationT<benchShapeC, benchLineC> g_line;

struct Store {
    Store() : store(platform::catalog::createMetaTreeStore()) { mz_testing::SetMetaTreeApi(store.get()); }
    ~Store() { mz_testing::SetMetaTreeApi(nullptr); }
    platform::catalog::MetaTreeStorePtr store;
};

// DOC{MEMBERS{MEMBER{NAME{"m<i>"} ID{<i>} POS{x y z}} ...}}; every refEvery-th member also holds a
// reference to itself and every (10 refEvery)-th a checksum (0: none).
metaObjectC BuildDocument(int refEvery) {
    metaObjectC doc = metaObjectC::createNamed("DOC", 1);
    metaObjectC members(doc.getChild("MEMBERS"), 0);
    for (int i = 0; i < kMembers; ++i) {
        metaObjectC member(members.addChild("MEMBER", nullptr, 0), 0);
        metaObjStrC(member.getChild("NAME"), 0).setValue(mzComStringC(("m" + std::to_string(i)).c_str()));
        metaObjIntC(member.getChild("ID"), 0).setValue(i);
        mObjPoint3dC(member.getChild("POS"), 0).setValue({i * 1.5, -i / 3.0, 1e-3 * i});
        if (refEvery && i % refEvery == 0) {
            metaObjectRefC(member.getChild("MOREF"), 0).setTarget(member.getNode());
            if (i % (10 * refEvery) == 0) member.getChild("MOCRC");
        }
    }
    return doc;
}

void BM_WriteText(benchmark::State& state) {
    Store s;
    metaObjectC doc = BuildDocument(static_cast<int>(state.range(0)));
    size_t chars = 0;
    for (auto _ : state) {
        const mzComStringC text = doc.toText(1, 0);
        chars = static_cast<size_t>(text.length());
        benchmark::DoNotOptimize(text.handle());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(chars * sizeof(char16_t)));
}

void BM_ParseText(benchmark::State& state) {
    Store s;
    const mzComStringC text = BuildDocument(static_cast<int>(state.range(0))).toText(1, 0);
    for (auto _ : state) {
        metaObjectC parsed(text, 1, 1);
        if (!parsed.getNode()) state.SkipWithError("document refused");
        state.PauseTiming();
        parsed.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.length()) * 2);
}

// kReads reads of at(i) on a new container (so the cache is filled each time), then the same with a
// store change before each read, which empties every cache.
void BM_AtReads(benchmark::State& state) {
    Store s;
    metaObjectC doc = BuildDocument(0);
    const bool writes = state.range(0) != 0;
    const int reads = writes ? kReads / 10 : kReads;
    metaTreePtrT scratch = doc.getChild("SCRATCH");
    for (auto _ : state) {
        metaObjListContainerC members(doc.findChild("MEMBERS"), 0);
        for (int i = 0; i < reads; ++i) {
            if (writes) metaObjIntC(scratch, 0).setValue(i);
            benchmark::DoNotOptimize(members.at(i));
        }
    }
    state.SetItemsProcessed(state.iterations() * reads);
}

// DOC{PART{MOREF ...}}: range(0) references that all name DOC, written as text. Each reference's
// position comes from the index, not from a search along the siblings that follow it (the target is
// expected well under a second for 100 000 references).
void BM_WriteReferencesToOneAncestor(benchmark::State& state) {
    Store s;
    metaObjectC doc = metaObjectC::createNamed("DOC", 1);
    metaObjectC part(doc.getChild("PART"), 0);
    for (int64_t i = 0; i < state.range(0); ++i)
        metaObjectRefC(part.addChild("MOREF", nullptr, 0), 0).setTarget(doc.getNode());
    for (auto _ : state) {
        const mzComStringC text = doc.toText(1, 0);
        benchmark::DoNotOptimize(text.handle());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RegistryDispatch(benchmark::State& state) {
    Store s;
    metaObjectC doc(metaObjectC("DOC{PART LINE}", 0, 0).getNode(), 1);
    benchShapeC part(doc.findChild("PART"), 0);
    benchShapeC line(doc.findChild("LINE"), 0);
    part.scale(1);
    int64_t sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < kDispatches / 2; ++i)
            sum += part.scale(2.0) + line.scale(2.0);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kDispatches);
}

} // namespace

// Argument: a reference in every n-th member and a checksum in every 10n-th (0: none).
BENCHMARK(BM_WriteText)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseText)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond);
// Argument: 1 = a store change before every read.
BENCHMARK(BM_AtReads)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegistryDispatch)->Unit(benchmark::kMillisecond);
// Argument: the number of references.
BENCHMARK(BM_WriteReferencesToOneAncestor)->Arg(8000)->Arg(100000)->Unit(benchmark::kMillisecond);

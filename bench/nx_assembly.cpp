// Assemblies of the NX helpers: 1 000 components inserted into one assembly, and the state backup
// putting back the suppression and reference sets of 1 000 recorded components.
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/testing.h"
#include "plugin/geomcore/cdlklib/ugcomponents.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace NXOpen;

// A saved block part with a MODEL reference set in a folder of its own, removed at exit; the
// session reset afterwards.
struct LeafS {
    std::filesystem::path folder;
    std::string file;
    LeafS() {
        // The process id keeps runs that go on at the same time out of each other's folder.
        folder = std::filesystem::temp_directory_path() / ("bench_nx_assembly_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        file = (folder / "leaf.prt").string();
        nxopen::test::Reset();
        Part* leaf = Session::GetSession()->Parts()->NewDisplay(file.c_str(), BasePart::UnitsMillimeters);
        auto* block = leaf->Features()->CreateBlockFeatureBuilder(nullptr);
        block->SetOriginAndLengths({0, 0, 0}, "10", "10", "10");
        block->CommitFeature();
        // The builder is destroyed only after the commit; the block feature it made stays in the
        // part.
        block->Destroy();
        ReferenceSet* model = leaf->CreateReferenceSet();
        model->SetName("MODEL");
        // SaveAs returns a status object that the caller has to dispose of.
        leaf->SaveAs(file.c_str())->Dispose();
        // Leaves no part open from the preparation; from here on the leaf is used through its
        // file.
        nxopen::test::Reset();
    }
    ~LeafS() {
        // The overload with an error code does not throw, which matters in a destructor that runs
        // at exit: an exception escaping it would end the process.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

const std::string& LeafFile() {
    // The first call creates the file and resets the session twice on the way; later calls only
    // return the path.
    static const LeafS leaf;
    return leaf.file;
}

std::vector<Assemblies::Component*> Assembly(int count) {
    nxopen::test::Reset();
    Session::GetSession()->Parts()->NewDisplay("assembly", BasePart::UnitsMillimeters);
    const mzComStringC file = mzComStringC::fromUtf8(LeafFile().c_str());
    std::vector<Assemblies::Component*> out;
    // Components stand 40 to a row at a pitch of 20: number 85 goes to x = 20 x 5 = 100, y = 20 x
    // 2 = 40.
    for (int i = 0; i < count; ++i)
        out.push_back(insertComponent(file, mzComStringC("C"), mzComStringC("model"),
                                      {20.0 * (i % 40), 20.0 * (i / 40), 0}, {}));
    return out;
}

void BM_Insert1000Components(benchmark::State& state) {
    // Called for its side effect: creating the leaf resets the session, so it has to happen before
    // the loop opens an assembly, and outside the timing.
    LeafFile();
    for (auto _ : state) {
        state.PauseTiming();
        // Every iteration starts from an empty assembly; otherwise the second would insert into
        // one that already holds 1000 components.
        nxopen::test::Reset();
        Session::GetSession()->Parts()->NewDisplay("assembly", BasePart::UnitsMillimeters);
        const mzComStringC file = mzComStringC::fromUtf8(LeafFile().c_str());
        state.ResumeTiming();
        // Counts the calls that returned a component, so a counter below 1000 shows failed
        // insertions. It holds the figure of the last iteration.
        int inserted = 0;
        for (int i = 0; i < 1000; ++i)
            inserted += insertComponent(file, mzComStringC("C"), mzComStringC("model"),
                                        {20.0 * (i % 40), 20.0 * (i / 40), 0}, {}) != nullptr;
        state.counters["inserted"] = inserted;
    }
}
BENCHMARK(BM_Insert1000Components)->Unit(benchmark::kMillisecond);

void BM_RestoreSuppressionAndRefsetsOf1000(benchmark::State& state) {
    const std::vector<Assemblies::Component*> components = Assembly(1000);
    componentArrayStateBackup backup;
    // The reference set is recorded as it is now, before the loop changes anything; this is the
    // state each restore goes back to.
    for (Assemblies::Component* c : components)
        backup.addComponent(c, c->ReferenceSet(), false);
    state.counters["recorded"] = static_cast<double>(backup.entries().size());
    Assemblies::ComponentAssembly* owner = Session::GetSession()->Parts()->BaseWork()->ComponentAssembly();
    for (auto _ : state) {
        state.PauseTiming();
        // Half suppressed, the other half on the entire part.
        for (size_t i = 0; i < components.size(); ++i) {
            // Odd indices are suppressed and even ones switched, 500 of each, so the restore has
            // both kinds of change to undo. This is repeated in every iteration because the
            // restore before it has put the components back.
            if (i % 2)
                components[i]->Suppress();
            else
                owner->ReplaceReferenceSet(components[i], "Entire Part");
        }
        state.ResumeTiming();
        backup.restoreSuppressionAndRefsets();
    }
}
BENCHMARK(BM_RestoreSuppressionAndRefsetsOf1000)->Unit(benchmark::kMillisecond);

} // namespace

// The auxiliary documents' hot paths: 10 000 creation-option look-ups among 1 000 settings; merging
// two lists of 50 pages of 100 items each; expanding a default name of 10 000 placeholders. Each
// reports its peak of live heap bytes beyond the documents it works on.
#include "plugin/meta/auxiliary/creaopts.h"
#include "plugin/meta/auxiliary/moduleoptions.h"
#include "plugin/meta/auxiliary/shelldoc.h"

#include "bench/heap_accounting.h"
#include "bench/meta_bench.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using meta_bench::TheStore;

metaObjectC Parse(const std::string& text) {
    return metaObjectC(text.c_str(), 1, 0);
}

// Runs f once with the heap counted; the peak of live bytes beyond those alive before, in MB.
template <class F> double PeakMB(F&& f) {
    // Counting goes on before base is read and off only after the peak is read, so the whole call
    // of f falls inside the counted span.
    heap_accounting::counting = true;
    const long long base = heap_accounting::live.load();
    // Without this reset a higher peak left by an earlier run would be reported instead of f's
    // own.
    heap_accounting::peak = base;
    f();
    const long long peak = heap_accounting::peak.load() - base;
    heap_accounting::counting = false;
    return static_cast<double>(peak) / 1e6;
}

void BM_CreationOptionLookups(benchmark::State& state) {
    TheStore();
    std::string text = "CREAOPTS{CREAOPTSETS{";
    for (int i = 0; i < 1000; ++i)
        text += "CREAOPTSET{KEY{\"SETTING_" + std::to_string(i) + "\"} VAL{\"" + std::to_string(i) + "\"}} ";
    const metaObjectC doc = Parse(text + "}}");
    const mDocumentCreationOptionsC options(doc.getNode(), 0);
    std::vector<mzComStringC> names;
    // 7 and 1000 share no factor, so the 10 000 names hit every setting exactly ten times, in
    // jumps of seven: i = 143 gives 1001 % 1000 = 1. The names differ in case from the stored keys
    // (Setting_1 against SETTING_1). They are built here so that making the strings is not timed.
    for (int i = 0; i < 10000; ++i)
        names.push_back(mzComStringC(("Setting_" + std::to_string(i * 7 % 1000)).c_str()));
    // The sum is returned so that the reads have a visible result and cannot be optimised away.
    // With every name found it is 10 * 499 500 = 4 995 000.
    const auto lookups = [&] {
        int64_t sum = 0;
        for (const mzComStringC& name : names)
            sum += options.getSetting(name, 0).getIntValue(0);
        return sum;
    };
    for (auto _ : state)
        benchmark::DoNotOptimize(lookups());
    state.counters["peak_MB"] = PeakMB(lookups);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_CreationOptionLookups)->Unit(benchmark::kMillisecond);

// The page IDs do not depend on salt, so two lists meet page by page. Salt 1 moves the odd items
// to new IDs and raises each value by one: i = 3 gives item1003 with 4.0, while i = 2 stays item2
// but holds 3.0 instead of 2.0.
std::string PageList(int salt) {
    std::string text = "TRANSFEROPTPAGES{";
    for (int p = 0; p < 50; ++p) {
        text += "OPTPAGE{ID{\"PAGE" + std::to_string(p) + "\"} OPTGROUPS{OPTGROUP{ID{\"g\"}}} OPTITEMS{";
        for (int i = 0; i < 100; ++i)
            text += "OPTITEM{ID{\"item" + std::to_string(i + salt * (i % 2) * 1000) +
                    "\"} TYP{\"int\"} GROUP{\"g\"} "
                    "VAL{" +
                    std::to_string(i + salt) + ".0} DEFVAL{0.0}} ";
        text += "}} ";
    }
    return text + "}";
}

void BM_MergePageLists(benchmark::State& state) {
    TheStore();
    // Half of the other list's items are new to the target; the others differ in value.
    const std::string target = PageList(0), other = PageList(1);
    // One source serves every iteration and the final heap count, so the figures compare only
    // while a merge leaves it unchanged.
    const metaObjectC source = Parse(other);
    for (auto _ : state) {
        state.PauseTiming();
        // Merging changes its target, so each iteration needs a fresh one; a second merge into the
        // same document would find the items already there.
        metaObjectC doc = Parse(target);
        state.ResumeTiming();
        mDllIfaceLocalOptionPagesC(doc.getNode(), 0)
            .mergePages(mDllIfaceLocalOptionPagesC(source.getNode(), 0));
        state.PauseTiming();
        // Released by hand while the timer is paused; left to the end of the scope, the release
        // would be timed.
        doc.reset();
        state.ResumeTiming();
    }
    // Parsed before PeakMB starts, so the target's own nodes belong to the base and not to the
    // peak.
    metaObjectC doc = Parse(target);
    state.counters["peak_MB"] = PeakMB([&] {
        mDllIfaceLocalOptionPagesC(doc.getNode(), 0)
            .mergePages(mDllIfaceLocalOptionPagesC(source.getNode(), 0));
    });
}
BENCHMARK(BM_MergePageLists)->Unit(benchmark::kMillisecond);

void BM_ExpandPlaceholders(benchmark::State& state) {
    TheStore();
    std::string pattern, vars;
    // The pattern runs x$V0.x$V1. and so on, and i % 20 repeats the twenty variables 500 times
    // each. The placeholders have a capital V and the variables below a small one; $V13 stands for
    // v13, whose value is 13 * 11 = 143.
    for (int i = 0; i < 10000; ++i)
        pattern += "x$V" + std::to_string(i % 20) + ".";
    for (int v = 0; v < 20; ++v)
        vars += "VAR{VARNAME{\"v" + std::to_string(v) + "\"} VARVALUE{\"" + std::to_string(v * 11) + "\"}} ";
    const metaObjectC doc = Parse("DOCUMENT{DEFAULTNB{\"" + pattern + "\"} CURVARSET{" + vars + "}}");
    const pShellDocBaseC document(doc.getNode(), 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(document.getExpandedDefaultName());
    // The expanded string dies inside the lambda, yet it counts, because the peak keeps the
    // highest level reached.
    state.counters["peak_MB"] = PeakMB([&] { benchmark::DoNotOptimize(document.getExpandedDefaultName()); });
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ExpandPlaceholders)->Unit(benchmark::kMillisecond);

} // namespace

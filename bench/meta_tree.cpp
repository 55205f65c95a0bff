// Meta-tree store: building, writing and parsing a document of 100 000 nodes.
// Bytes are those of the UTF-16 text the store exchanges.
#include "platform/catalog/metatree/meta_tree_store.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// An item is ITEM itself, NAME, ID and VAL with one value each, and POS with three: 1 + 2 + 2 + 2
// + 4 = 11.
constexpr int kItems = 9091; // 11 nodes each, plus the root: 100 002 nodes

metaTreePtrT Child(metaTreeApi* api, metaTreePtrT parent, const char16_t* key) {
    metaTreePtrT c = nullptr;
    api->createNamedChild(parent, key, -1, -1, &c);
    return c;
}

// Hangs the value under its member. The builder never releases a value separately; it goes with
// the tree.
void Value(metaTreeApi* api, metaTreePtrT member, metaTreePtrT value) {
    api->appendChain(member, value);
}

// The caller owns the returned root and must release it through the same store.
metaTreePtrT BuildDocument(metaTreeApi* api) {
    metaTreePtrT root = nullptr;
    api->createNamedNode(u"DOCUMENT", -1, &root);
    for (int i = 0; i < kItems; ++i) {
        metaTreePtrT item = Child(api, root, u"ITEM");
        metaTreePtrT n = nullptr;
        // The name contains quotes, as in item "A", so writing and parsing also have to handle
        // quotes inside a string.
        std::u16string name = u"item \"" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) + u"\"";
        api->createStringNode(name.data(), static_cast<int32_t>(name.size()), &n);
        Value(api, Child(api, item, u"NAME"), n);
        api->createIntNode(i, &n);
        Value(api, Child(api, item, u"ID"), n);
        // Many of these products have no short exact form, such as 3 * 0.1, so number conversion
        // gets realistic work.
        api->createDoubleNode(i * 0.1, &n);
        Value(api, Child(api, item, u"VAL"), n);
        metaTreePtrT pos = Child(api, item, u"POS");
        for (double v : {i * 1.5, -i / 3.0, 1e-3 * i}) {
            api->createDoubleNode(v, &n);
            Value(api, pos, n);
        }
    }
    return root;
}

// Walks the tree in document order without recursion or a stack; a null root gives 0.
int64_t CountNodes(metaTreeApi* api, metaTreePtrT root) {
    int64_t count = 0;
    for (metaTreePtrT n = root; n;) {
        ++count;
        metaTreePtrT next = nullptr;
        api->firstChild(n, &next);
        // At a leaf, tries the next sibling and otherwise climbs until an ancestor has one.
        // Stopping at root keeps the walk inside this tree and leaves next null, which ends the
        // outer loop.
        while (!next && n && n != root) {
            api->nextSibling(n, &next);
            if (!next) api->parentNode(n, &n);
        }
        n = next;
    }
    return count;
}

void SetRates(benchmark::State& state, int64_t nodes, size_t chars) {
    // Zero chars means that no text was involved, as in the build, and no byte rate is reported.
    if (chars) state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(chars * sizeof(char16_t)));
    // The nodes are those of one iteration; this flag multiplies them by the iteration count
    // before dividing by the time.
    state.counters["nodes/s"] =
        benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["nodes"] = static_cast<double>(nodes);
}

void BM_Build(benchmark::State& state) {
    auto store = platform::catalog::createMetaTreeStore();
    int64_t nodes = 0;
    for (auto _ : state) {
        metaTreePtrT root = BuildDocument(store.get());
        state.PauseTiming();
        // Counting and releasing happen while the clock is stopped, so only the building is timed.
        nodes = CountNodes(store.get(), root);
        store->releaseNode(root);
        state.ResumeTiming();
    }
    SetRates(state, nodes, 0);
}

void BM_Write(benchmark::State& state) {
    auto store = platform::catalog::createMetaTreeStore();
    metaTreePtrT root = BuildDocument(store.get());
    std::u16string text;
    for (auto _ : state) {
        store->writeText(root, &text, metaTextOnlyNode, static_cast<int32_t>(state.range(0)));
        benchmark::DoNotOptimize(text.data());
    }
    // The count needs the live tree, so it comes before the release.
    SetRates(state, CountNodes(store.get(), root), text.size());
    store->releaseNode(root);
}

void BM_Parse(benchmark::State& state) {
    auto store = platform::catalog::createMetaTreeStore();
    metaTreePtrT root = BuildDocument(store.get());
    std::u16string text;
    store->writeText(root, &text, metaTextOnlyNode, static_cast<int32_t>(state.range(0)));
    const int64_t nodes = CountNodes(store.get(), root);
    // The source tree is released before the loop, so only the text is kept for parsing.
    store->releaseNode(root);
    for (auto _ : state) {
        metaTreePtrT parsed = nullptr;
        store->parseText(text.data(), static_cast<int32_t>(text.size()), &parsed);
        // A refused text is reported as an error, so it cannot pass for a very fast parse.
        if (!parsed) state.SkipWithError("document refused");
        state.PauseTiming();
        store->releaseNode(parsed);
        state.ResumeTiming();
    }
    SetRates(state, nodes, text.size());
}

} // namespace

// Argument: 0 = one line, 1 = indented.
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

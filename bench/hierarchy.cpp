// Node hierarchies over in-memory node data: loading and sorting one folder of 10 000 children,
// and FindByGUID among 100 000 loaded nodes (100 folders of 999 objects each; the wanted object
// is in the last folder). The counter bytes_per_node is what one tree node and its node data
// take beyond their texts.
#include "framework/hierarchy/db_nodes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using hierarchy::CHierNodeBase;
using hierarchy::NodeList;

// One folder level: `folders` child folders, each with `objects` object nodes; names shuffled.
class MemoryData : public hierarchy::CHierNodeMemoryImpl {
public:
    MemoryData(const std::string& name, bool isObject, uint32_t id, uint32_t folders, uint32_t objects)
        : CHierNodeMemoryImpl(name.c_str(), name.c_str(), isObject), id_(id), folders_(folders),
          objects_(objects) {}
    bool LoadChildren(CHierNodeBase* node, hierarchy::CHierNodeConstructorInterface*) override {
        std::vector<uint32_t> order(folders_);
        for (uint32_t i = 0; i < folders_; ++i)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), std::mt19937(id_));
        for (uint32_t i : order)
            node->AddChildNode(
                new MemoryData("Folder " + std::to_string(i), false, 1 + i * (objects_ + 1), 0, objects_));
        return true;
    }
    bool LoadObjects(CHierNodeBase* node, NodeList& out) override {
        for (uint32_t i = 0; i < objects_; ++i)
            out.emplace_back(
                new CHierNodeBase(node->GetHierarchy(), node,
                                  new MemoryData("Object " + std::to_string(i), true, id_ + 1 + i, 0, 0)));
        return objects_ != 0;
    }
    bool MayHaveChildren() override { return folders_ != 0; }
    void GetGUID(GUID& guid) override {
        guid = GUID{};
        guid.Data1 = id_;
    }

private:
    uint32_t id_, folders_, objects_;
};

class MemoryConstructor : public hierarchy::CHierNodeConstrImpl {
public:
    MemoryConstructor(uint32_t folders, uint32_t objects) : folders_(folders), objects_(objects) {}
    hierarchy::CHierNodeInterface* CreateRootData() override {
        return new MemoryData("Root", false, 0, folders_, objects_);
    }
    bool SearchByName(hierarchy::CHierarchy*, SearchRequest&) override { return false; }
    bool SearchByKeyword(hierarchy::CHierarchy*, SearchRequest&) override { return false; }
    bool SortsChildren() override { return true; }

private:
    uint32_t folders_, objects_;
};

void BM_LoadAndSortFolder(benchmark::State& state) {
    for (auto _ : state) {
        hierarchy::CRef<hierarchy::CHierarchy> tree(
            hierarchy::CreateHierarchy(new MemoryConstructor(10000, 0)));
        benchmark::DoNotOptimize(tree->GetRoot()->GetChildCount());
    }
    state.counters["bytes_per_node"] =
        static_cast<double>(sizeof(CHierNodeBase) + sizeof(hierarchy::CHierNodeDB) - 4 * sizeof(CString));
}
BENCHMARK(BM_LoadAndSortFolder)->Unit(benchmark::kMillisecond);

void BM_FindByGUID(benchmark::State& state) {
    constexpr uint32_t kFolders = 100, kObjects = 999;
    hierarchy::CRef<hierarchy::CHierarchy> tree(
        hierarchy::CreateHierarchy(new MemoryConstructor(kFolders, kObjects)));
    NodeList all;
    tree->GetRoot()->CollectObjects(all);
    GUID wanted{};
    wanted.Data1 = 1 + (kFolders - 1) * (kObjects + 1) + kObjects; // the last object of the last folder
    for (auto _ : state) {
        benchmark::DoNotOptimize(tree->FindByGUID(tree->GetRoot(), wanted, false));
    }
    state.counters["nodes"] = static_cast<double>(all.size() + kFolders + 1);
}
BENCHMARK(BM_FindByGUID)->Unit(benchmark::kMicrosecond);

} // namespace

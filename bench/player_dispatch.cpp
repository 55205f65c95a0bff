// The viewer control's dispatch: GetIDsOfNames over every name of IWQ5Player2 as a page's script
// looks each member up, and controls created and destroyed in one process.
#include "platform/atl/module.h"
#include "platform/com/com_ptr.h"
#include "player/control/control.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_GetIDsOfNamesAllMembers(benchmark::State& state) {
    std::vector<LPOLESTR> names;
    for (const auto& member : player::kWQ5Player2Table)
        names.push_back(const_cast<LPOLESTR>(member.name));
    for (auto _ : state) {
        for (LPOLESTR& name : names) {
            DISPID id = 0;
            benchmark::DoNotOptimize(player::kWQ5Player2Table.GetIDsOfNames(&name, 1, &id));
            benchmark::DoNotOptimize(id);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * names.size()));
}
BENCHMARK(BM_GetIDsOfNamesAllMembers);

// 100 controls made and let go (without a window: activation needs a host).
void BM_HundredControls(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<platform::com::ComPtr<IWQ5Player2>> controls(100);
        for (auto& control : controls)
            platform::atl::CreateInstance<player::CPreviewCtrl>(
                nullptr, IID_IWQ5Player2, reinterpret_cast<void**>(control.GetAddressOf()));
        controls.clear();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 100));
}
BENCHMARK(BM_HundredControls);

} // namespace

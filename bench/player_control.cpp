// The viewer control's dispatch as scripts use it: GetIDsOfNames over every name of IWQ5Player2,
// Invoke of a float property get by a dispatch id the caller keeps, and a control made and
// released.
#include "platform/atl/module.h"
#include "platform/com/com_ptr.h"
#include "player/control/control.h"

#include <benchmark/benchmark.h>

#include <set>
#include <string>
#include <vector>

namespace {

platform::com::ComPtr<IWQ5Player2> NewControl() {
    platform::com::ComPtr<IWQ5Player2> control;
    platform::atl::CreateInstance<player::CPreviewCtrl>(nullptr, IID_IWQ5Player2,
                                                        reinterpret_cast<void**>(control.GetAddressOf()));
    return control;
}

void BM_GetIDsOfNamesAllMembers(benchmark::State& state) {
    platform::com::ComPtr<IWQ5Player2> control = NewControl();
    // Each name once (a property's get and put share theirs).
    std::set<std::u16string> distinct;
    std::vector<LPOLESTR> names;
    for (const auto& member : player::kWQ5Player2Table)
        if (distinct.insert(member.name).second) names.push_back(const_cast<LPOLESTR>(member.name));
    DISPID id = 0;
    for (auto _ : state) {
        for (LPOLESTR& name : names) {
            control->GetIDsOfNames(IID_NULL, &name, 1, 0, &id);
            benchmark::DoNotOptimize(id);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
    state.counters["names"] = static_cast<double>(names.size());
}
BENCHMARK(BM_GetIDsOfNamesAllMembers);

void BM_InvokeFloatPropertyGet(benchmark::State& state) {
    platform::com::ComPtr<IWQ5Player2> control = NewControl();
    LPOLESTR name = const_cast<LPOLESTR>(u"Zoom");
    DISPID id = 0;
    control->GetIDsOfNames(IID_NULL, &name, 1, 0, &id);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT result;
    VariantInit(&result);
    HRESULT hr = S_OK;
    for (auto _ : state) {
        hr = control->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr);
        benchmark::DoNotOptimize(&result);
    }
    if (FAILED(hr)) state.SkipWithError("Invoke failed");
    if (result.vt != VT_R4 || result.fltVal != 1.0f) state.SkipWithError("wrong zoom");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InvokeFloatPropertyGet);

void BM_ControlMadeAndReleased(benchmark::State& state) {
    for (auto _ : state) {
        platform::com::ComPtr<IWQ5Player2> control = NewControl();
        benchmark::DoNotOptimize(control.Get());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ControlMadeAndReleased);

} // namespace

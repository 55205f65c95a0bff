// The viewer control's dispatch as scripts use it: GetIDsOfNames over every name of IWQ5Player2,
// Invoke of a float property get by a dispatch id the caller keeps, and a control made and
// released; its container reader over a texture list of many named entries.
#include "platform/atl/module.h"
#include "platform/com/com_ptr.h"
#include "player/control/container_reader.h"
#include "player/control/control.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Exercises the control through its COM interface without giving it a window, and the container
// reader on bytes built in memory. The two dispatch benchmarks create their control before the
// timed loop, while the creation benchmark makes and releases one in each pass. ManyTextures lays
// out a container that is fed whole to a new reader, and CountEvents receives the callbacks that
// show whether all entries arrived.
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
    // Holds pointers to the table's own strings, not copies. The const_cast is needed because
    // GetIDsOfNames takes non-const name pointers.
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
    // Counts one item per name looked up, so the reported rate is per lookup rather than per pass
    // over the table.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
    state.counters["names"] = static_cast<double>(names.size());
}
BENCHMARK(BM_GetIDsOfNamesAllMembers);

void BM_InvokeFloatPropertyGet(benchmark::State& state) {
    platform::com::ComPtr<IWQ5Player2> control = NewControl();
    LPOLESTR name = const_cast<LPOLESTR>(u"Zoom");
    DISPID id = 0;
    // The id is resolved once here, which keeps the name lookup out of the measured Invoke.
    control->GetIDsOfNames(IID_NULL, &name, 1, 0, &id);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT result;
    // Initialised once and reused: a float result owns no memory, so no VariantClear is needed
    // between passes.
    VariantInit(&result);
    HRESULT hr = S_OK;
    for (auto _ : state) {
        hr = control->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr);
        benchmark::DoNotOptimize(&result);
    }
    if (FAILED(hr)) state.SkipWithError("Invoke failed");
    // A new control is expected to answer a zoom of 1.0 as VT_R4; the check looks at the last
    // result, outside the timing.
    if (result.vt != VT_R4 || result.fltVal != 1.0f) state.SkipWithError("wrong zoom");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InvokeFloatPropertyGet);

void BM_ControlMadeAndReleased(benchmark::State& state) {
    for (auto _ : state) {
        // The pointer leaves scope at the end of the pass, so the release is timed together with
        // the creation.
        platform::com::ComPtr<IWQ5Player2> control = NewControl();
        benchmark::DoNotOptimize(control.Get());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ControlMadeAndReleased);

// A stored container whose texture list holds n external entries, each named in the object data.
std::vector<BYTE> ManyTextures(uint32_t n) {
    // Overwrites four bytes in the machine's byte order; the buffer must already reach at + 4, so
    // each block is sized before its fields are put in.
    auto put = [](std::vector<BYTE>& out, size_t at, uint32_t v) { std::memcpy(out.data() + at, &v, 4); };
    std::vector<BYTE> object(50, 0);
    for (uint32_t i = 0; i < n; ++i) {
        const std::string name = "t" + std::to_string(i) + ".png";
        object.insert(object.end(), name.begin(), name.end());
        object.push_back(0);
    }
    // A second zero after the last name's own terminator. With n = 2 the object data is 50 + 7 + 7
    // + 1 = 65 bytes.
    object.push_back(0);
    std::vector<BYTE> body(40, 0);
    body.insert(body.end(), object.begin(), object.end());
    const size_t records = body.size();
    // The resize zero-fills whatever is not written below. With n = 2, records is 40 + 65 = 105
    // and the body grows to 105 + 8 + 2 + 12 + 8 = 135 bytes.
    body.resize(records + 8 + 2 + 6 * size_t{n} + 8, 0);
    put(body, records, 256);
    // The length covers the 2-byte count and six bytes per entry, 14 for n = 2, but not the 8
    // bytes in front or behind.
    put(body, records + 4, 2 + 6 * n);
    // The count field has 16 bits, so n may be at most 65535.
    const uint16_t count = static_cast<uint16_t>(n);
    std::memcpy(body.data() + records + 8, &count, 2);
    for (uint32_t i = 0; i < n; ++i) {
        // Entry 5 is stored as 0x8005; the other four bytes of each entry stay zero.
        const uint16_t index = static_cast<uint16_t>(0x8000 | i);
        std::memcpy(body.data() + records + 10 + 6 * i, &index, 2);
    }
    std::memcpy(body.data(), "WQ51", 4);
    // Written once the body has its final length. The offsets that follow count from the start of
    // the body, so the container's own 40 bytes are not included.
    put(body, 4, static_cast<uint32_t>(body.size()));
    put(body, 8, 1);
    put(body, 20, 40);
    put(body, 24, static_cast<uint32_t>(object.size()));
    put(body, 28, static_cast<uint32_t>(records));
    std::vector<BYTE> container(40, 0);
    std::memcpy(container.data(), "wq5!", 4);
    put(container, 8, 40);
    container.insert(container.end(), body.begin(), body.end());
    return container;
}

// Adds one only for an entry that arrives with a name, so an entry whose name was not found leaves
// the total short.
struct CountEvents final : player::ContainerEvents {
    size_t textures = 0;
    void ExternalTexture(uint16_t, const std::string& name, uint32_t, const std::vector<uint16_t>&) override {
        textures += !name.empty();
    }
};

void BM_ContainerReaderManyTextures(benchmark::State& state) {
    const std::vector<BYTE> bytes = ManyTextures(static_cast<uint32_t>(state.range(0)));
    for (auto _ : state) {
        // A new counter and reader in each pass start the total at zero, so it can be compared
        // with n directly.
        CountEvents events;
        player::ContainerReader reader(events);
        if (reader.Feed(bytes) != player::ContainerReader::Result::Done ||
            events.textures != static_cast<size_t>(state.range(0)))
            state.SkipWithError("the container did not read whole");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ContainerReaderManyTextures)->Arg(1000)->Arg(40000)->Unit(benchmark::kMillisecond);

} // namespace

// Dispatch from member tables and events through connection points: Invoke of a dispatch id the
// caller keeps with two integer arguments, GetIDsOfNames among the 400 members of one interface, and
// an event with seven arguments fired to two sinks as an event proxy fires it.
#include "platform/com/bstr.h"
#include "platform/com/connpt.h"
#include "platform/com/dispatch_sink.h"
#include "platform/com/dispatch_table.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

namespace {

// {7C2E41A0-5B3D-4E19-8A6F-1D0B9C3E2F51}
constexpr IID IID_IAdder{0x7C2E41A0, 0x5B3D, 0x4E19, {0x8A, 0x6F, 0x1D, 0x0B, 0x9C, 0x3E, 0x2F, 0x51}};
// {7C2E41A1-5B3D-4E19-8A6F-1D0B9C3E2F51}
constexpr IID IID_IWide{0x7C2E41A1, 0x5B3D, 0x4E19, {0x8A, 0x6F, 0x1D, 0x0B, 0x9C, 0x3E, 0x2F, 0x51}};
// {7C2E41A2-5B3D-4E19-8A6F-1D0B9C3E2F51}
constexpr IID DIID_Events{0x7C2E41A2, 0x5B3D, 0x4E19, {0x8A, 0x6F, 0x1D, 0x0B, 0x9C, 0x3E, 0x2F, 0x51}};

struct IAdder : IDispatch {
    virtual HRESULT Add(LONG a, LONG b, LONG* sum) = 0;
};
WQ5_COM_INTERFACE(IAdder, IDispatch, IID_IAdder);
struct IWide : IDispatch {
    virtual HRESULT Touch(LONG* result) = 0;
};
WQ5_COM_INTERFACE(IWide, IDispatch, IID_IWide);

class Adder;
// Declared ahead of the class because the base takes the table's address as a template argument,
// while the table's members need &Adder::Add and so can only be defined after the class.
extern const platform::com::DispatchTable kAdderTable;
class Adder final : public platform::com::Object<platform::com::DispatchImpl<Adder, IAdder, &kAdderTable>> {
public:
    HRESULT Add(LONG a, LONG b, LONG* sum) override {
        *sum = a + b;
        return S_OK;
    }
};
using DA = platform::com::DispatchOf<Adder>;
// Dispatch id 1. With kDispatchResult the sum parameter is not among the caller's arguments but
// comes back as the result of Invoke, so a caller passes two arguments and not three.
const platform::com::DispatchMember kAdderMembers[] = {
    DA::Method<&Adder::Add>(u"Add", 1, platform::com::kDispatchResult),
};
const platform::com::DispatchTable kAdderTable(IID_IAdder, u"IAdder", kAdderMembers);

// 400 members named "Member000" to "Member399".
class Wide;
extern const platform::com::DispatchTable kWideTable;
// All 400 table entries lead to this one Touch; the benchmark only looks names up and does not
// call it.
class Wide final : public platform::com::Object<platform::com::DispatchImpl<Wide, IWide, &kWideTable>> {
public:
    HRESULT Touch(LONG* result) override {
        *result = 1;
        return S_OK;
    }
};
// A local static, so the names exist when the initialiser of g_wideFilled asks for them. The table
// entries point into these strings, so the list must not change afterwards.
std::vector<std::u16string>& WideNames() {
    static std::vector<std::u16string> names = [] {
        std::vector<std::u16string> list;
        for (int i = 0; i < 400; ++i) {
            // Adding 1000 and dropping the first digit pads with zeros: 7 becomes "1007", then
            // "007", so "Member007".
            std::string n = "Member" + std::to_string(1000 + i).substr(1);
            list.emplace_back(n.begin(), n.end());
        }
        return list;
    }();
    return names;
}
platform::com::DispatchMember g_wideMembers[400];
// Within one source file such variables are initialised in the order of their definitions, so the
// entries are filled before kWideTable is built from them. Moving the table above this line would
// build it from empty entries.
const bool g_wideFilled = [] {
    using DW = platform::com::DispatchOf<Wide>;
    for (int i = 0; i < 400; ++i) {
        // Ids run from 100 to 499, so Member007 has 107, and neither 0 nor a negative value is a
        // valid answer.
        g_wideMembers[i] = DW::Method<&Wide::Touch>(u"", 100 + i, platform::com::kDispatchResult);
        g_wideMembers[i].name = WideNames()[i].c_str();
    }
    return true;
}();
const platform::com::DispatchTable kWideTable(IID_IWide, u"IWide", g_wideMembers);

// The name is resolved once before the loop, so only Invoke is measured.
void BM_InvokeCachedDispid(benchmark::State& state) {
    auto* adder = new Adder;
    LPOLESTR name = const_cast<LPOLESTR>(u"Add");
    DISPID id = 0;
    adder->GetIDsOfNames(IID_NULL, &name, 1, 0, &id);
    VARIANT args[2];
    // COM passes arguments in reverse: args[1] is a and args[0] is b. For i = 5 the call is Add(5,
    // 2).
    args[0].vt = VT_I4; // last argument first
    args[1].vt = VT_I4;
    DISPPARAMS params{args, nullptr, 2, 0};
    VARIANT result;
    VariantInit(&result);
    LONG i = 0;
    for (auto _ : state) {
        args[1].lVal = i;
        args[0].lVal = 2;
        adder->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
        benchmark::DoNotOptimize(result.lVal);
        ++i;
    }
    // After n iterations i is n, but the last call added n - 1 and 2, so the sum must be n + 1.
    // For n = 3 that is 2 + 2 = 4.
    if (result.lVal != i + 1) state.SkipWithError("wrong sum");
    state.SetItemsProcessed(state.iterations());
    adder->Release();
}
BENCHMARK(BM_InvokeCachedDispid);

void BM_GetIDsOfNamesAmong400(benchmark::State& state) {
    (void)g_wideFilled;
    auto* wide = new Wide;
    // Names in another case, spread over the table.
    std::vector<std::u16string> asked;
    // Every seventh name, from Member000 to Member399, makes 58 lookups that the loop goes through
    // in turn.
    for (int i = 0; i < 400; i += 7) {
        std::u16string n = WideNames()[i];
        // "Member007" becomes "mEmber007", so only a comparison that ignores case finds it.
        n[0] = u'm';
        n[1] = u'E';
        asked.push_back(n);
    }
    size_t k = 0;
    DISPID id = 0;
    for (auto _ : state) {
        LPOLESTR name = asked[k].data();
        wide->GetIDsOfNames(IID_NULL, &name, 1, 0, &id);
        benchmark::DoNotOptimize(id);
        if (++k == asked.size()) k = 0;
    }
    // Tests the last lookup only. An id still at 0, or the -1 that COM uses for an unknown name,
    // falls below 100.
    if (id < 100) state.SkipWithError("name not found");
    state.SetItemsProcessed(state.iterations());
    wide->Release();
}
BENCHMARK(BM_GetIDsOfNamesAmong400);

class Sink final : public platform::com::DispatchSink {
public:
    Sink() : DispatchSink(DIID_Events) {}
    long calls = 0;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        // Adds up arguments, not events, so a delivery with too few of them shows as well.
        calls += params->cArgs;
        return S_OK;
    }
};

class Source final : public platform::com::Object<platform::com::ConnectionPointContainerImpl> {
public:
    // The point is a member and therefore already constructed when this body registers it. Its
    // interface id must be the one the sinks are made with.
    Source() { AddConnectionPoint(&point); }
    platform::com::ConnectionPoint point{this, DIID_Events};
};

void BM_EventWithSevenArgumentsToTwoSinks(benchmark::State& state) {
    auto* source = new Source;
    auto* a = new Sink;
    auto* b = new Sink;
    DWORD ca = 0, cb = 0;
    source->point.Advise(a, &ca);
    source->point.Advise(b, &cb);
    long n = 0;
    for (auto _ : state) {
        // As an event proxy: the arguments once, in reverse order, then each sink.
        std::array<VARIANT, 7> args;
        // The first argument goes to the last slot. For n = 5, args[6] holds 5 and args[0] holds
        // 11.
        for (int i = 0; i < 7; ++i) {
            args[6 - i].vt = VT_I4;
            args[6 - i].lVal = static_cast<LONG>(n + i);
        }
        DISPPARAMS params{args.data(), nullptr, 7, 0};
        // Both sinks get the same params, so a sink must leave them unchanged; each has a result
        // of its own.
        source->point.Fire<IDispatch>([&](IDispatch* sink) {
            VARIANT result;
            VariantInit(&result);
            sink->Invoke(1, IID_NULL, 0x0400, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
        });
        ++n;
    }
    // Three events must leave 21 in each sink.
    if (a->calls != n * 7 || b->calls != n * 7) state.SkipWithError("an event was lost");
    state.SetItemsProcessed(state.iterations());
    // The sinks are disconnected by their cookies while the source is still alive; only then does
    // the benchmark give up its own references.
    source->point.Unadvise(ca);
    source->point.Unadvise(cb);
    a->Release();
    b->Release();
    source->Release();
}
BENCHMARK(BM_EventWithSevenArgumentsToTwoSinks);

} // namespace

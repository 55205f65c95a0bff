// Calls across the script host's bridge: a Lua loop calling a native method without arguments,
// native code calling a Lua method by name, and the memory of the session and the process over
// ten million calls each way. Compare with bench_invoke_by_name, the native call alone.
#include "bench/catalog_installation.h"
#include "platform/catalog/api/handle_cells.h"
#include "platform/catalog/api/object.h"
#include "platform/catalog/script/lua_session.h"
#include "plugin/TviaCore/mzcomengine.h"
#include "plugin/TviaCore/mzcomstring.h"
#include "plugin/TviaCore/mzcomvariant.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

namespace script = platform::catalog::script;

// The lambda behind the static runs once per process, however many benchmarks call this. Each
// benchmark calls it first, ahead of Services(), so the core module is installed and the engine
// started before the session gets its services.
void Installation() {
    static const bool done = [] {
        wq5bench::InstallCatalogCore(WQ5_BENCH_CORE_MODULE);
        mzComEngineStartup();
        return true;
    }();
    (void)done;
}

script::Services Services() {
    script::Services s;
    s.strings = getStringService();
    s.variants = getVariantService();
    s.arrays = getVariantArrayService();
    return s;
}

// No limits that a long loop would reach.
constexpr script::Limits kUnlimited{.instructions = uint64_t{1} << 50, .memoryBytes = size_t{1} << 30};

// Answers every name with mzStatusOk, looks at no argument and leaves the result alone, so a run
// measures the bridge and not the work of a method.
class Pinged final : public platform::catalog::Object<mzIDispatch> {
public:
    mzStatus invokeByName(const mzComStringC&, uint32_t, const mzComVariantArrayC&, mzComVariantC&,
                          mzComPtrT<mzIException>&) override {
        ++count;
        return mzStatusOk;
    }
    // Read after the timed loop to prove that every call arrived.
    int64_t count = 0;
};

// The resident set of the process in KiB.
long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The prefix "VmRSS:" is six characters long, so "VmRSS:    5120 kB" leaves "    5120 kB";
    // stol skips the blanks and stops at the unit, giving 5120.
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    // Reached when the file can't be opened or has no such line; a growth worked out from two such
    // readings is 0.
    return 0;
}

// Native or Lua calls made in one iteration. Items are iterations times this, so 3 iterations
// report 300000 calls.
constexpr int64_t kBatch = 100000;

void LuaCallsNativeMethod(benchmark::State& state) {
    Installation();
    script::Session session(Services(), kUnlimited);
    // The raw pointer is kept beside the variant so that the count can be read at the end, while
    // object is still in scope.
    auto* target = new Pinged;
    const mzComVariantC object{mzComPtrT<mzIDispatch>(target)};
    const mzComVariantC count{int32_t{kBatch}};
    mzComPtrT<mzIException> e;
    // Loop becomes a global of the session, so the timed chunk only has to call it; its "..."
    // hands on the object as p and the count as n.
    session.run("Loop = function(p, n) for i = 1, n do p:Ping() end end", "bench", {}, nullptr, e);
    for (auto _ : state) {
        if (session.run("Loop(...)", "bench", {object.handle(), count.handle()}, nullptr, e) != mzStatusOk)
            state.SkipWithError("the loop failed");
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    if (target->count != state.iterations() * kBatch) state.SkipWithError("calls lost");
}

void NativeCallsLuaMethod(benchmark::State& state) {
    Installation();
    script::Session session(Services(), kUnlimited);
    mzVariantHandle made = nullptr;
    mzComPtrT<mzIException> e;
    // Ping adds to a Lua global, so each call has a small body to run. The chunk's return value
    // comes back through made.
    session.run("N = 0 return Dispatch{ Ping = function(self) N = N + 1 end }", "bench", {}, &made, e);
    mzComVariantC holder;
    // The returned handle is assigned to holder before it is released, and the interface pointer
    // is then taken from holder. Releasing first would leave nothing to assign from.
    getVariantService()->assign(holder.handle(), made);
    getVariantService()->releaseValue(&made);
    mzComPtrT<mzIDispatch> object;
    holder.getDispatch(object);
    // Name, arguments and result are built once outside the loop, so the timing holds the calls
    // and not the making of these.
    const mzComStringC name("Ping");
    const mzComVariantArrayC args;
    mzComVariantC result;
    for (auto _ : state) {
        for (int64_t i = 0; i < kBatch; ++i)
            if (object->invokeByName(name, kInvokeMethod, args, result, e) != mzStatusOk) {
                state.SkipWithError("the call failed");
                break;
            }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// Ten million calls each way; the growth of the session's memory and of the process.
void TenMillionCallsMemory(benchmark::State& state) {
    Installation();
    script::Session session(Services(), kUnlimited);
    const mzComVariantC object{mzComPtrT<mzIDispatch>(new Pinged)};
    const mzComVariantC count{int32_t{10'000'000}};
    mzComPtrT<mzIException> e;
    mzVariantHandle made = nullptr;
    // One chunk serves both directions: it defines Loop for the calls out of Lua and returns an
    // object for the calls into it. This Ping is empty, so the script itself stores nothing that
    // would pass for growth.
    session.run("Loop = function(p, n) for i = 1, n do p:Ping() end end "
                "return Dispatch{ Ping = function(self) end }",
                "bench", {}, &made, e);
    mzComVariantC holder;
    getVariantService()->assign(holder.handle(), made);
    getVariantService()->releaseValue(&made);
    mzComPtrT<mzIDispatch> lua;
    holder.getDispatch(lua);
    // A first round to warm the allocators.
    const mzComVariantC warm{int32_t{100000}};
    session.run("Loop(...)", "bench", {object.handle(), warm.handle()}, nullptr, e);
    // Taken after the warm-up, so the memory gained by loading the script and by the first 100000
    // calls stays out of the growth.
    const long rssBefore = ResidentKiB();
    for (auto _ : state) {
        session.run("Loop(...)", "bench", {object.handle(), count.handle()}, nullptr, e);
        const mzComStringC name("Ping");
        const mzComVariantArrayC args;
        mzComVariantC result;
        for (int i = 0; i < 10'000'000; ++i)
            lua->invokeByName(name, kInvokeMethod, args, result, e);
    }
    mzVariantHandle kib = nullptr;
    // The full collection comes first, so the count, which Lua gives in KiB, does not include
    // garbage waiting to be collected.
    session.run("collectgarbage() return collectgarbage('count')", "bench", {}, &kib, e);
    double luaKiB = 0;
    getVariantService()->getDouble(kib, &luaKiB);
    getVariantService()->releaseValue(&kib);
    state.counters["lua_heap_kib_after"] = luaKiB;
    // Can be negative when the process has given pages back since the first reading.
    state.counters["rss_growth_kib"] = static_cast<double>(ResidentKiB() - rssBefore);
}

} // namespace

BENCHMARK(LuaCallsNativeMethod)->Unit(benchmark::kMillisecond);
BENCHMARK(NativeCallsLuaMethod)->Unit(benchmark::kMillisecond);
// Fixed at one iteration, because the body already makes ten million calls each way; more would
// change what the memory counters stand for.
BENCHMARK(TenMillionCallsMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

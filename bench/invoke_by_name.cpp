// Calls by name on a proxy with a warm method map (one overload, and an overload found after a
// failed candidate), a call carried to the creator thread by the marshaller, typed calls by name
// on a framework object of the core module, the cost of trace records, frames and call records:
// disabled (with the number of allocations they make) and enabled, and appends to a paged array.
#include "bench/allocation_count.h"
#include "bench/catalog_installation.h"
#include "platform/catalog/core/control.h"
#include "platform/win32/modules.h"
#include "plugin/TviaCadComm/base/TviaCadXchg.h"
#include "plugin/TviaCore/loader/proxyobj.h"
#include "plugin/TviaCore/mzcomengine.h"
#include "plugin/TviaCore/mzsync.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/TviaMetaApi/common/pagemem.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;

// An installation with the core module, made once for the program.
const Wq5CoreControl* Installation() {
    // The initializer of a function static runs once, even if several threads arrive together. The
    // catalog core is installed before the engine is started, and later calls just return the
    // pointer.
    static const Wq5CoreControl* control = [] {
        const Wq5CoreControl* c = wq5bench::InstallCatalogCore(WQ5_BENCH_CORE_MODULE);
        mzComEngineStartup();
        return c;
    }();
    return control;
}

// A small proxy whose handlers are static functions, because the method table stores plain
// function pointers. A handler has two uses: with a null object it reports its signature, with a
// real one it also converts the arguments and runs.
class benchProxyC : public proxyObjectC {
public:
    static void Add(void* object, proxyArgumentListC& args, proxyAutoTypeCastC& result,
                    proxySignatureT& signature, bool) {
        // The list gives the result type first, then the argument types, and ends with null. The
        // array is static because the caller keeps using the pointer after the return.
        static const std::type_info* const kSignature[] = {&typeid(int*), &typeid(int*), &typeid(int*),
                                                           nullptr};
        signature = kSignature;
        // The signature must be set before this return, since a call without an object asks for
        // nothing else and its arguments are not to be touched.
        if (!object) return;
        // Both arguments must convert to int, otherwise the cast error is raised before a result
        // is stored. The benchmarks pass 2 and 3, which gives 5.
        int32_t a = 0, b = 0;
        if (args.at(0).value.getInt(a) != mzStatusOk || args.at(1).value.getInt(b) != mzStatusOk)
            raiseTypeCastError();
        result.value = a + b;
    }
    // The competing overload: it takes a string and an int and answers the length of the string.
    // It shares the name "Add" and the argument count 2 with the handler above, so the count alone
    // cannot tell them apart.
    static void Text(void* object, proxyArgumentListC& args, proxyAutoTypeCastC& result,
                     proxySignatureT& signature, bool) {
        static const std::type_info* const kSignature[] = {&typeid(int*), &typeid(mzComStringC*),
                                                           &typeid(int*), nullptr};
        signature = kSignature;
        if (!object) return;
        mzComStringC text;
        if (args.at(0).value.getString(text) != mzStatusOk) raiseTypeCastError();
        result.value = text.length();
    }
    static const proxyTypeDescriptorC* staticTypeInfo() {
        // An entry holds name, kind, argument count and handler; the null entry ends the table.
        // Order matters: Text stands before Add under the name "Add", so two ints reach the right
        // handler after a failed candidate, while "Sum" leads to the same handler with no rival.
        static const proxyMethodEntryS methods[] = {{"Add", kProxyCall, 2, &Text},
                                                    {"Add", kProxyCall, 2, &Add},
                                                    {"Sum", kProxyCall, 2, &Add},
                                                    {nullptr, 0, 0, nullptr}};
        static const proxyTypeDescriptorC* const bases[] = {proxyObjectC::staticTypeInfo(), nullptr};
        static const proxyTypeDescriptorC d{
            "benchProxyC", &proxyCastT<benchProxyC>, bases, methods, nullptr, 0, nullptr};
        return &d;
    }
    // Lets a call made through the base interface find the table of this class.
    const proxyTypeDescriptorC* getStaticTypeInfo() const override { return staticTypeInfo(); }
};

// Shared body of the two direct benchmarks. Name, arguments and result are made once outside the
// loop, so the loop times the lookup, the conversions and the call.
void Call(benchmark::State& state, const char* name) {
    Installation();
    mzComPtrT<mzIDispatch> proxy(static_cast<mzIDispatch*>(new benchProxyC));
    mzComVariantArrayC args;
    args.append(mzComVariantC(int32_t{2}));
    args.append(mzComVariantC(int32_t{3}));
    const mzComStringC member(name);
    mzComVariantC result;
    mzComPtrT<mzIException> error;
    proxy->invokeByName(member, kInvokeMethod, args, result, error); // builds the method map
    for (auto _ : state) {
        const mzStatus status = proxy->invokeByName(member, kInvokeMethod, args, result, error);
        benchmark::DoNotOptimize(status);
    }
}

void InvokeByNameWarm(benchmark::State& state) {
    Call(state, "Sum");
}
void InvokeByNameSecondOverload(benchmark::State& state) {
    Call(state, "Add");
}

// The proxy is made on a thread that drains its call queue; the benchmark thread calls it.
void InvokeByNameMarshalled(benchmark::State& state) {
    // Fetched before the thread starts, because the pump uses it through a captured reference.
    const Wq5CoreControl* control = Installation();
    std::atomic<bool> stop{false};
    std::atomic<mzIDispatch*> made{nullptr};
    std::atomic<uint32_t> creator{0};
    std::thread pump([&] {
        // The smart pointer lives in this thread, so the proxy is both created and released here.
        mzComPtrT<mzIDispatch> proxy(static_cast<mzIDispatch*>(new benchProxyC));
        creator = mzCurrentThreadId();
        // Publishes the proxy to the waiting benchmark thread. This comes after the proxy is
        // complete and the creator's id is stored.
        made = proxy.get();
        // The stop flag is looked at between two runs of the queue, so the thread ends after the
        // current run returns.
        while (!stop)
            control->runQueuedCalls(creator, 1 << 20, 5);
        made = nullptr;
    });
    // Without this wait the first load of the pointer could still give null.
    while (!made)
        std::this_thread::yield();
    mzComVariantArrayC args;
    args.append(mzComVariantC(int32_t{2}));
    args.append(mzComVariantC(int32_t{3}));
    const mzComStringC member("Sum");
    mzComVariantC result;
    mzComPtrT<mzIException> error;
    for (auto _ : state) {
        // The caller is not the creator thread, so the call is carried to the pump and its answer
        // back; the time covers the whole round trip.
        const mzStatus status = made.load()->invokeByName(member, kInvokeMethod, args, result, error);
        benchmark::DoNotOptimize(status);
    }
    // Set after the last call, since a marshalled call needs the pump to drain the queue. The join
    // must come before the locals captured by reference go out of scope.
    stop = true;
    pump.join();
}

void TraceRecord(benchmark::State& state, int32_t threshold) {
    const Wq5CoreControl* control = Installation();
    control->setLoggerLevel(kTraceLoggerDefault, threshold);
    // Marks the cached level as unread, so that the next check fetches the threshold just set and
    // not one left by an earlier benchmark.
    g_traceDefault.level.store(kTraceLevelUnread);
    traceAdmits(g_traceDefault, kTraceLevelInfo); // the threshold is read once, before the records
    // Taken after the first check, so allocations made while reading the threshold are not
    // counted.
    const uint64_t before = bench::Allocations();
    for (auto _ : state) {
        // The message is put together inside the condition; a disabled record costs the check and
        // builds no strings.
        if (traceAdmits(g_traceDefault, kTraceLevelInfo))
            traceWrite(g_traceDefault, kTraceLevelInfo, "bench", "void __cdecl bench(void)", 1,
                       mzComStringC("record ") + mzComStringC::number(int32_t{42}, 10));
    }
    state.counters["allocations_per_record"] = benchmark::Counter(
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations()));
    // Silences the logger and drops the cached level again, so the following benchmarks do not
    // inherit this threshold.
    control->setLoggerLevel(kTraceLoggerDefault, kTraceLevelSilent);
    g_traceDefault.level.store(kTraceLevelUnread);
}

void TraceRecordDisabled(benchmark::State& state) {
    TraceRecord(state, kTraceLevelSilent);
}
void TraceRecordEnabled(benchmark::State& state) {
    TraceRecord(state, kTraceLevelInfo);
    Installation()->reset(); // the records kept by the log service
    Installation()->setLoggerLevel(nullptr, kTraceLevelSilent);
}

// A frame, a call record and a result record of a routine while tracing is off.
void TraceFrameAndCallsDisabled(benchmark::State& state) {
    const Wq5CoreControl* control = Installation();
    // Same preparation as in TraceRecord: set the threshold, forget the cached level, read it
    // once, then start counting allocations.
    control->setLoggerLevel(kTraceLoggerDefault, kTraceLevelSilent);
    g_traceDefault.level.store(kTraceLevelUnread);
    traceAdmits(g_traceDefault, kTraceLevelInfo);
    const uint64_t before = bench::Allocations();
    for (auto _ : state) {
        // The frame is destroyed at the end of each iteration, so entering and leaving are both
        // measured.
        traceFrameC frame("bench", "void __cdecl bench(void)", 1, "routine", kTraceLevelInfo);
        traceCall("bench", "void __cdecl bench(void)", 2, false, "UF_call(tag)", kTraceLevelInfo);
        const int32_t result = 7;
        benchmark::DoNotOptimize(traceLeaveCallResult(result, "bench", "void __cdecl bench(void)", 3,
                                                      "UF_call(tag)", kTraceLevelInfo));
    }
    state.counters["allocations_per_routine"] = benchmark::Counter(
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations()));
}

// invokeDispatchMethod with a string argument and an int answer on the core's "scripting.dictionary".
void TypedCallOnFrameworkObject(benchmark::State& state) {
    const Wq5CoreControl* control = Installation();
    // Stays switched off until the recordCalls(1) at the end, so the timed loop runs without it.
    control->recordCalls(0);
    const mzIDispatchC dictionary = mzIDispatchC::create("scripting.dictionary");
    // Stores 42 under "number" once; the loop then looks this key up again and again.
    TviaCadXchg::dispatchInvoke(dictionary, mzComStringC("Add"), mzComStringC("number"), int32_t{42});
    const mzComStringC method("Item"), key("number");
    int32_t answer = 0;
    for (auto _ : state) {
        const int status = TviaCadXchg::invokeDispatchMethod(dictionary, method, kInvokeMethod, answer, key);
        benchmark::DoNotOptimize(status);
    }
    // The answer starts at 0, so this also catches a run in which no call delivered a value.
    if (answer != 42) state.SkipWithError("wrong answer");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    control->recordCalls(1);
}

// 10^6 appends to a paged array of unsigned.
void PageMemAppend(benchmark::State& state) {
    for (auto _ : state) {
        // A new array per iteration puts growth from empty and the final release into the measured
        // time.
        pageMemC<unsigned> values;
        for (unsigned i = 0; i < 1000000; ++i)
            values.push(i);
        benchmark::DoNotOptimize(values.at(999999));
    }
}

} // namespace

BENCHMARK(InvokeByNameWarm);
BENCHMARK(InvokeByNameSecondOverload);
// The call runs on the pump thread while this one waits, so CPU time of the benchmark thread would
// miss most of the work.
BENCHMARK(InvokeByNameMarshalled)->UseRealTime();
BENCHMARK(TraceRecordDisabled);
BENCHMARK(TraceFrameAndCallsDisabled);
BENCHMARK(TypedCallOnFrameworkObject);
BENCHMARK(PageMemAppend)->Unit(benchmark::kMillisecond);
// The iteration count is fixed because written records are kept until the reset after the run; a
// count chosen by the library could let them pile up.
BENCHMARK(TraceRecordEnabled)->Iterations(200000);

// The bindings' hot paths: warm script calls by name on a native proxy (a row without arguments and
// one with five), the fall-through to the next row after a failed conversion, forwarded calls into
// a C++ script object and into a Lua object, the conversion of an array of script objects and of
// an edge's ten thousand script faces (with the faces' type queries alone beside it), a vector
// round trip through the native value and the request of a known native type's id alone.
#include "bench/catalog_installation.h"
#include "platform/catalog/api/handle_cells.h"
#include "platform/catalog/script/lua_session.h"
#include "plugin/TviaCadXchg/bindings/forwarding.h"
#include "plugin/TviaCadXchg/bindings/geometry_forwarding.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"
#include "plugin/TviaCore/mzcomengine.h"

#include <benchmark/benchmark.h>

using namespace TviaCadProxies;

namespace {

void Installation() {
    static const bool done = [] {
        wq5bench::InstallCatalogCore(WQ5_BENCH_CORE_MODULE);
        mzComEngineStartup();
        return true;
    }();
    (void)done;
}

// Before the static initialisers of the framework connection, which ask for the core's services.
struct EarlyInstallation {
    EarlyInstallation() { Installation(); }
};
__attribute__((init_priority(101))) const EarlyInstallation g_installed;

class Native : public cadObjectC {
public:
    static const proxyTypeDescriptorC* staticTypeInfo();
    const proxyTypeDescriptorC* getStaticTypeInfo() const override { return staticTypeInfo(); }
    mzIDispatchC getDispatch() override {
        return mzIDispatchC(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(this)));
    }
    ProxyPtrT<cadScriptingRootC> GetScriptingRoot() override { return {}; }
    mzComStringC GetObjectType() override { return className(); }
    bool IsValid() override { return true; }
    mzComStringC GetName() override { return name; }
    mzComVariantArrayC GetAttributes() override { return {}; }
    mzComVariantArrayC GetAttributesFilteredByFlags(int32_t, int32_t, int32_t) override { return {}; }
    mzComVariantArrayC GetAttributesFilteredByName(const mzComStringC&) override { return {}; }
    ProxyPtrT<cadAttributeC> AddAttribute(const mzComStringC&, int32_t, int32_t, const mzComVariantC&,
                                          const mzIDispatchC&) override {
        ++added;
        return {};
    }
    ProxyPtrT<cadAttributeC> AddAttribute(const mzComStringC&, int32_t, int32_t,
                                          const mzComVariantC&) override {
        return {};
    }
    // A row before the object base's of the same name and count, taking a number.
    mzComVariantArrayC ByNumber(int32_t) { return {}; }

    mzComStringC name{"Bore"};
    int64_t added = 0;
};

const proxyMethodEntryS kNativeTable[] = {
    methodRow<thunkT<&Native::ByNumber, argInt>>("GetAttributesFilteredByName"),
    proxyMethodEntryS{nullptr, 0, 0, nullptr},
};

const proxyTypeDescriptorC* Native::staticTypeInfo() {
    static const proxyTypeDescriptorC* const kParents[] = {cadObjectC::staticTypeInfo(), nullptr};
    static const proxyTypeDescriptorC kDescriptor{
        "Native", &proxyCastT<Native>, kParents, kNativeTable, nullptr, 0, nullptr};
    return &kDescriptor;
}

// A script object answering its type and name.
class Script : public mzComDispatchBaseC {
public:
    mzStatus invokeByName(const mzComStringC& name, uint32_t, const mzComVariantArrayC&,
                          mzComVariantC& result, mzComPtrT<mzIException>&) override {
        ++calls;
        result = name == type_ ? mzComVariantC("cadObjectC") : mzComVariantC("Bore");
        return mzStatusOk;
    }
    int64_t calls = 0;

private:
    const mzComStringC type_{"GetObjectType"};
};

void RunCalls(benchmark::State& state, const char* method, const mzComVariantArrayC& args) {
    Installation();
    auto* native = new Native;
    const mzComPtrT<mzIDispatch> holder(static_cast<mzIDispatch*>(native));
    const mzComStringC name(method);
    mzComVariantC result;
    mzComPtrT<mzIException> e;
    holder->invokeByName(name, kInvokeMethod, args, result, e); // builds the name map
    for (auto _ : state) {
        if (holder->invokeByName(name, kInvokeMethod, args, result, e) != mzStatusOk) {
            mzComStringC category;
            mzComStringC message;
            if (e) {
                e->getCategory(category);
                e->getMessage(message);
            }
            state.SkipWithError(("the call failed: " + category.toUtf8() + " " + message.toUtf8()).c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void NativeRowWithoutArguments(benchmark::State& state) {
    RunCalls(state, "GetName", mzComVariantArrayC());
}

void NativeRowWithFiveArguments(benchmark::State& state) {
    Installation();
    mzComVariantArrayC args;
    args.append(mzComVariantC("Weight"));
    args.append(mzComVariantC(int32_t{1}));
    args.append(mzComVariantC(int32_t{2}));
    args.append(mzComVariantC(2.5));
    args.append(mzComVariantC());
    RunCalls(state, "AddAttribute", args);
}

// The first row's number conversion fails, the object base's text row runs.
void FallThroughToTheNextRow(benchmark::State& state) {
    Installation();
    mzComVariantArrayC args;
    args.append(mzComVariantC("Weight"));
    RunCalls(state, "GetAttributesFilteredByName", args);
}

void ForwardedCallIntoCppObject(benchmark::State& state) {
    Installation();
    auto* script = new Script;
    const mzComPtrT<mzIDispatch> held(static_cast<mzIDispatch*>(script));
    cadObjectVBST<cadObjectC> forwarder{mzIDispatchC(held)};
    for (auto _ : state)
        benchmark::DoNotOptimize(forwarder.GetName());
    state.SetItemsProcessed(state.iterations());
}

void ForwardedCallIntoLuaObject(benchmark::State& state) {
    Installation();
    platform::catalog::script::Services services;
    services.strings = getStringService();
    services.variants = getVariantService();
    services.arrays = getVariantArrayService();
    platform::catalog::script::Session session(
        services, {.instructions = uint64_t{1} << 50, .memoryBytes = size_t{1} << 30});
    mzVariantHandle made = nullptr;
    mzComPtrT<mzIException> e;
    session.run("return Dispatch{ GetName = function(self) return 'Bore' end }", "bench", {}, &made, e);
    mzComVariantC holder;
    getVariantService()->assign(holder.handle(), made);
    getVariantService()->releaseValue(&made);
    mzComPtrT<mzIDispatch> lua;
    holder.getDispatch(lua);
    cadObjectVBST<cadObjectC> forwarder{mzIDispatchC(lua)};
    for (auto _ : state)
        benchmark::DoNotOptimize(forwarder.GetName());
    state.SetItemsProcessed(state.iterations());
}

// Ten thousand script objects, each converted with its type query.
void ConvertArrayOfScriptObjects(benchmark::State& state) {
    Installation();
    constexpr int32_t kElements = 10000;
    std::vector<Script*> scripts;
    mzComVariantArrayC array;
    for (int32_t i = 0; i < kElements; ++i) {
        auto* script = new Script;
        scripts.push_back(script);
        array.append(mzComVariantC(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(script))));
    }
    for (auto _ : state) {
        for (int32_t i = 0; i < kElements; ++i)
            benchmark::DoNotOptimize(variantToProxy<cadObjectC>(array.at(i)));
    }
    int64_t calls = 0;
    for (const Script* s : scripts)
        calls += s->calls;
    const double elements = static_cast<double>(state.iterations()) * kElements;
    state.SetItemsProcessed(static_cast<int64_t>(elements));
    state.counters["element"] =
        benchmark::Counter(elements, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["script_call"] = benchmark::Counter(
        static_cast<double>(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["calls_per_element"] = static_cast<double>(calls) / elements;
}

// A script face answering its kind, and an edge answering its faces.
class ScriptFace : public mzComDispatchBaseC {
public:
    mzStatus invokeByName(const mzComStringC&, uint32_t, const mzComVariantArrayC&, mzComVariantC& result,
                          mzComPtrT<mzIException>&) override {
        result = answer;
        return mzStatusOk;
    }
    mzComVariantC answer{"cadPlaneFaceC"};
};

constexpr int32_t kFaces = 10000;

mzComVariantArrayC ScriptFaces() {
    mzComVariantArrayC faces;
    for (int32_t i = 0; i < kFaces; ++i)
        faces.append(mzComVariantC(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(new ScriptFace))));
    return faces;
}

void PerFace(benchmark::State& state) {
    const double faces = static_cast<double>(state.iterations()) * kFaces;
    state.SetItemsProcessed(static_cast<int64_t>(faces));
    state.counters["face"] =
        benchmark::Counter(faces, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// GetFaces of a forwarding edge: one list read and, per face, its type query and a new wrapper.
void ConvertEdgeFaces(benchmark::State& state) {
    Installation();
    auto* edge = new ScriptFace;
    const mzComPtrT<mzIDispatch> held(static_cast<mzIDispatch*>(edge));
    edge->answer = mzComVariantC(ScriptFaces());
    cadLineEdgeVBST<cadLineEdgeC> forwarder{mzIDispatchC(held)};
    for (auto _ : state)
        benchmark::DoNotOptimize(forwarder.GetFaces());
    PerFace(state);
}

// The script calls of that conversion alone: each face's type query.
void FaceTypeQueriesAlone(benchmark::State& state) {
    Installation();
    const mzComVariantArrayC faces = ScriptFaces();
    for (auto _ : state) {
        for (int32_t i = 0; i < kFaces; ++i)
            benchmark::DoNotOptimize(queryTypeAnswer(dispatchPtrFromVariant(faces.at(i)), "GetFaceType"));
    }
    PerFace(state);
}

void VectorRoundTrip(benchmark::State& state) {
    Installation();
    vectorC3d<double> v{{1, 2, 3}};
    for (auto _ : state) {
        v = variantToVector(vectorToVariant(v));
        benchmark::DoNotOptimize(v);
    }
    state.SetItemsProcessed(state.iterations());
}

// What every native conversion asks first: the id the current core knows the type by.
void KnownNativeTypeId(benchmark::State& state) {
    Installation();
    for (auto _ : state)
        benchmark::DoNotOptimize(matrixTypeId());
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(NativeRowWithoutArguments);
BENCHMARK(NativeRowWithFiveArguments);
BENCHMARK(FallThroughToTheNextRow);
BENCHMARK(ForwardedCallIntoCppObject);
BENCHMARK(ForwardedCallIntoLuaObject);
BENCHMARK(ConvertArrayOfScriptObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(ConvertEdgeFaces)->Unit(benchmark::kMillisecond);
BENCHMARK(FaceTypeQueriesAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(VectorRoundTrip);
BENCHMARK(KnownNativeTypeId);
BENCHMARK_MAIN();

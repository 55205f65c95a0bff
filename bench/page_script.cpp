// A call from page script: `ctl.Add(i, 1)` in a loop of a page's script, each call a look-up of the
// member by name (GetIDsOfNames), a property-get try that finds a method, and the Invoke.
#include "platform/com/dispatch_table.h"
#include "tools/pagehost/script.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// {7C2E41B0-5B3D-4E19-8A6F-1D0B9C3E2F51}
constexpr IID IID_IPageAdder{0x7C2E41B0, 0x5B3D, 0x4E19, {0x8A, 0x6F, 0x1D, 0x0B, 0x9C, 0x3E, 0x2F, 0x51}};
struct IPageAdder : IDispatch {
    virtual HRESULT Add(LONG a, LONG b, LONG* sum) = 0;
};
WQ5_COM_INTERFACE(IPageAdder, IDispatch, IID_IPageAdder);

// The table and the class need each other: the base class takes the table's address as a template
// argument, while the table's entries take the address of Adder::Add. So the table is declared
// here and defined after the class is complete.
class Adder;
extern const platform::com::DispatchTable kTable;
class Adder final : public platform::com::Object<platform::com::DispatchImpl<Adder, IPageAdder, &kTable>> {
public:
    HRESULT Add(LONG a, LONG b, LONG* sum) override {
        *sum = a + b;
        return S_OK;
    }
};
using D = platform::com::DispatchOf<Adder>;
const platform::com::DispatchMember kMembers[] = {
    D::Method<&Adder::Add>(u"Add", 1, platform::com::kDispatchResult)};
const platform::com::DispatchTable kTable(IID_IPageAdder, u"IPageAdder", kMembers);

class QuietHost final : public pagehost::HostFunctions {
public:
    // Holds only the latest printed line; each run of the script prints once, so after the loop
    // this is the last run's sum.
    std::string last;
    void Print(const std::string& line) override { last = line; }
    void Pump() override {}
    bool Snapshot(const std::string&, std::string*) override { return false; }
    bool Mouse(int, int, const std::string&, std::string*) override { return false; }
    bool Key(int, const std::string&, std::string*) override { return false; }
};

constexpr int kCalls = 1000;

void BM_CallFromPageScript(benchmark::State& state) {
    QuietHost host;
    pagehost::ScriptEngine engine(&host);
    auto* adder = new Adder;
    engine.AddObject("ctl", adder);
    // Gives up the reference from new. The pointer must not be used here afterwards; the script
    // reaches the object through the engine.
    adder->Release();
    const std::string script =
        "var s = 0; for (var i = 0; i < " + std::to_string(kCalls) + "; i++) s += ctl.Add(i, 1); print(s);";
    std::string error;
    for (auto _ : state) {
        if (!engine.Run(script, "bench", &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    // The calls return 1 to 1000, so the expected text is 1000 * 1001 / 2 = 500500. The script
    // sets s to 0 on each run, so repeated runs don't add up.
    if (host.last != std::to_string(kCalls * (kCalls + 1) / 2)) state.SkipWithError("wrong sum");
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_CallFromPageScript);

} // namespace

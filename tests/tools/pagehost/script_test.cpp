// The page scripts' bindings: members called by name with and without optional arguments,
// properties read and written, objects handed back, a member's failure as an exception with its
// description, handlers called with event arguments, and the host functions.
#include "tools/pagehost/script.h"

#include "platform/com/bstr.h"
#include "platform/com/dispatch_table.h"
#include "platform/com/errorinfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// {6A1D0C31-3F0E-4B7C-9D52-0D2C1E7A9B01}
constexpr IID IID_IGreeter{0x6A1D0C31, 0x3F0E, 0x4B7C, {0x9D, 0x52, 0x0D, 0x2C, 0x1E, 0x7A, 0x9B, 0x01}};

// Runs scripts in a ScriptEngine against a small COM object and a host that records its calls,
// then compares the printed lines and the recorded calls with what was expected. Script calls
// reach Greeter by name through its dispatch table, results and failures travel back the same way,
// and host functions end in RecordingHost. The object is registered before the script that names
// it is run. Run and Call both report a failure through their return value and an error text.
struct IGreeter : IDispatch {
    virtual HRESULT Add(LONG a, LONG b, LONG* sum) = 0;
    virtual HRESULT Describe(BSTR prefix, LONG count, VARIANT_BOOL loud, BSTR* result) = 0;
    virtual HRESULT get_Caption(BSTR* caption) = 0;
    virtual HRESULT put_Caption(BSTR caption) = 0;
    virtual HRESULT Fail() = 0;
    virtual HRESULT get_Self(IDispatch** self) = 0;
    virtual HRESULT Half(DOUBLE value, DOUBLE* half) = 0;
};
WQ5_COM_INTERFACE(IGreeter, IDispatch, IID_IGreeter);

// Declared early because the class's base takes the table's address while the table points at the
// class's members.
class Greeter;
extern const platform::com::DispatchTable kGreeterTable;

class Greeter final
    : public platform::com::Object<platform::com::DispatchImpl<Greeter, IGreeter, &kGreeterTable>> {
public:
    HRESULT Add(LONG a, LONG b, LONG* sum) override {
        *sum = a + b;
        return S_OK;
    }
    // Appends count marks to the prefix, "!" when loud and "." otherwise: "x", 2 and true give
    // "x!!". The caller frees the result.
    HRESULT Describe(BSTR prefix, LONG count, VARIANT_BOOL loud, BSTR* result) override {
        // A null BSTR stands for an empty string, so it must be caught before it is used to build
        // the text.
        std::u16string text = prefix ? prefix : u"";
        for (LONG i = 0; i < count; ++i)
            text += loud ? u"!" : u".";
        *result = SysAllocString(text.c_str());
        return S_OK;
    }
    HRESULT get_Caption(BSTR* out) override {
        *out = SysAllocString(caption.c_str());
        return S_OK;
    }
    HRESULT put_Caption(BSTR value) override {
        caption = value ? value : u"";
        return S_OK;
    }
    // Leaves a description beside the error code; the script sees the one as the exception's
    // message and the other as its number.
    HRESULT Fail() override {
        return platform::com::ReportError(E_INVALIDARG, IID_IGreeter, u"Greeter", u"Two characters, please.",
                                          nullptr, 0);
    }
    // The reference handed out is the caller's to release, so it has to be counted here.
    HRESULT get_Self(IDispatch** self) override {
        AddRef();
        *self = this;
        return S_OK;
    }
    HRESULT Half(DOUBLE value, DOUBLE* half) override {
        *half = value / 2;
        return S_OK;
    }
    // Public so that the test can compare it without going through the dispatch table.
    std::u16string caption = u"start";
};

using D = platform::com::DispatchOf<Greeter>;
// Defaults for the last two parameters, count and loud. Describe("x") therefore runs as "x", 3,
// false and gives "x...".
constexpr platform::com::DispatchDefault kDescribeDefaults[] = {{VT_I4, 3}, {VT_BOOL, 0}};
// The two Caption entries share id 3: one member, with the get and the put told apart by the kind
// of call.
const platform::com::DispatchMember kGreeterMembers[] = {
    D::Method<&Greeter::Add>(u"Add", 1, platform::com::kDispatchResult),
    D::Method<&Greeter::Describe>(u"Describe", 2, platform::com::kDispatchResult).Optional(kDescribeDefaults),
    D::Get<&Greeter::get_Caption>(u"Caption", 3),
    D::Put<&Greeter::put_Caption>(u"Caption", 3),
    D::Method<&Greeter::Fail>(u"Fail", 4),
    D::Get<&Greeter::get_Self>(u"Self", 5),
    D::Method<&Greeter::Half>(u"Half", 6, platform::com::kDispatchResult),
};
const platform::com::DispatchTable kGreeterTable(IID_IGreeter, u"IGreeter", kGreeterMembers);

// Stands in for the page's host: printed lines go to one list and the other calls to a second,
// each in the order they came.
class RecordingHost final : public pagehost::HostFunctions {
public:
    std::vector<std::string> lines;
    std::vector<std::string> calls;
    void Print(const std::string& line) override { lines.push_back(line); }
    void Pump() override { calls.push_back("pump"); }
    bool Snapshot(const std::string& name, std::string* error) override {
        // A name with a slash is refused before anything is recorded, so a refused snapshot leaves
        // no entry in calls.
        if (name.find('/') != std::string::npos) {
            *error = "not a plain file name";
            return false;
        }
        calls.push_back("snapshot " + name);
        return true;
    }
    bool Mouse(int x, int y, const std::string& action, std::string*) override {
        calls.push_back("mouse " + std::to_string(x) + "," + std::to_string(y) + " " + action);
        return true;
    }
    bool Key(int vk, const std::string& action, std::string*) override {
        calls.push_back("key " + std::to_string(vk) + " " + action);
        return true;
    }
};

TEST(PageScripts, CallMembersByNameAndSeeFailuresAsExceptions) {
    RecordingHost host;
    // The test keeps this pointer and its own reference beyond the engine's life to check the
    // count at the end.
    auto* greeter = new Greeter;
    {
        pagehost::ScriptEngine engine(&host);
        engine.AddObject("ctl", greeter);
        std::string error;
        ASSERT_TRUE(engine.Run(R"(
print(ctl.Add(1, 2));
print(ctl.Describe("x"));
print(ctl.Describe("x", 2, true));
print(ctl.Caption);
ctl.Caption = "abc";
print(ctl.Caption);
print(ctl.Self.Add(40, 2));
print(ctl.Half(5));
try { ctl.Fail(); print("no exception"); }
catch (e) { print("caught: " + e.message + " " + (e.number >>> 0).toString(16)); }
try { ctl.Add("one", 2); } catch (e) { print("caught: " + e.message); }
try { ctl.Nope = 1; } catch (e) { print("caught: " + e.message); }
print(ctl.Nope === undefined);
var add = ctl.Add; print(add(3, 4));
)",
                               "page", &error))
            << error;
        // The number is negative as a signed value; the shift by 0 in the script makes it unsigned
        // so that it prints as 80070057. Reading an unknown member gives undefined, while writing
        // one throws. A member taken out into a variable still calls its object, hence the final
        // 7.
        EXPECT_EQ(host.lines, (std::vector<std::string>{"3", "x...", "x!!", "start", "abc", "42", "2.5",
                                                        "caught: Two characters, please. 80070057",
                                                        "caught: wrong type of argument for Add",
                                                        "caught: Nope is not a member", "true", "7"}));
        EXPECT_EQ(greeter->caption, u"abc");

        // An error the script does not catch ends the script with its text.
        EXPECT_FALSE(engine.Run("ctl.Fail();", "second", &error));
        EXPECT_NE(error.find("Two characters, please."), std::string::npos) << error;
        // A script that does not parse fails in the same way as one that throws.
        EXPECT_FALSE(engine.Run("syntax error here", "third", &error));
    }
    // The engine let go of every reference it took.
    greeter->AddRef();
    // A count of 1 after the pair means the engine, destroyed at the end of the block, holds
    // nothing more. The next Release gives up the test's own reference.
    EXPECT_EQ(greeter->Release(), 1u);
    greeter->Release();
}

TEST(PageScripts, HandlersGetEventArgumentsAndHostFunctionsAreCalled) {
    RecordingHost host;
    pagehost::ScriptEngine engine(&host);
    std::string error;
    ASSERT_TRUE(engine.Run(R"(
function onClicked(x, label, flag) { print("clicked " + x + " " + label + " " + flag); }
function onBroken() { throw new Error("handler failed"); }
host.pump();
host.mouse(10, 20, "down");
host.mouse(10, 20);
host.key("a");
host.key(13, "up");
host.snapshot("shot.png");
try { host.snapshot("../x.png"); } catch (e) { print(e.message); }
)",
                           "page", &error))
        << error;
    // Left-out actions are filled in before the host is called: "click" for the mouse and "press"
    // for a key. A letter arrives as its virtual key code, so "a" is 65, while a number such as 13
    // passes unchanged.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"pump", "mouse 10,20 down", "mouse 10,20 click",
                                                    "key 65 press", "key 13 up", "snapshot shot.png"}));
    // The arguments stand in the order of the handler's parameters, first one first, unlike the
    // reversed order of DISPPARAMS.
    std::vector<VARIANT> args(3);
    for (VARIANT& v : args)
        VariantInit(&v);
    args[0].vt = VT_I4;
    args[0].lVal = 7;
    args[1].vt = VT_BSTR;
    args[1].bstrVal = SysAllocString(u"left");
    args[2].vt = VT_BOOL;
    args[2].boolVal = VARIANT_TRUE;
    bool called = false;
    ASSERT_TRUE(engine.Call("onClicked", args, &called, &error)) << error;
    EXPECT_TRUE(called);
    // The variants are still the test's after the call, and clearing them frees the string in the
    // second one.
    for (VARIANT& v : args)
        VariantClear(&v);
    // A missing handler is no error: Call succeeds and says through called that nothing ran. A
    // page need not handle every event.
    EXPECT_TRUE(engine.Call("noSuchHandler", {}, &called, &error));
    EXPECT_FALSE(called);
    // A handler that throws makes Call fail, with the exception's text in error.
    EXPECT_FALSE(engine.Call("onBroken", {}, &called, &error));
    EXPECT_NE(error.find("handler failed"), std::string::npos);
    EXPECT_EQ(host.lines, (std::vector<std::string>{"not a plain file name", "clicked 7 left true"}));
}

} // namespace

namespace {

TEST(PageScripts, AScriptThatTakesTooMuchMemoryFailsAndTheEngineGoesOn) {
    RecordingHost host;
    // A memory limit of 8 MiB for this engine.
    pagehost::ScriptEngine engine(&host, 8u << 20);
    std::string error;
    // The string doubles on each pass, so after 23 passes it would hold 8388608 characters, as
    // many as the limit has bytes. The loop has no other end.
    EXPECT_FALSE(engine.Run("var s = 'x'; for (;;) s += s;", "greedy", &error));
    EXPECT_FALSE(error.empty());
    // Globals outlive a failed script, so s still holds its last long string; setting it to null
    // lets that memory go before anything else is run.
    ASSERT_TRUE(engine.Run("s = null; print('still here');", "after", &error)) << error;
    EXPECT_EQ(host.lines, (std::vector<std::string>{"still here"}));
}

} // namespace

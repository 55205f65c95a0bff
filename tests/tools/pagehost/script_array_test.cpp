// Arrays handed from a page's script to a member: a dispatch object whose type information lists
// one variable per element, read by property gets, as a browser's script engine passes them.
#include "tools/pagehost/script.h"

#include "platform/com/dispatch_table.h"
#include "platform/com/typeinfo.h"
#include "platform/com/utf16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// {2B7E4F10-5C3A-4D21-8E6F-1A2B3C4D5E6F}
constexpr IID IID_ITaker{0x2B7E4F10, 0x5C3A, 0x4D21, {0x8E, 0x6F, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0x6F}};

// Passes script arrays to a COM member and turns what arrives into text, so that the script can
// print it and the test can compare the printed lines. The engine calls Take through the dispatch
// table; Take walks the object's type information, fetches each listed variable with a property
// get, and returns the description as a string. Arrays that cannot be passed show up as script
// exceptions instead. Once the engine is gone, the reference count shows whether it kept the
// object.
struct ITaker : IDispatch {
    virtual HRESULT Take(VARIANT value, BSTR* described) = 0;
};
WQ5_COM_INTERFACE(ITaker, IDispatch, IID_ITaker);

// The class and its table need each other: the base class takes the table's address, and the table
// lists the class's member. Hence both are declared before either is defined.
class Taker;
extern const platform::com::DispatchTable kTakerTable;

// Describes what it got: "count:" and the elements as texts, comma-separated, read in the order
// the type information lists the variables.
class Taker final : public platform::com::Object<platform::com::DispatchImpl<Taker, ITaker, &kTakerTable>> {
public:
    // The string returned in described belongs to the caller, which must free it.
    HRESULT Take(VARIANT value, BSTR* described) override {
        std::string text = Describe(value);
        const std::u16string wide = platform::com::Utf8ToUtf16(text);
        *described = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
        return S_OK;
    }

private:
    // Problems come back as texts, not as failures, so they would show in the printed lines.
    static std::string Describe(const VARIANT& value) {
        if (value.vt != VT_DISPATCH || !value.pdispVal) return "not an object";
        ITypeInfo* info = nullptr;
        if (FAILED(value.pdispVal->GetTypeInfo(0, 1024, &info)) || !info) return "no type information";
        TYPEATTR* attributes = nullptr;
        info->GetTypeAttr(&attributes);
        // The count is copied out because the attributes may not be used after they are released.
        const UINT count = attributes->cVars;
        info->ReleaseTypeAttr(attributes);
        std::string text = std::to_string(count) + ":";
        for (UINT i = 0; i < count; ++i) {
            VARDESC* description = nullptr;
            info->GetVarDesc(i, &description);
            DISPPARAMS none{};
            VARIANT element, asText;
            VariantInit(&element);
            VariantInit(&asText);
            // The get uses the member id from the variable's description, not the index i, since
            // the two need not be equal. The description can be released only after this call.
            value.pdispVal->Invoke(description->memid, IID_NULL, 1024, DISPATCH_PROPERTYGET, &none, &element,
                                   nullptr, nullptr);
            info->ReleaseVarDesc(description);
            // Converting to text shows each element's type rules: true is held as -1 and prints
            // so, and an empty element becomes an empty text.
            if (SUCCEEDED(VariantChangeType(&asText, &element, 0, VT_BSTR)))
                text += (i ? "," : "") + platform::com::Utf16ToUtf8(asText.bstrVal);
            // Both variants are cleared on each round, as either may own a string or an object.
            VariantClear(&element);
            VariantClear(&asText);
        }
        info->Release();
        return text;
    }
};

using D = platform::com::DispatchOf<Taker>;
const platform::com::DispatchMember kTakerMembers[] = {
    D::Method<&Taker::Take>(u"Take", 1, platform::com::kDispatchResult),
};
const platform::com::DispatchTable kTakerTable(IID_ITaker, u"ITaker", kTakerMembers);

// Keeps printed lines; the other host functions are stubs, as these scripts call only print.
class Lines final : public pagehost::HostFunctions {
public:
    std::vector<std::string> lines;
    void Print(const std::string& line) override { lines.push_back(line); }
    void Pump() override {}
    bool Snapshot(const std::string&, std::string*) override { return false; }
    bool Mouse(int, int, const std::string&, std::string*) override { return false; }
    bool Key(int, const std::string&, std::string*) override { return false; }
};

TEST(PageScripts, ArraysReachMembersAsObjectsWithOneVariablePerElement) {
    Lines host;
    auto* taker = new Taker;
    {
        pagehost::ScriptEngine engine(&host);
        engine.AddObject("ctl", taker);
        std::string error;
        ASSERT_TRUE(engine.Run(R"(
print(ctl.Take([1, 2.5, "x", true]));
print(ctl.Take([]));
var a = []; a[3] = 7; print(ctl.Take(a));
try { ctl.Take([[1], 2]); } catch (e) { print(e.message); }
var tricky = [1, 2]; Object.defineProperty(tricky, 1, { get: function () { throw new Error("no"); } });
try { ctl.Take(tricky); } catch (e) { print(e.message); }
try { ctl.Take(new Array(70000)); } catch (e) { print(e.message); }
)",
                               "page", &error))
            << error;
        // Setting a[3] gives the array length 4, and its three holes arrive as empty elements,
        // hence "4:,,,7". The nested array, the element whose getter throws and the array of 70000
        // elements are each refused with the same message, which names the argument by its
        // position from 1.
        EXPECT_EQ(host.lines, (std::vector<std::string>{"4:1,2.5,x,-1", "0:", "4:,,,7",
                                                        "argument 1 of Take cannot be passed",
                                                        "argument 1 of Take cannot be passed",
                                                        "argument 1 of Take cannot be passed"}));
    }
    taker->AddRef();
    // Release returns the count that is left, so this pair reads it: 1 means only the test's own
    // reference remains. The engine must be destroyed before this, which is why it lives in an
    // inner block.
    EXPECT_EQ(taker->Release(), 1u);
    taker->Release();
}

} // namespace

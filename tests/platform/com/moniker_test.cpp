// The running object table and item monikers: an object registered under "!" and its class id is
// found by a moniker parsed from that display name, names compare without case, revoking releases
// the table's reference, and wrong cookies and texts are refused.
#include "platform/com/com_ptr.h"
#include "platform/com/moniker.h"
#include "platform/com/objbase.h"
#include "platform/com/object.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::com::ComPtr;

class Thing final : public platform::com::Object<IPersist> {
public:
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override {
        *clsid = IID_IPersist;
        return S_OK;
    }
    ULONG Count() {
        AddRef();
        return Release();
    }
};

std::u16string DisplayNameOf(IMoniker* moniker) {
    LPOLESTR text = nullptr;
    EXPECT_EQ(moniker->GetDisplayName(nullptr, nullptr, &text), S_OK);
    std::u16string result = text ? text : u"";
    CoTaskMemFree(text);
    return result;
}

ComPtr<IMoniker> Item(const char16_t* delimiter, const char16_t* item) {
    ComPtr<IMoniker> moniker;
    EXPECT_EQ(CreateItemMoniker(delimiter, item, moniker.ReleaseAndGetAddressOf()), S_OK);
    return moniker;
}

TEST(RunningObjectTable, FindsAnObjectByItsMonikersDisplayName) {
    const CLSID clsid{0xB1953AD6, 0xC50E, 0x11D3, {0xB0, 0x20, 0x00, 0xA0, 0xC9, 0x25, 0x13, 0x84}};
    OLECHAR clsidText[40];
    ASSERT_GT(StringFromGUID2(clsid, clsidText, 40), 0);

    auto* thing = new Thing;
    ComPtr<IRunningObjectTable> table;
    ASSERT_EQ(GetRunningObjectTable(0, table.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IMoniker> name = Item(u"!", clsidText);
    EXPECT_EQ(DisplayNameOf(name.Get()), u"!" + std::u16string(clsidText));
    DWORD cookie = 0;
    ASSERT_EQ(table->Register(0, thing, name.Get(), &cookie), S_OK);
    EXPECT_NE(cookie, 0u);
    EXPECT_EQ(thing->Count(), 2u); // the table holds the object

    // A client that knows only the text parses it and binds; the text's case does not matter.
    std::u16string lower = u"!" + std::u16string(clsidText);
    for (char16_t& c : lower)
        if (c >= u'A' && c <= u'F') c = static_cast<char16_t>(c + 32);
    ComPtr<IBindCtx> bc;
    ASSERT_EQ(CreateBindCtx(0, bc.ReleaseAndGetAddressOf()), S_OK);
    ULONG eaten = 0;
    ComPtr<IMoniker> parsed;
    ASSERT_EQ(MkParseDisplayName(bc.Get(), lower.c_str(), &eaten, parsed.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(eaten, lower.size());
    EXPECT_EQ(parsed->IsEqual(name.Get()), S_OK);
    DWORD h1 = 0, h2 = 0;
    parsed->Hash(&h1);
    name->Hash(&h2);
    EXPECT_EQ(h1, h2);
    EXPECT_EQ(table->IsRunning(parsed.Get()), S_OK);
    ComPtr<IPersist> bound;
    ASSERT_EQ(parsed->BindToObject(bc.Get(), nullptr, IID_IPersist,
                                   reinterpret_cast<void**>(bound.ReleaseAndGetAddressOf())),
              S_OK);
    EXPECT_EQ(bound.Get(), static_cast<IPersist*>(thing));
    ComPtr<IUnknown> found;
    ASSERT_EQ(table->GetObject(parsed.Get(), found.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(found.Get(), static_cast<IUnknown*>(thing));
    found.Reset();
    bound.Reset();
    bc.Reset(); // the bind context let go of what it bound

    // A second registration under the same name says so; revoking each releases its reference.
    DWORD second = 0;
    EXPECT_EQ(table->Register(0, thing, parsed.Get(), &second), MK_S_MONIKERALREADYREGISTERED);
    EXPECT_NE(second, cookie);
    EXPECT_EQ(table->Revoke(second), S_OK);
    EXPECT_EQ(table->Revoke(second), E_INVALIDARG);
    EXPECT_EQ(table->Revoke(cookie), S_OK);
    EXPECT_EQ(thing->Count(), 1u);
    EXPECT_EQ(table->IsRunning(name.Get()), S_FALSE);
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(name->BindToObject(nullptr, nullptr, IID_IUnknown, &none), MK_E_NOOBJECT);
    EXPECT_EQ(none, nullptr);
    thing->Release();
}

TEST(RunningObjectTable, EnumeratesWhatIsRegisteredAndRefusesBadInput) {
    auto* thing = new Thing;
    ComPtr<IRunningObjectTable> table;
    ASSERT_EQ(GetRunningObjectTable(0, table.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(GetRunningObjectTable(1, table.ReleaseAndGetAddressOf()), E_INVALIDARG);
    ASSERT_EQ(GetRunningObjectTable(0, table.ReleaseAndGetAddressOf()), S_OK);
    DWORD a = 0, b = 0;
    ASSERT_EQ(table->Register(0, thing, Item(u"!", u"a").Get(), &a), S_OK);
    ASSERT_EQ(table->Register(0, thing, Item(u"/", u"b").Get(), &b), S_OK);
    ComPtr<IEnumMoniker> names;
    ASSERT_EQ(table->EnumRunning(names.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(table->Revoke(a), S_OK); // the walk keeps its snapshot
    IMoniker* got[3] = {};
    ULONG fetched = 0;
    EXPECT_EQ(names->Next(3, got, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(DisplayNameOf(got[0]), u"!a");
    EXPECT_EQ(DisplayNameOf(got[1]), u"/b");
    got[0]->Release();
    got[1]->Release();
    // The delimiter is part of the name: "/b" is not "!b".
    EXPECT_EQ(table->IsRunning(Item(u"!", u"b").Get()), S_FALSE);
    EXPECT_EQ(table->Revoke(b), S_OK);

    DWORD cookie = 7;
    EXPECT_EQ(table->Register(0, nullptr, Item(u"!", u"x").Get(), &cookie), E_INVALIDARG);
    ComPtr<IBindCtx> bc;
    ASSERT_EQ(CreateBindCtx(0, bc.ReleaseAndGetAddressOf()), S_OK);
    struct Case {
        const char16_t* text;
        HRESULT hr;
    };
    for (const Case& c : {Case{u"", MK_E_SYNTAX}, Case{u"!", MK_E_SYNTAX}, Case{u"file.txt", MK_E_SYNTAX},
                          Case{u"!x", S_OK}}) {
        ULONG eaten = 99;
        ComPtr<IMoniker> m;
        EXPECT_EQ(MkParseDisplayName(bc.Get(), c.text, &eaten, m.ReleaseAndGetAddressOf()), c.hr)
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
        EXPECT_EQ(eaten, c.hr == S_OK ? 2u : 0u);
    }
    thing->Release();
}

} // namespace

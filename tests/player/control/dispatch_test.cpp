// The control's two dispatch interfaces against the fixture of their members (name, dispatch id,
// kind, result and parameter types, in vtable order), the vtable sizes, the members that only one
// interface has, and the type library holding both.
#include "platform/com/bstr.h"
#include "platform/com/utf16.h"
#include "player/control/dispatch.h"
#include "player/control/private.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The base type is looked up without the by-reference flag, which then comes back as a trailing
// "&": VT_I4 with VT_BYREF gives "I4&". A type outside the map is written as "vt" and the number
// it arrived with, so it stays visible in the line.
std::string TypeName(VARTYPE vt) {
    static const std::map<VARTYPE, std::string> names = {
        {VT_I4, "I4"},          {VT_R4, "R4"},     {VT_BOOL, "BOOL"},         {VT_BSTR, "BSTR"},
        {VT_UI4, "UI4"},        {VT_VOID, "VOID"}, {VT_DISPATCH, "DISPATCH"}, {VT_VARIANT, "VARIANT"},
        {VT_HRESULT, "HRESULT"}};
    const auto found = names.find(static_cast<VARTYPE>(vt & ~VT_BYREF));
    std::string name = found == names.end() ? "vt" + std::to_string(vt) : found->second;
    return (vt & VT_BYREF) ? name + "&" : name;
}

// One line per member as the fixture writes it, from the interface's type information.
std::vector<std::string> Describe(const platform::com::DispatchTable& table,
                                  const std::string& interfaceName) {
    // Lines come out in the type information's function order. The test compares them by index, so
    // the order counts as much as the content.
    std::vector<std::string> lines;
    ITypeInfo* info = nullptr;
    EXPECT_EQ(table.GetTypeInfo(&info), S_OK);
    TYPEATTR* attr = nullptr;
    EXPECT_EQ(info->GetTypeAttr(&attr), S_OK);
    for (UINT i = 0; i < attr->cFuncs; ++i) {
        FUNCDESC* f = nullptr;
        EXPECT_EQ(info->GetFuncDesc(i, &f), S_OK);
        // GetNames puts the member's own name first and the parameter names after it, so 32
        // entries leave room for 31 parameters.
        BSTR names[32] = {};
        UINT count = 0;
        info->GetNames(f->memid, names, 32, &count);
        std::ostringstream line;
        line << interfaceName << ' ' << platform::com::Utf16ToUtf8(names[0]) << ' ';
        // Negative ids, the standard ones such as DISPID_APPEARANCE (-520), are written in decimal
        // and the rest in upper-case hex, for example 0xD6.
        if (f->memid < 0)
            line << f->memid;
        else
            line << "0x" << std::uppercase << std::hex << f->memid << std::dec;
        const char* kind = f->invkind == INVOKE_PROPERTYGET   ? "get"
                           : f->invkind == INVOKE_PROPERTYPUT ? "put"
                                                              : "method";
        line << ' ' << kind << ' ' << TypeName(f->elemdescFunc.tdesc.vt);
        for (SHORT p = 0; p < f->cParams; ++p) {
            const ELEMDESC& e = f->lprgelemdescParam[p];
            // Accessors get "-" in place of a parameter name. For methods, names[0] is the member
            // itself, so parameter p is found at p + 1, and the check against count covers
            // parameters that came without a name.
            const bool named = f->invkind == INVOKE_FUNC && static_cast<UINT>(p + 1) < count;
            line << ' ' << (named ? platform::com::Utf16ToUtf8(names[p + 1]) : std::string("-")) << ':'
                 << TypeName(e.tdesc.vt) << ((e.paramdesc.wParamFlags & PARAMFLAG_FOPT) ? "?" : "");
        }
        // GetNames hands the strings over to the caller, so they are freed in every pass.
        for (UINT n = 0; n < count; ++n)
            SysFreeString(names[n]);
        // The description belongs to the type information and must go back through the same
        // object. The same holds for the attributes below, which is why info is released last.
        info->ReleaseFuncDesc(f);
        lines.push_back(line.str());
    }
    info->ReleaseTypeAttr(attr);
    info->Release();
    return lines;
}

// Keeps the lines that begin with the interface name and a space. Without the space, "IWQ5Player"
// would also pick up the lines of "IWQ5Player2". If the file can't be opened the list is empty,
// and the size check in the test fails.
std::vector<std::string> Fixture(const std::string& interfaceName) {
    std::ifstream in(std::string(WQ5_SOURCE_DIR) + "/tests/player/control/members.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (line.rfind(interfaceName + " ", 0) == 0) lines.push_back(line);
    return lines;
}

TEST(PlayerDispatch, BothInterfacesMatchTheFixtureMemberByMember) {
    const struct {
        const platform::com::DispatchTable* table;
        const char* name;
        size_t members;
    } cases[] = {{&player::kWQ5Player2Table, "IWQ5Player2", 312},
                 {&player::kWQ5PlayerTable, "IWQ5Player", 113}};
    for (const auto& c : cases) {
        const std::vector<std::string> expected = Fixture(c.name);
        const std::vector<std::string> actual = Describe(*c.table, c.name);
        // Both sizes must equal the fixed count before the loop indexes the two lists together.
        // The count also catches a member dropped from table and fixture alike, which comparing
        // the two alone would let through.
        ASSERT_EQ(expected.size(), c.members) << c.name;
        ASSERT_EQ(actual.size(), c.members) << c.name;
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(actual[i], expected[i]) << c.name << " member " << i;
    }
}

// The slot of a virtual member function (Itanium ABI: the pointer holds 1 + the byte offset).
template <class M> size_t Slot(M member) {
    // Only the first word of the member pointer is needed, not the adjustment of this behind it.
    // With 8-byte pointers slot 7 is stored as 1 + 56 = 57, and (57 - 1) / 8 gives 7 again.
    uintptr_t raw = 0;
    std::memcpy(&raw, &member, sizeof raw);
    return (raw - 1) / sizeof(void*);
}

TEST(PlayerDispatch, VtablesHave319And120Slots) {
    // IUnknown's three and IDispatch's four functions fill slots 0 to 6, so an interface's own
    // members start at 7. The last slot follows from the member count: 7 + 312 - 1 = 318 here, and
    // 7 + 113 - 1 = 119 for the smaller interface.
    EXPECT_EQ(Slot(&IWQ5Player2::get_Appearance), 7u);
    EXPECT_EQ(Slot(&IWQ5Player2::GetObjectLogName), 318u);
    EXPECT_EQ(Slot(&IWQ5Player2::Refresh), 7u + 120u); // 122 accessors, MultiSample's among the methods
    EXPECT_EQ(Slot(&IWQ5Player2::get_MultiSample), Slot(&IWQ5Player2::AddTexturePath) + 1);
    EXPECT_EQ(Slot(&IWQ5Player2::ObjectSetTextureTransformation), Slot(&IWQ5Player2::put_MultiSample) + 1);
    EXPECT_EQ(Slot(&IWQ5Player::put_BackPicOffsetY), 7u + 96u);
    EXPECT_EQ(Slot(&IWQ5Player::GetAnimationParameters), 7u + 97u);
    EXPECT_EQ(Slot(&IWQ5Player::ConfigureCache), 119u);
}

// The private host interface: 46 operations after IUnknown's three, the sink's five, and the
// handshake's layout numbers.
TEST(PlayerDispatch, PrivateInterfaceSlotsAndLayoutNumbers) {
    // The 46 operations fill slots 3 to 48, since 3 + 46 - 1 = 48. The sink starts at slot 0
    // because it has no IUnknown functions in front. Calls go by slot, so inserting or moving a
    // function would shift the ones after it for a host built against this order.
    EXPECT_EQ(Slot(&player::IWQ5PlayerPrivate4::AttachHostEngine), 3u);
    EXPECT_EQ(Slot(&player::IWQ5PlayerPrivate4::SetEventSink), 9u);
    EXPECT_EQ(Slot(&player::IWQ5PlayerPrivate4::SetObjectsEx), 23u);
    EXPECT_EQ(Slot(&player::IWQ5PlayerPrivate4::GetEngineStartError), 39u);
    EXPECT_EQ(Slot(&player::IWQ5PlayerPrivate4::SetTextureFallbackBase), 48u);
    EXPECT_EQ(Slot(&player::IWQ5PlayerPrivate4Events::OnLeftButtonDown), 0u);
    EXPECT_EQ(Slot(&player::IWQ5PlayerPrivate4Events::PickWholeObjects), 4u);
    // One number off by one is enough for a refusal, and so are the right numbers in reverse
    // order.
    EXPECT_TRUE(player::MatchesHostLayout(364, 448, 288, 9, 32));
    EXPECT_FALSE(player::MatchesHostLayout(364, 448, 288, 9, 33));
    EXPECT_FALSE(player::MatchesHostLayout(32, 9, 288, 448, 364));
}

TEST(PlayerDispatch, EachInterfaceResolvesNamesAndIdsFromItsOwnTable) {
    const struct {
        const char16_t* name;
        DISPID onPlayer2; // DISPID_UNKNOWN: not a member
        DISPID onPlayer;
    } cases[] = {
        {u"MultiSample", 0xD6, DISPID_UNKNOWN},
        {u"GetObjectLogName", 0x121, DISPID_UNKNOWN},
        {u"EyeY", 0x32, DISPID_UNKNOWN},
        {u"GetAnimationParameters", 0x64, 0x32},
        {u"configurecache", 0x73, 0x41},
        {u"BackPicOffsetY", 0x2D, 0x2D},
        {u"Appearance", DISPID_APPEARANCE, DISPID_APPEARANCE},
        {u"Refresh", DISPID_REFRESH, DISPID_UNKNOWN},
    };
    // The lower-case "configurecache" has to resolve as well, because names are matched without
    // regard to case.
    for (const auto& c : cases) {
        LPOLESTR names[] = {const_cast<LPOLESTR>(c.name)};
        // Both lookups share id, so a failed one has to write DISPID_UNKNOWN itself: for "EyeY"
        // the second call must replace the 0x32 left by the first.
        DISPID id = 0;
        EXPECT_EQ(player::kWQ5Player2Table.GetIDsOfNames(names, 1, &id),
                  c.onPlayer2 == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK);
        EXPECT_EQ(id, c.onPlayer2) << platform::com::Utf16ToUtf8(c.name);
        EXPECT_EQ(player::kWQ5PlayerTable.GetIDsOfNames(names, 1, &id),
                  c.onPlayer == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK);
        EXPECT_EQ(id, c.onPlayer) << platform::com::Utf16ToUtf8(c.name);
    }
    // 0x32 is a property on one interface and a method on the other.
    const auto* eyeY = player::kWQ5Player2Table.Find(0x32, DISPATCH_METHOD | DISPATCH_PROPERTYGET);
    ASSERT_TRUE(eyeY);
    EXPECT_EQ(std::u16string(eyeY->name), u"EyeY");
    EXPECT_EQ(eyeY->kind, INVOKE_PROPERTYGET);
    // The id and flags are the same as above, with method and property get asked for together, so
    // only the table decides which kind of member is found.
    const auto* animation = player::kWQ5PlayerTable.Find(0x32, DISPATCH_METHOD | DISPATCH_PROPERTYGET);
    ASSERT_TRUE(animation);
    EXPECT_EQ(std::u16string(animation->name), u"GetAnimationParameters");
    EXPECT_EQ(animation->kind, INVOKE_FUNC);
}

TEST(PlayerDispatch, TheTypeLibraryHoldsBothInterfaces) {
    ITypeLib* library = nullptr;
    ASSERT_EQ(player::kWQ5PlayerLibrary.GetTypeLib(&library), S_OK);
    EXPECT_EQ(library->GetTypeInfoCount(), 2u);
    for (const IID* iid : {&IID_IWQ5Player2, &IID_IWQ5Player}) {
        ITypeInfo* info = nullptr;
        EXPECT_EQ(library->GetTypeInfoOfGuid(*iid, &info), S_OK);
        // The lookup above is a non-fatal check, so info can still be null here, and the loop goes
        // on to the next interface.
        if (info) info->Release();
    }
    library->Release();
}

} // namespace

// The control object: the members that still answer E_NOTIMPL (the list in not_implemented.txt
// shrinks as their work lands and is empty once the control is complete), the members that do
// nothing by design, and the language it takes from the thread's locale.
#include "engine/render/all_globals.h"
#include "formats/collada/collada_loader.h"
#include "platform/atl/module.h"
#include "platform/com/com_ptr.h"
#include "platform/com/utf16.h"
#include "platform/win32/locale.h"
#include "player/control/control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using platform::com::ComPtr;

ComPtr<IWQ5Player2> NewControl() {
    ComPtr<IWQ5Player2> control;
    EXPECT_EQ(platform::atl::CreateInstance<player::CPreviewCtrl>(
                  nullptr, IID_IWQ5Player2, reinterpret_cast<void**>(control.GetAddressOf())),
              S_OK);
    return control;
}

// Calls a member through its table with zero arguments of its types (references to zeroed
// storage for out parameters, a zero value for a put) and gives the member's own HRESULT.
HRESULT CallWithZeros(const platform::com::DispatchTable& table, void* object,
                      const platform::com::DispatchMember& member) {
    const UINT count = member.ArgumentCount();
    std::vector<VARIANT> args(count);
    std::vector<VARIANT> storage(count);
    for (UINT i = 0; i < count; ++i) {
        VARIANT& arg = args[count - 1 - i]; // arguments arrive last first
        VariantInit(&arg);
        VariantInit(&storage[i]);
        const VARTYPE vt = member.types[i];
        if (vt & VT_BYREF) {
            arg.vt = VT_BYREF | VT_VARIANT;
            arg.pvarVal = &storage[i];
        } else {
            arg.vt = vt;
            arg.llVal = 0;
        }
    }
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params{args.data(), member.IsPut() ? &put : nullptr, count, member.IsPut() ? 1u : 0u};
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO error{};
    UINT argErr = 0;
    const WORD flags = member.kind == INVOKE_FUNC ? DISPATCH_METHOD : member.kind;
    HRESULT hr = table.Invoke(object, member.dispid, flags, &params, member.HasResult() ? &result : nullptr,
                              &error, &argErr);
    if (hr == DISP_E_EXCEPTION) hr = error.scode;
    SysFreeString(error.bstrSource);
    SysFreeString(error.bstrDescription);
    SysFreeString(error.bstrHelpFile);
    VariantClear(&result);
    for (VARIANT& v : storage)
        VariantClear(&v);
    return hr;
}

std::string Kind(WORD kind) {
    return kind == INVOKE_PROPERTYGET ? "get" : kind == INVOKE_PROPERTYPUT ? "put" : "method";
}

TEST(PlayerControl, MembersOfLaterWorkAnswerENotImplAsListed) {
    ComPtr<IWQ5Player2> control = NewControl();
    ASSERT_TRUE(control);
    ComPtr<IWQ5Player> first;
    ASSERT_EQ(control->QueryInterface(IID_IWQ5Player, reinterpret_cast<void**>(first.GetAddressOf())), S_OK);
    std::vector<std::string> listed;
    const std::string path = std::string(WQ5_SOURCE_DIR) + "/tests/player/control/not_implemented.txt";
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') listed.push_back(line);

    std::vector<std::string> found;
    for (const auto& member : player::kWQ5Player2Table) {
        const HRESULT hr =
            CallWithZeros(player::kWQ5Player2Table, static_cast<IWQ5Player2*>(control.Get()), member);
        if (hr == E_NOTIMPL)
            found.push_back(platform::com::Utf16ToUtf8(member.name) + " " + Kind(member.kind));
    }
    if (const char* update = std::getenv("WQ5_UPDATE_GOLDEN"); update && *update) {
        std::ofstream out(path);
        out << "# The members of IWQ5Player2 that answer E_NOTIMPL until their work lands (name, kind).\n";
        for (const std::string& entry : found)
            out << entry << "\n";
    }
    EXPECT_EQ(found, listed);
    // The members both interfaces have answer alike through IWQ5Player.
    for (const auto& member : player::kWQ5PlayerTable) {
        const std::string entry = platform::com::Utf16ToUtf8(member.name) + " " + Kind(member.kind);
        const bool isListed = std::find(listed.begin(), listed.end(), entry) != listed.end();
        EXPECT_EQ(CallWithZeros(player::kWQ5PlayerTable, static_cast<IWQ5Player*>(first.Get()), member) ==
                      E_NOTIMPL,
                  isListed)
            << entry;
    }
    // The material members start the engine, and the last control keeps it until the library
    // unloads: give it back as the unload does, so that later tests start from a stopped engine.
    first.Reset();
    control.Reset();
    player::ReleaseModuleEngine();
}

TEST(PlayerControl, CreateLabelSucceedsWithoutAnObject) {
    ComPtr<IWQ5Player2> control = NewControl();
    IWQ5Label* label = reinterpret_cast<IWQ5Label*>(1);
    EXPECT_EQ(control->CreateLabel(&label), S_OK);
    EXPECT_EQ(label, nullptr);
    EXPECT_EQ(control->CreateLabel(nullptr), E_POINTER);
}

TEST(PlayerControl, OneObjectBehindBothInterfacesAndIDispatch) {
    ComPtr<IWQ5Player2> control = NewControl();
    IUnknown* identity = nullptr;
    ASSERT_EQ(control->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    for (const IID* iid : {&IID_IWQ5Player, &IID_IDispatch, &IID_IWQ5Player2}) {
        IUnknown* other = nullptr;
        ASSERT_EQ(control->QueryInterface(*iid, reinterpret_cast<void**>(&other)), S_OK);
        IUnknown* again = nullptr;
        ASSERT_EQ(other->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&again)), S_OK);
        EXPECT_EQ(again, identity);
        again->Release();
        other->Release();
    }
    identity->Release();
}

TEST(PlayerControl, LanguageFromTheThreadLocale) {
    const struct {
        LCID locale;
        const char* language;
    } cases[] = {{0x0407, "DE"}, {0x0409, "EN"}, {0x040C, "FR"}};
    for (const auto& c : cases) {
        const LCID before = GetThreadLocale();
        SetThreadLocale(c.locale);
        ComPtr<IWQ5Player2> control = NewControl();
        EXPECT_EQ(static_cast<player::CPreviewCtrl*>(control.Get())->Language(), c.language) << c.locale;
        SetThreadLocale(before);
    }
}

TEST(PlayerControl, EngineStartSamplesFromTheRequestElseAntialiasing) {
    const struct {
        LONG request; // -1: no request
        bool antialiasing;
        int32_t samples;
    } cases[] = {{20, false, 16}, {16, true, 16}, {2, false, 2}, {1, true, 0},
                 {0, false, 0},   {-1, true, 9},  {-1, false, 0}};
    for (const auto& c : cases) {
        const EngineStartParams params = player::EngineStartParamsFor(c.request, c.antialiasing);
        EXPECT_EQ(params.multiSampleType, c.samples) << c.request << " " << c.antialiasing;
        EXPECT_EQ(params.preserveFpu, 1);
        EXPECT_EQ(params.createTinyBackBuffers, 0);
    }
}

// Of two controls that use the engine, destroying the first leaves it running for the second;
// the last one keeps it (the library stops it when it unloads).
TEST(PlayerControl, EngineKeepsRunningForTheRemainingControl) {
    ComPtr<IWQ5Player2> first = NewControl(), second = NewControl();
    auto* a = static_cast<player::CPreviewCtrl*>(first.Get());
    auto* b = static_cast<player::CPreviewCtrl*>(second.Get());
    ASSERT_TRUE(a->EnsureEngineStarted(false));
    ASSERT_TRUE(b->EnsureEngineStarted(false));
    EXPECT_EQ(player::Globals().engineUsers, 2);
    EXPECT_TRUE(player::Globals().holdsColladaLoader); // made once, by the first
    IQVColladaLoader* loader = nullptr;
    EXPECT_EQ(GetColladaLoader(&loader), S_OK);
    EXPECT_TRUE(loader);
    first.Reset();
    EXPECT_TRUE(StartedEngine());
    EXPECT_EQ(player::Globals().engineUsers, 1);
    second.Reset();
    EXPECT_TRUE(StartedEngine());
    // What the library's unload does with the last start.
    EXPECT_EQ(ExitEngine(), S_OK);
    EXPECT_FALSE(StartedEngine());
    player::Globals().engineUsers = 0;
    player::Globals().holdsColladaLoader = false;
    loader->Release();
}

} // namespace

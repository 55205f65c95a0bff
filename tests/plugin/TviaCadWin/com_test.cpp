// The COM helpers: the running object table by moniker name, the message filter, the type test,
// calls by name through invokeHelperC, scripting proxies over the framework's COM adapter, per-thread
// COM and safe arrays of doubles.
#include "platform/com/dispatch_table.h"
#include "platform/com/moniker.h"
#include "platform/com/objbase.h"
#include "platform/com/object.h"
#include "plugin/TviaCadWin/TviaCadWin.h"
#include "plugin/TviaCadWin/TviaCadWinCOM.h"
#include "plugin/TviaCore/mzcomengine.h"
#include "tests/plugin/TviaCore/runtime_test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace TviaCadWin;
using platform::com::DispatchImpl;
using platform::com::Object;

// {6D1C2A40-5E3B-4F11-8A22-0B3C4D5E6F01}
constexpr IID IID_IThing{0x6D1C2A40, 0x5E3B, 0x4F11, {0x8A, 0x22, 0x0B, 0x3C, 0x4D, 0x5E, 0x6F, 0x01}};
constexpr GUID kOtherGuid{0x6D1C2A40, 0x5E3B, 0x4F11, {0x8A, 0x22, 0x0B, 0x3C, 0x4D, 0x5E, 0x6F, 0x02}};

struct IThing : IDispatch {
    virtual HRESULT STDMETHODCALLTYPE get_Size(LONG* size) = 0;
};
WQ5_COM_INTERFACE(IThing, IDispatch, IID_IThing);

class Thing;
using D = platform::com::DispatchOf<Thing>;
extern const platform::com::DispatchTable kThingTable;
class Thing final : public Object<DispatchImpl<Thing, IThing, &kThingTable>> {
public:
    HRESULT STDMETHODCALLTYPE get_Size(LONG* size) override {
        *size = 12;
        return S_OK;
    }
};
const platform::com::DispatchMember kThingMembers[] = {D::Get<&Thing::get_Size>(u"Size", 1)};
const platform::com::DispatchTable kThingTable(IID_IThing, u"IThing", kThingMembers);

// Knows "Go" (1), "Value" (2) and "Boom" (3, throws); records what Invoke receives.
class RecordingDispatch final : public Object<IDispatch> {
public:
    struct Call {
        DISPID id;
        LCID lcid;
        WORD flags;
        std::vector<LONG> args; // as they arrive (last first)
        std::vector<DISPID> named;
    };
    std::vector<Call> calls;
    std::vector<LCID> lookups;

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID lcid, DISPID* ids) override {
        lookups.push_back(lcid);
        const std::u16string name = names[0];
        if (name == u"Go")
            *ids = 1;
        else if (name == u"Value")
            *ids = 2;
        else if (name == u"Boom")
            *ids = 3;
        else
            return DISP_E_UNKNOWNNAME;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID lcid, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT*) override {
        Call call{id, lcid, flags, {}, {}};
        for (UINT i = 0; i < params->cArgs; ++i)
            call.args.push_back(params->rgvarg[i].lVal);
        for (UINT i = 0; i < params->cNamedArgs; ++i)
            call.named.push_back(params->rgdispidNamedArgs[i]);
        calls.push_back(call);
        if (id == 3) {
            exception->bstrDescription = SysAllocString(u"about to throw");
            throw std::runtime_error("boom");
        }
        result->vt = VT_I4;
        result->lVal = 42;
        return S_OK;
    }
};

VARIANT Long(LONG value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

TEST(RunningObjects, ARegistrationIsFoundByBindingToTheClassIdentifiersItemName) {
    auto* thing = new Thing;
    unsigned long cookie = 0;
    ASSERT_EQ(RegisterWithROT(thing, 0, IID_IThing, &cookie), 1);

    LPOLESTR text = nullptr;
    ASSERT_EQ(StringFromCLSID(IID_IThing, &text), S_OK);
    const std::u16string name = u"!" + std::u16string(text);
    CoTaskMemFree(text);
    IBindCtx* context = nullptr;
    ASSERT_EQ(CreateBindCtx(0, &context), S_OK);
    ULONG eaten = 0;
    IMoniker* moniker = nullptr;
    ASSERT_EQ(MkParseDisplayName(context, name.c_str(), &eaten, &moniker), S_OK);
    void* found = nullptr;
    EXPECT_EQ(moniker->BindToObject(context, nullptr, IID_IUnknown, &found), S_OK);
    EXPECT_EQ(found, static_cast<IUnknown*>(static_cast<IThing*>(thing)));
    if (found) static_cast<IUnknown*>(found)->Release();
    moniker->Release();
    context->Release();

    EXPECT_TRUE(RevokeFromROT(cookie));
    EXPECT_FALSE(RevokeFromROT(cookie));
    EXPECT_EQ(thing->Release(), 0u);
}

TEST(MessageFilter, AnswersAndGivesUpOnARejectedCallAfterItsBound) {
    const struct {
        DWORD type, ticks, answer;
    } cases[] = {
        {SERVERCALL_REJECTED, 0, static_cast<DWORD>(-1)},
        {SERVERCALL_RETRYLATER, 0, 5000},
        {SERVERCALL_RETRYLATER, kRetryRejectedCallLimitMs - 1, 5000},
        {SERVERCALL_RETRYLATER, kRetryRejectedCallLimitMs, static_cast<DWORD>(-1)},
        {7, 100, 5000},
    };
    IMessageFilterImpl filter;
    for (const auto& c : cases)
        EXPECT_EQ(filter.RetryRejectedCall(nullptr, c.ticks, c.type), c.answer) << c.type << " " << c.ticks;
    EXPECT_EQ(filter.HandleInComingCall(0, nullptr, 0, nullptr), SERVERCALL_ISHANDLED);
    EXPECT_EQ(filter.MessagePending(nullptr, 0, 0), PENDINGMSG_WAITNOPROCESS);
    void* out = nullptr;
    EXPECT_EQ(filter.QueryInterface(IID_IMessageFilter, &out), S_OK);
    EXPECT_EQ(out, static_cast<IMessageFilter*>(&filter));
    EXPECT_EQ(filter.QueryInterface(IID_IDispatch, &out), E_NOINTERFACE);
    EXPECT_GE(filter.Release(), 1u) << "the count never destroys it";

    // A second filter takes over the thread and gives it back when it goes.
    {
        IMessageFilterImpl inner;
        IMessageFilter* current = nullptr;
        CoRegisterMessageFilter(&inner, &current);
        EXPECT_EQ(current, static_cast<IMessageFilter*>(&inner));
        CoRegisterMessageFilter(current, nullptr);
    }
    IMessageFilter* current = nullptr;
    CoRegisterMessageFilter(nullptr, &current);
    EXPECT_EQ(current, static_cast<IMessageFilter*>(&filter));
    CoRegisterMessageFilter(current, nullptr);
    if (current) current->Release();
}

TEST(TypeTest, TheObjectsTypeGuidDecides) {
    auto* thing = new Thing;
    auto* plain = new RecordingDispatch;
    EXPECT_EQ(TestObjectGUIDCOM(thing, IID_IThing), 1);
    EXPECT_EQ(TestObjectGUIDCOM(thing, kOtherGuid), 0);
    EXPECT_EQ(TestObjectGUIDCOM(plain, IID_IThing), 0) << "no type information";
    EXPECT_EQ(TestObjectGUIDCOM(nullptr, IID_IThing), 0);
    thing->Release();
    plain->Release();
}

TEST(InvokeHelper, CallsByNameReachInvokeAsTheRulesSay) {
    struct Case {
        const char* title;
        std::vector<LONG> arguments; // in call order
        const char16_t* name;
        int type;
        HRESULT status;
        bool invoked;
        std::vector<LONG> received; // as Invoke sees them
        std::vector<DISPID> named;
    } cases[] = {
        {"unknown name", {1}, u"Nope", DISPATCH_METHOD, DISP_E_UNKNOWNNAME, false, {}, {}},
        {"method, arguments last first", {1, 2, 3}, u"Go", DISPATCH_METHOD, S_OK, true, {3, 2, 1}, {}},
        {"property get", {}, u"Value", DISPATCH_PROPERTYGET, S_OK, true, {}, {}},
        {"property put", {7}, u"Value", DISPATCH_PROPERTYPUT, S_OK, true, {7}, {DISPID_PROPERTYPUT}},
        {"put of two values", {7, 8}, u"Value", DISPATCH_PROPERTYPUT, DISP_E_BADPARAMCOUNT, false, {}, {}},
        {"Invoke throws", {}, u"Boom", DISPATCH_METHOD, DISP_E_EXCEPTION, true, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto* object = new RecordingDispatch;
        invokeHelperC helper = [&] {
            if (c.arguments.size() == 3)
                return invokeHelperC{Long(c.arguments[0]), Long(c.arguments[1]), Long(c.arguments[2])};
            if (c.arguments.size() == 2) return invokeHelperC{Long(c.arguments[0]), Long(c.arguments[1])};
            if (c.arguments.size() == 1) return invokeHelperC{Long(c.arguments[0])};
            return invokeHelperC{};
        }();
        EXPECT_EQ(helper.invoke(object, _bstr_t(c.name), c.type), c.status);
        EXPECT_EQ(object->lookups, std::vector<LCID>{0x0400});
        ASSERT_EQ(object->calls.size(), c.invoked ? 1u : 0u);
        if (c.invoked) {
            const auto& call = object->calls[0];
            EXPECT_EQ(call.lcid, 0x0800u);
            EXPECT_EQ(call.flags, c.type);
            EXPECT_EQ(call.args, c.received);
            EXPECT_EQ(call.named, c.named);
        }
        if (c.status == S_OK) {
            EXPECT_EQ(helper.result().vt, VT_I4);
            EXPECT_EQ(helper.result().lVal, 42);
        }
        object->Release();
    }
}

class ScriptingProxy : public ::testing::Test {
public:
    ScriptingProxy() { EXPECT_EQ(mzComEngineStartup(), mzStatusOk); }
    ~ScriptingProxy() override { mzComEngineShutdown(); }
    wq5test::InstalledCore core;
};

TEST_F(ScriptingProxy, AWrappedComObjectComesBackAndOtherObjectsAreNoProxies) {
    auto* thing = new Thing;
    mzIDispatchC proxy = createScriptingProxy(thing);
    ASSERT_TRUE(proxy);
    EXPECT_EQ(core.journal("wrap"), std::vector<std::string>{"wrap object"});
    EXPECT_EQ(thing->Release(), 1u) << "the proxy holds a reference";
    IDispatch* back = nullptr;
    EXPECT_TRUE(resolveScriptingProxy(proxy, &back));
    EXPECT_EQ(back, static_cast<IDispatch*>(thing));
    back->Release();

    mzIDispatchC dictionary = mzIDispatchC::create("scripting.dictionary");
    back = reinterpret_cast<IDispatch*>(0x1);
    EXPECT_FALSE(resolveScriptingProxy(dictionary, &back));
    EXPECT_EQ(back, nullptr);

    core.control()->failCalls("create comadapter.dspwrapper");
    EXPECT_FALSE(createScriptingProxy(thing));
    thing->AddRef();
    proxy = mzIDispatchC();
    EXPECT_EQ(thing->Release(), 0u) << "the proxy let go of it";
}

TEST(ThreadCom, EachThreadInitialisesOnceAndUndoesItWhenItEnds) {
    HRESULT first = E_FAIL, again = E_FAIL, after = E_FAIL;
    std::thread worker([&] {
        threadComInitC init;
        first = *init.ensure();
        again = *init.ensure();
        EXPECT_TRUE(ensureThreadCom());
    });
    worker.join();
    EXPECT_EQ(first, S_OK);
    EXPECT_EQ(again, S_OK) << "the cell keeps the first answer";
    std::thread next([&] {
        after = *threadComInitC().ensure();
        // The thread's own CoInitialize was undone with it: initialising again counts as new here.
        EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
        CoUninitialize();
    });
    next.join();
    EXPECT_EQ(after, S_OK);
}

TEST(SafeArrays, DoublesAreCopiedFromTheLowerBoundAndFailuresRaise) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 5, 3);
    for (LONG i = 5; i < 8; ++i) {
        double value = i * 1.5;
        ASSERT_EQ(SafeArrayPutElement(array, &i, &value), S_OK);
    }
    double three[3]{};
    safeArrayToDoubles(array, three);
    EXPECT_EQ(three[0], 7.5);
    EXPECT_EQ(three[2], 10.5);
    double two[2]{};
    safeArrayToDoubles(array, two);
    EXPECT_EQ(two[1], 9.0);
    double sixteen[16]{};
    try {
        safeArrayToDoubles(array, sixteen);
        ADD_FAILURE() << "a short array raises";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), E_INVALIDARG);
    }
    try {
        safeArrayToDoubles(nullptr, three);
        ADD_FAILURE() << "a missing array raises";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), E_FAIL);
    }
    SafeArrayDestroy(array);
    EXPECT_EQ(unsignedToText(4000000000u).toUtf8(), "4000000000");
}

} // namespace

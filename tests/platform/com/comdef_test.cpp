/*
 * Follows failure information from the error object a thread holds into the exceptions raised from
 * it, and checks the value wrappers that raise such exceptions. An error object set on the thread
 * is handed over once, either to a direct caller or to a raised _com_error, so each test must take
 * what it sets or leave the thread clear. The wrapper tests look at ownership: whether strings are
 * shared or copied, and how many references a stack object has at each step.
 */
#include "platform/com/comdef.h"

#include "platform/com/errorinfo.h"
#include "platform/com/objbase.h"
#include "platform/com/object.h"

#include "counted_object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using test_support::CountedObject;

// Fills the object through its creation interface and returns it as IErrorInfo with one reference,
// which the caller must release. The query adds that reference before the creation interface is
// let go, so the object survives the Release.
IErrorInfo* MakeErrorInfo(const OLECHAR* source, const OLECHAR* description) {
    ICreateErrorInfo* create = nullptr;
    EXPECT_EQ(CreateErrorInfo(&create), S_OK);
    create->SetSource(const_cast<LPOLESTR>(source));
    create->SetDescription(const_cast<LPOLESTR>(description));
    void* info = nullptr;
    create->QueryInterface(IID_IErrorInfo, &info);
    create->Release();
    return static_cast<IErrorInfo*>(info);
}

TEST(ErrorInfo, TheThreadKeepsOneObjectUntilItIsTaken) {
    IErrorInfo* info = MakeErrorInfo(u"Source", nullptr);
    // A non-null start value shows that GetDescription really writes null; the bogus pointer is
    // never read or freed.
    BSTR text = reinterpret_cast<BSTR>(1);
    EXPECT_EQ(info->GetDescription(&text), S_OK);
    EXPECT_EQ(text, nullptr); // never set: null, not empty

    EXPECT_EQ(SetErrorInfo(0, info), S_OK);
    // The thread has its own reference by now, so the object outlives this release and comes back
    // as the same pointer.
    info->Release();
    IErrorInfo* taken = nullptr;
    ASSERT_EQ(GetErrorInfo(0, &taken), S_OK);
    ASSERT_EQ(taken, info);
    ASSERT_EQ(taken->GetSource(&text), S_OK);
    EXPECT_EQ(std::u16string(text), u"Source");
    SysFreeString(text);
    taken->Release();
    EXPECT_EQ(GetErrorInfo(0, &taken), S_FALSE);
    EXPECT_EQ(taken, nullptr);
}

TEST(ComError, MessagesFollowThePlatformsRules) {
    // The dispatch codes count from 0x80040200: 0x80040205 gives 5, and 0x80041234 gives 0x1034,
    // which is 4148 in the message. A code outside that range has a WCode of 0.
    struct Case {
        HRESULT hr;
        const char* message;
        WORD wcode;
    } cases[] = {
        {E_INVALIDARG, "The parameter is incorrect.", 0},
        {E_FAIL, "Unspecified error", 0},
        {E_POINTER, "Invalid pointer", 0},
        {DISP_E_TYPEMISMATCH, "Type mismatch.", 0},
        {REGDB_E_CLASSNOTREG, "Class not registered", 0}, // below the dispatch range
        {static_cast<HRESULT>(0x80040205), "IDispatch error #5", 5},
        {static_cast<HRESULT>(0x80041234), "IDispatch error #4148", 0x1034},
        {static_cast<HRESULT>(0x8BAD0001), "Unknown error 0x8BAD0001", 0},
    };
    for (const Case& c : cases) {
        _com_error e(c.hr);
        EXPECT_STREQ(e.ErrorMessage(), c.message);
        EXPECT_EQ(e.WCode(), c.wcode) << std::hex << c.hr;
        EXPECT_EQ(e.Error(), c.hr);
    }
    EXPECT_EQ(_com_error::WCodeToHRESULT(5), static_cast<HRESULT>(0x80040205));
}

// The raise asks the object whether it vouches for the given interface before it takes the
// thread's error object. Both answers are tried with the same object.
TEST(ComError, CarriesTheErrorObjectOfTheFailingInterface) {
    // An object that says it sets error information for IDispatch.
    class Supporting final : public platform::com::StaticObject<ISupportErrorInfo> {
    public:
        HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) override {
            return riid == IID_IDispatch ? S_OK : S_FALSE;
        }
    } object;

    IErrorInfo* info = MakeErrorInfo(u"Doc", u"Bad thing");
    SetErrorInfo(0, info);
    info->Release();
    try {
        _com_issue_errorex(E_FAIL, &object, IID_IDispatch);
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), E_FAIL);
        EXPECT_EQ(std::u16string(static_cast<const OLECHAR*>(e.Description())), u"Bad thing");
        EXPECT_EQ(std::string(static_cast<const char*>(e.Source())), "Doc");
        // The copy shares the error object, and ErrorInfo returns an added reference that the
        // caller has to release.
        _com_error copy = e;
        IErrorInfo* shared = copy.ErrorInfo();
        ASSERT_NE(shared, nullptr);
        shared->Release();
    }

    // For an interface it does not vouch for, the thread's object stays where it is.
    info = MakeErrorInfo(u"Other", u"Unrelated");
    SetErrorInfo(0, info);
    info->Release();
    try {
        _com_issue_errorex(E_FAIL, &object, IID_IUnknown);
    } catch (const _com_error& e) {
        EXPECT_TRUE(!e.Description());
        EXPECT_EQ(e.ErrorInfo(), nullptr);
    }
    // Taking the object here proves that it was left alone, and also clears the thread for the
    // tests that follow.
    IErrorInfo* left = nullptr;
    EXPECT_EQ(GetErrorInfo(0, &left), S_OK);
    left->Release();
}

TEST(BstrT, SharesOneStringAndConvertsToUtf8) {
    _bstr_t a(u"Grüße");
    _bstr_t b = a;
    EXPECT_EQ(static_cast<const OLECHAR*>(a), static_cast<const OLECHAR*>(b)); // shared
    EXPECT_EQ(a.length(), 5u);
    EXPECT_STREQ(static_cast<const char*>(a), "Grüße");

    _bstr_t fromNarrow("Grüße");
    EXPECT_TRUE(a == fromNarrow);
    _bstr_t joined = a + _bstr_t(u"!");
    EXPECT_EQ(std::u16string(static_cast<const OLECHAR*>(joined)), u"Grüße!");
    EXPECT_EQ(std::u16string(static_cast<const OLECHAR*>(a)), u"Grüße");

    // No string compares as the empty string.
    _bstr_t none;
    EXPECT_TRUE(!none);
    EXPECT_TRUE(none == _bstr_t(u""));
    EXPECT_EQ(static_cast<const char*>(none), nullptr);

    // Detach gives the caller a string to free. As a still uses the shared one, b has to hand out
    // a different pointer.
    BSTR detached = b.Detach(); // still shared with a: a copy
    EXPECT_NE(detached, static_cast<const OLECHAR*>(a));
    SysFreeString(detached);

    // With false the wrapper takes over the allocated string instead of copying it, so there is no
    // SysFreeString for it here.
    _bstr_t owner(SysAllocString(u"taken"), false);
    EXPECT_EQ(owner.length(), 5u);
    // The slot serves as an out parameter: the string stored through it belongs to the wrapper
    // afterwards.
    BSTR* slot = owner.GetAddress();
    *slot = SysAllocString(u"out");
    EXPECT_EQ(std::u16string(static_cast<const OLECHAR*>(owner)), u"out");
}

TEST(VariantT, ConvertsOnReadAndRaisesOnFailure) {
    _variant_t text(u"12");
    EXPECT_EQ(static_cast<LONG>(text), 12);
    EXPECT_EQ(static_cast<DOUBLE>(_variant_t("2.5")), 2.5);
    EXPECT_EQ(std::string(static_cast<const char*>(static_cast<_bstr_t>(_variant_t(LONG{7})))), "7");
    EXPECT_TRUE(static_cast<bool>(_variant_t(u"true")));
    try {
        (void)static_cast<LONG>(_variant_t(u"twelve"));
        ADD_FAILURE() << "no exception";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), DISP_E_TYPEMISMATCH);
    }

    CountedObject object;
    {
        // The count starts at 1 for the test itself; held makes it 2 and copy 3. Detach moves
        // copy's reference into raw without changing the count, VariantClear gives that one back,
        // and the end of the block releases held's.
        _variant_t held(static_cast<IDispatch*>(&object));
        EXPECT_EQ(object.refs, 2u);
        _variant_t copy = held;
        EXPECT_EQ(object.refs, 3u);
        VARIANT raw = copy.Detach();
        EXPECT_EQ(copy.vt, VT_EMPTY);
        VariantClear(&raw);
    }
    EXPECT_EQ(object.refs, 1u);
}

TEST(ComPtrT, RaisesOnNullAndQueriesOnConversion) {
    IDispatchPtr none;
    try {
        // The arrow operator raises E_POINTER before any call is made through the null pointer.
        none->AddRef();
        ADD_FAILURE() << "no exception";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), E_POINTER);
    }
    EXPECT_FALSE(none);

    CountedObject object;
    {
        IDispatchPtr d(static_cast<IDispatch*>(&object));
        EXPECT_EQ(object.refs, 2u);
        IUnknownPtr u = d; // QueryInterface
        EXPECT_EQ(object.refs, 3u);
        // A query that fails with no such interface leaves the pointer null and raises nothing,
        // unlike the null dereference above.
        IErrorInfoPtr e = d; // the object lacks it
        EXPECT_FALSE(e);
        EXPECT_TRUE(u == static_cast<IUnknown*>(&object));
    }
    EXPECT_EQ(object.refs, 1u);

    // Creating an unknown class fails with the creation's HRESULT.
    IUnknownPtr created;
    // This test does not call CoInitialize, so creation stops there, before the class id matters.
    EXPECT_EQ(created.CreateInstance(GUID_NULL), CO_E_NOTINITIALIZED);
}

} // namespace

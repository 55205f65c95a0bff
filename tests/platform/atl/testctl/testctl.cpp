// The test control library "testctl.ocx": one control with the dual interface ITestCtl, the events
// Clicked and Changed, and a property map of five entries; it registers itself from its REGISTRY
// resource and draws its caption on its back colour.
#include "tests/platform/atl/testctl/testctl.h"

#include "platform/atl/control.h"
#include "platform/atl/module.h"
#include "platform/com/bstr.h"
#include "platform/com/catreg.h"
#include "platform/com/errorinfo.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/gdi.h"

#include <string>

// The member tables of ITestCtl and of the events, defined after the class ITestCtl calls into.
extern const platform::com::DispatchTable kTestCtlTable;
// The extern matters: a const at namespace scope without it would be a definition with internal
// linkage, not a declaration of the table constructed further down.
extern const platform::com::DispatchTable kTestCtlEventsTable;

namespace {

// Each row ties a name to its dispatch id and to the VARIANT type that the matching getter and
// setter exchange, such as VT_R8 for the DOUBLE of Ratio. Change a property's type here, in
// kMembers and in ITestCtl together. Rows with a null last field name no property page.
const platform::atl::PropertyEntry kProperties[] = {
    {u"Caption", kDispidCaption, VT_BSTR, &CLSID_TestCtlPage},
    {u"Count", kDispidCount, VT_I4, &CLSID_TestCtlPage},
    {u"Ratio", kDispidRatio, VT_R8, nullptr},
    {u"Enabled", kDispidEnabled, VT_BOOL, nullptr},
    {u"BackColor", kDispidBackColor, VT_UI4, nullptr},
};

// Only the addresses of the two dispatch tables are taken here, so they can be named before their
// constructors have run.
const platform::atl::ControlDescription kDescription{&CLSID_TestCtl, &DIID_TestCtlEvents,
                                                     kProperties,    SIZEL{5080, 2540},
                                                     &kTestCtlTable, &kTestCtlEventsTable};

// The dispatch table is a template argument, so a call by dispatch id ends in the same virtual
// methods as a direct call through ITestCtl. A setter stores the value first and calls
// PropertyChanged after, so a listener that reads the property back gets the new value.
class TestCtl final
    : public platform::atl::CComControl<TestCtl,
                                        platform::com::DispatchImpl<TestCtl, ITestCtl, &kTestCtlTable>> {
public:
    TestCtl() : CComControl(kDescription) {}

    // The string is allocated for the caller, who frees it with SysFreeString. The explicit length
    // keeps any zero characters inside the caption.
    HRESULT STDMETHODCALLTYPE get_Caption(BSTR* value) override {
        if (!value) return E_POINTER;
        *value = SysAllocStringLen(caption_.data(), static_cast<UINT>(caption_.size()));
        return S_OK;
    }
    // When RequestEdit refuses, the caption stays as it was, no change is announced and the caller
    // gets S_FALSE, which still counts as success under SUCCEEDED.
    HRESULT STDMETHODCALLTYPE put_Caption(BSTR value) override {
        if (!RequestEdit(kDispidCaption)) return S_FALSE;
        // A null BSTR is a valid empty string, so it clears the caption. SysStringLen reads the
        // stored length and does not stop at the first zero character.
        caption_ = value ? std::u16string(value, SysStringLen(value)) : std::u16string();
        PropertyChanged(kDispidCaption);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Count(LONG* value) override {
        if (!value) return E_POINTER;
        *value = count_;
        return S_OK;
    }
    // The range check comes before RequestEdit, so listeners are not asked about a value that
    // would be refused anyway. There is no upper limit: 25 is stored and read back as 25, and only
    // OnDraw caps it.
    HRESULT STDMETHODCALLTYPE put_Count(LONG value) override {
        if (value < 0)
            return platform::com::ReportError(E_INVALIDARG, IID_ITestCtl, u"TestCtl", u"Count below 0");
        if (!RequestEdit(kDispidCount)) return S_FALSE;
        count_ = value;
        PropertyChanged(kDispidCount);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Ratio(DOUBLE* value) override {
        if (!value) return E_POINTER;
        *value = ratio_;
        return S_OK;
    }
    // Unlike Caption and Count, this setter does not ask RequestEdit first, so the change cannot
    // be refused. It is announced even when the value equals the old one.
    HRESULT STDMETHODCALLTYPE put_Ratio(DOUBLE value) override {
        ratio_ = value;
        PropertyChanged(kDispidRatio);
        return S_OK;
    }
    // Automation's true is -1, not 1, so the bool is mapped explicitly and not just converted.
    HRESULT STDMETHODCALLTYPE get_Enabled(VARIANT_BOOL* value) override {
        if (!value) return E_POINTER;
        *value = enabled_ ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Enabled(VARIANT_BOOL value) override {
        // Any value other than zero counts as true, so a caller passing 1 reads back VARIANT_TRUE.
        enabled_ = value != VARIANT_FALSE;
        PropertyChanged(kDispidEnabled);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_BackColor(ULONG* value) override {
        if (!value) return E_POINTER;
        *value = backColor_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_BackColor(ULONG value) override {
        backColor_ = value;
        PropertyChanged(kDispidBackColor);
        return S_OK;
    }
    // The arguments are packed in the order of the event's signature, x then y, as 32-bit
    // integers. The result does not depend on what the listeners do.
    HRESULT STDMETHODCALLTYPE Click(LONG x, LONG y) override {
        VARIANT args[2];
        args[0].vt = VT_I4;
        args[0].lVal = x;
        args[1].vt = VT_I4;
        args[1].lVal = y;
        FireEvent(kEventClicked, args);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Notify(BSTR text) override {
        VARIANT arg;
        arg.vt = VT_BSTR;
        // The VARIANT only borrows the caller's string. An input BSTR stays the caller's, so it
        // must not be cleared here.
        arg.bstrVal = text;
        FireEvent(kEventChanged, std::span<VARIANT>(&arg, 1));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Sum(LONG a, LONG b, LONG* result) override {
        if (!result) return E_POINTER;
        *result = a + b;
        return S_OK;
    }
    // The description travels as COM error information beside the E_FAIL code, under the same
    // source name that put_Count uses for its range error.
    HRESULT STDMETHODCALLTYPE Fail(BSTR description) override {
        return platform::com::ReportError(E_FAIL, IID_ITestCtl, u"TestCtl", description);
    }

protected:
    // The back colour, a dark frame, a bar of Count tenths of the width and the caption.
    void OnDraw(HDC dc, const RECT& bounds) override {
        HBRUSH back = CreateSolidBrush(backColor_);
        FillRect(dc, &bounds, back);
        DeleteObject(back);
        HBRUSH bar = CreateSolidBrush(RGB(40, 90, 200));
        const LONG width = bounds.right - bounds.left;
        // The multiplication comes first because 3 / 10 would be 0 in integers. With a width of
        // 320 and Count 3 the bar is 320 * 3 / 10 = 96 wide; from Count 10 upwards it fills the
        // whole width. put_Count keeps Count from going below 0, so the bar has no negative width.
        const LONG filled = width * std::min<LONG>(count_, 10) / 10;
        const RECT barRect{bounds.left, bounds.bottom - (bounds.bottom - bounds.top) / 4,
                           bounds.left + filled, bounds.bottom};
        FillRect(dc, &barRect, bar);
        DeleteObject(bar);
        HPEN pen = CreatePen(PS_SOLID, 2, RGB(20, 20, 20));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        // Rectangle fills its inside with the selected brush, so without the null brush the frame
        // would paint over the background and the bar. The stock brush is not owned here and is
        // not deleted.
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, bounds.left, bounds.top, bounds.right, bounds.bottom);
        SelectObject(dc, oldBrush);
        // The old pen goes back before DeleteObject, since a pen must not be deleted while it is
        // selected into a device context.
        SelectObject(dc, oldPen);
        DeleteObject(pen);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        TextOutW(dc, bounds.left + 8, bounds.top + 8, reinterpret_cast<LPCWSTR>(caption_.c_str()),
                 static_cast<int>(caption_.size()));
    }

private:
    std::u16string caption_ = u"Test";
    LONG count_ = 3;
    double ratio_ = 0.5;
    bool enabled_ = true;
    ULONG backColor_ = RGB(250, 230, 120);
};

using D = platform::com::DispatchOf<TestCtl>;

// Stands in for b when a caller by dispatch leaves it out: Sum(5) gives 5 + 10 = 15. A direct call
// through ITestCtl has to pass both numbers.
const platform::com::DispatchDefault kSumDefaults[] = {{VT_I4, 10}};

// A property's Get and Put rows share one dispatch id; the invocation kind tells them apart. The
// flag on Sum marks its last parameter as the return value, so scripts do not pass it.
const platform::com::DispatchMember kMembers[] = {
    D::Get<&ITestCtl::get_Caption>(u"Caption", kDispidCaption),
    D::Put<&ITestCtl::put_Caption>(u"Caption", kDispidCaption),
    D::Get<&ITestCtl::get_Count>(u"Count", kDispidCount),
    D::Put<&ITestCtl::put_Count>(u"Count", kDispidCount),
    D::Get<&ITestCtl::get_Ratio>(u"Ratio", kDispidRatio),
    D::Put<&ITestCtl::put_Ratio>(u"Ratio", kDispidRatio),
    D::Get<&ITestCtl::get_Enabled>(u"Enabled", kDispidEnabled),
    D::Put<&ITestCtl::put_Enabled>(u"Enabled", kDispidEnabled),
    D::Get<&ITestCtl::get_BackColor>(u"BackColor", kDispidBackColor),
    D::Put<&ITestCtl::put_BackColor>(u"BackColor", kDispidBackColor),
    D::Method<&ITestCtl::Click>(u"Click", kDispidClick),
    D::Method<&ITestCtl::Notify>(u"Notify", kDispidNotify),
    D::Method<&ITestCtl::Sum>(u"Sum", kDispidSum, platform::com::kDispatchResult).Optional(kSumDefaults),
    D::Method<&ITestCtl::Fail>(u"Fail", kDispidFail),
};
} // namespace

// Defined outside the unnamed namespace so that it is the object declared at the top; inside, it
// would be a different one.
const platform::com::DispatchTable kTestCtlTable(IID_ITestCtl, u"ITestCtl", kMembers);

namespace {
// The events' signatures, for their type information only: the sinks implement them.
struct Events {
    HRESULT Clicked(LONG x, LONG y) { return E_NOTIMPL; }
    HRESULT Changed(BSTR text) { return E_NOTIMPL; }
};
using E = platform::com::DispatchOf<Events>;
const OLECHAR* const kClickedNames[] = {u"x", u"y"};
const OLECHAR* const kChangedNames[] = {u"text"};
// The ids must be the ones Click and Notify hand to FireEvent, because a sink recognises an event
// by its dispatch id alone.
const platform::com::DispatchMember kEventMembers[] = {
    E::Method<&Events::Clicked>(u"Clicked", kEventClicked).Named(kClickedNames),
    E::Method<&Events::Changed>(u"Changed", kEventChanged).Named(kChangedNames),
};
} // namespace

// The flag describes a pure dispatch interface: listeners are reached through Invoke, not through
// slots of their own.
const platform::com::DispatchTable kTestCtlEventsTable(DIID_TestCtlEvents, u"_TestCtlEvents", kEventMembers,
                                                       TYPEFLAG_FDISPATCHABLE);

namespace {
const platform::com::DispatchTable* const kTables[] = {&kTestCtlTable};
const platform::com::DispatchLibrary kLibrary(LIBID_TestCtlLib, 1, 0, u"TestCtlLib", kTables);

const platform::atl::ObjectEntry kObjects[] = {
    {&CLSID_TestCtl, &platform::atl::CreateInstance<TestCtl>, 101},
};

// Objects in one source file are constructed in order of definition, so the tables, the library
// and the object list above are ready before the module that points to them. Keep it below them.
platform::atl::Module g_module(kObjects, &kLibrary);

// The two categories of a control safe for pages; failures do not fail registration.
void RegisterSafeCategories() {
    const struct {
        const GUID* catid;
        const char16_t* description;
    } categories[] = {{&CATID_SafeForInitializing, u"Controls safely initializable from persistent data!"},
                      {&CATID_SafeForScripting, u"Controls safely scriptable!"}};
    // The category manager is created anew in each round, so a failure for one category does not
    // keep the other from being tried.
    for (const auto& category : categories) {
        void* p = nullptr;
        if (FAILED(CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_ICatRegister, &p)))
            continue;
        auto* reg = static_cast<ICatRegister*>(p);
        CATEGORYINFO info{};
        info.catid = *category.catid;
        info.lcid = 0x0409;
        std::u16string text(category.description);
        // szDescription holds 128 characters; copying at most 127 into the zeroed structure leaves
        // the terminating zero in place.
        std::copy_n(text.begin(), std::min<size_t>(text.size(), 127), info.szDescription);
        reg->RegisterCategories(1, &info);
        // The call takes a pointer to non-const ids, so the constant is copied first.
        CATID id = *category.catid;
        reg->RegisterClassImplCategories(CLSID_TestCtl, 1, &id);
        reg->Release();
    }
}

// Removes only this class's membership and leaves the categories themselves, which other controls
// may share. Unlike registration, it stops at the first failure and reports it.
HRESULT UnregisterSafeCategories() {
    for (const GUID* catid : {&CATID_SafeForInitializing, &CATID_SafeForScripting}) {
        void* p = nullptr;
        HRESULT hr = CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_ICatRegister, &p);
        if (FAILED(hr)) return hr;
        CATID id = *catid;
        hr = static_cast<ICatRegister*>(p)->UnRegisterClassImplCategories(CLSID_TestCtl, 1, &id);
        // Released before the result is checked, so the early return does not leak the manager.
        static_cast<ICatRegister*>(p)->Release();
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

} // namespace

// C linkage keeps the plain names by which COM looks up a server's entry points, and default
// visibility exports them even in a build that hides symbols.
#define WQ5_EXPORT extern "C" __attribute__((visibility("default")))

WQ5_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* ppv) {
    return g_module.GetClassObject(clsid, riid, ppv);
}

WQ5_EXPORT HRESULT DllCanUnloadNow() {
    return g_module.CanUnloadNow();
}

WQ5_EXPORT HRESULT DllRegisterServer() {
    const HRESULT hr = g_module.RegisterServer();
    if (FAILED(hr)) return hr;
    // Runs after the module's registration, so the categories are added to a class that is already
    // registered.
    RegisterSafeCategories();
    return S_OK;
}

WQ5_EXPORT HRESULT DllUnregisterServer() {
    // The reverse order of registration. If this step fails, the module's own entries are
    // untouched and the call can be repeated.
    const HRESULT hr = UnregisterSafeCategories();
    if (FAILED(hr)) return hr;
    return g_module.UnregisterServer();
}

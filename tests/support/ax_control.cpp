#include "tests/support/ax_control.h"

#include "platform/axhost/axhost.h"
#include "platform/com/activation.h"
#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"
#include "platform/com/connpt.h"
#include "platform/com/control.h"
#include "platform/com/dispatch_table.h"
#include "platform/com/dragdrop/dragdrop.h"
#include "platform/com/errorinfo.h"
#include "platform/com/persist.h"
#include "platform/com/propbag.h"
#include "platform/shell32/shellapi.h"
#include "platform/win32/registry.h"

#include <mutex>

namespace axtest {
namespace {

using platform::com::ComPtr;

// {5C0A7E11-1B2D-4A3F-8E6D-7F1A2B3C4D5E}
constexpr IID IID_ITestControl{0x5C0A7E11, 0x1B2D, 0x4A3F, {0x8E, 0x6D, 0x7F, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}};

bool g_safe = true;

struct ITestControl : IDispatch {
    virtual HRESULT get_Caption(BSTR* caption) = 0;
    virtual HRESULT put_Caption(BSTR caption) = 0;
    virtual HRESULT Add(LONG a, LONG b, LONG c, LONG* sum) = 0;
    virtual HRESULT Fail() = 0;
    virtual HRESULT Click(LONG x, LONG y) = 0;
    virtual HRESULT Rename(BSTR text) = 0;
    virtual HRESULT ShowModal() = 0;
    virtual HRESULT Progress(LONG position) = 0;
    virtual HRESULT Navigate(BSTR url) = 0;
    virtual HRESULT get_Count(LONG* count) = 0;
    virtual HRESULT MayUse(BSTR path, VARIANT_BOOL* allowed) = 0;
};
WQ5_COM_INTERFACE(ITestControl, IDispatch, IID_ITestControl);

// The events' shape, for their type information (names of the event members).
struct IEventShape : IDispatch {
    virtual HRESULT Clicked(LONG x, LONG y) = 0;
    virtual HRESULT Changed(BSTR text) = 0;
};
class EventShape;
extern const platform::com::DispatchTable kEventTable;
class EventShape final
    : public platform::com::Implements<platform::com::DispatchImpl<EventShape, IEventShape, &kEventTable>> {
public:
    HRESULT Clicked(LONG, LONG) override { return S_OK; }
    HRESULT Changed(BSTR) override { return S_OK; }
};
using E = platform::com::DispatchOf<EventShape>;
const platform::com::DispatchMember kEventMembers[] = {
    E::Method<&EventShape::Clicked>(u"Clicked", 1),
    E::Method<&EventShape::Changed>(u"Changed", 2),
};
const platform::com::DispatchTable kEventTable(kEvents, u"_AxTestEvents", kEventMembers,
                                               TYPEFLAG_FDISPATCHABLE);

class Control;
extern const platform::com::DispatchTable kControlTable;

std::string Where(const char* what, DWORD keys, POINTL pt) {
    std::string text = std::string(what) + " " + std::to_string(pt.x) + "," + std::to_string(pt.y);
    if (keys & MK_CONTROL) text += " ctrl";
    return text;
}

class DropTarget final : public platform::com::Object<IDropTarget> {
public:
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override {
        FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        accept_ = data && data->QueryGetData(&format) == S_OK;
        Last().drops.push_back(Where(accept_ ? "enter hdrop" : "enter other", keys, pt));
        *effect = accept_ ? (*effect & DROPEFFECT_COPY) : DROPEFFECT_NONE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL pt, DWORD* effect) override {
        Last().drops.push_back(Where("over", keys, pt));
        *effect = accept_ ? (*effect & DROPEFFECT_COPY) : DROPEFFECT_NONE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override {
        Last().drops.push_back("leave");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override {
        Last().drops.push_back(Where("drop", keys, pt));
        FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM medium{};
        if (data->GetData(&format, &medium) == S_OK) {
            auto drop = reinterpret_cast<HDROP>(medium.hGlobal);
            const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
            for (UINT i = 0; i < count; ++i) {
                char name[512];
                DragQueryFileA(drop, i, name, sizeof name);
                Last().files.push_back(name);
            }
            ReleaseStgMedium(&medium);
        }
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }

private:
    bool accept_ = false;
};

constexpr char kWindowClass[] = "AxTestControl";
constexpr char kControlProperty[] = "AxTestControlObject";

class Control final
    : public platform::com::Object<platform::com::DispatchImpl<Control, ITestControl, &kControlTable>,
                                   IOleObject, IOleInPlaceObject, IOleControl, IProvideClassInfo2,
                                   IObjectSafety, IPersistPropertyBag,
                                   platform::com::ConnectionPointContainerImpl> {
public:
    Control() {
        AddConnectionPoint(&events_);
        Last() = Record{};
        Last().caption = caption_;
    }

    // ITestControl
    HRESULT get_Caption(BSTR* out) override {
        *out = SysAllocString(caption_.c_str());
        return S_OK;
    }
    HRESULT put_Caption(BSTR value) override {
        caption_ = value ? value : u"";
        Last().caption = caption_;
        if (window_) InvalidateRect(window_, nullptr, TRUE);
        return S_OK;
    }
    HRESULT Add(LONG a, LONG b, LONG c, LONG* sum) override {
        *sum = a + b + c;
        return S_OK;
    }
    HRESULT Fail() override {
        return platform::com::ReportError(E_INVALIDARG, IID_ITestControl, u"AxTest.Control",
                                          u"The control refuses.");
    }
    HRESULT Click(LONG x, LONG y) override {
        Fire(1, {Int(y), Int(x)}); // last argument first
        return S_OK;
    }
    HRESULT Rename(BSTR text) override {
        put_Caption(text);
        VARIANT v;
        v.vt = VT_BSTR;
        v.bstrVal = text;
        Fire(2, {v});
        return S_OK;
    }
    HRESULT ShowModal() override {
        if (!frame_) return E_UNEXPECTED;
        frame_->EnableModeless(FALSE);
        frame_->EnableModeless(TRUE);
        return S_OK;
    }
    HRESULT Progress(LONG position) override {
        ComPtr<IOleCommandTarget> target;
        if (!site_ || FAILED(Container(IID_IOleCommandTarget,
                                       reinterpret_cast<void**>(target.ReleaseAndGetAddressOf()))))
            return E_NOINTERFACE;
        VARIANT v = Int(position);
        return target->Exec(nullptr, OLECMDID_SETPROGRESSPOS, OLECMDEXECOPT_DONTPROMPTUSER, &v, nullptr);
    }
    HRESULT Navigate(BSTR url) override {
        ComPtr<IDispatch> document;
        if (FAILED(Container(IID_IDispatch, reinterpret_cast<void**>(document.ReleaseAndGetAddressOf()))))
            return platform::com::ReportError(E_NOINTERFACE, IID_ITestControl, u"AxTest.Control",
                                              u"No document.");
        ComPtr<IDispatch> window;
        HRESULT hr = Property(document.Get(), u"parentWindow", &window);
        if (SUCCEEDED(hr)) hr = Property(window.Get(), u"top", &window);
        if (FAILED(hr)) return hr;
        LPOLESTR name = const_cast<LPOLESTR>(u"navigate");
        DISPID id = 0;
        hr = window->GetIDsOfNames(IID_NULL, &name, 1, 0, &id);
        if (FAILED(hr)) return hr;
        VARIANT arg;
        arg.vt = VT_BSTR;
        arg.bstrVal = url;
        DISPPARAMS params{&arg, nullptr, 1, 0};
        EXCEPINFO info{};
        hr = window->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, &info, nullptr);
        const std::u16string text = info.bstrDescription ? info.bstrDescription : u"navigation failed";
        platform::com::ClearExcepInfo(&info);
        if (FAILED(hr))
            return platform::com::ReportError(E_FAIL, IID_ITestControl, u"AxTest.Control", text.c_str());
        return S_OK;
    }
    HRESULT get_Count(LONG* count) override {
        *count = count_;
        return S_OK;
    }
    // Whether the host lets this control use the path (its safe-folder service).
    HRESULT MayUse(BSTR path, VARIANT_BOOL* allowed) override {
        *allowed = VARIANT_FALSE;
        ComPtr<IServiceProvider> services;
        ComPtr<ISafeFolders> folders;
        if (site_ &&
            SUCCEEDED(site_->QueryInterface(IID_IServiceProvider,
                                            reinterpret_cast<void**>(services.ReleaseAndGetAddressOf()))) &&
            SUCCEEDED(services->QueryService(SID_SSafeFolders, IID_ISafeFolders,
                                             reinterpret_cast<void**>(folders.ReleaseAndGetAddressOf()))) &&
            folders->IsPathAllowed(path) == S_OK)
            *allowed = VARIANT_TRUE;
        return S_OK;
    }

    // IOleObject
    HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* site) override {
        site_ = ComPtr<IOleClientSite>(site);
        if (!site) return S_OK;
        Last().locale = static_cast<LCID>(Ambient(DISPID_AMBIENT_LOCALEID).lVal);
        Last().userMode = Ambient(DISPID_AMBIENT_USERMODE).boolVal != VARIANT_FALSE;
        Last().uiDead = Ambient(DISPID_AMBIENT_UIDEAD).boolVal != VARIANT_FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** out) override {
        if (!out) return E_POINTER;
        *out = ComPtr<IOleClientSite>(site_).Detach();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Close(DWORD) override {
        InPlaceDeactivate();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD, IDataObject** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent,
                                     LPCRECT rect) override {
        if (verb != OLEIVERB_INPLACEACTIVATE && verb != OLEIVERB_SHOW && verb != OLEIVERB_PRIMARY &&
            verb != OLEIVERB_UIACTIVATE)
            return OLEOBJ_S_INVALIDVERB;
        if (window_) return S_OK;
        IOleClientSite* active = site ? site : site_.Get();
        ComPtr<IOleInPlaceSite> inPlace;
        if (!active || FAILED(active->QueryInterface(
                           IID_IOleInPlaceSite, reinterpret_cast<void**>(inPlace.ReleaseAndGetAddressOf()))))
            return E_NOINTERFACE;
        if (inPlace->CanInPlaceActivate() != S_OK) return E_FAIL;
        inPlace->OnInPlaceActivate();
        HWND window = parent;
        inPlace->GetWindow(&window);
        IOleInPlaceUIWindow* doc = nullptr;
        RECT pos = rect ? *rect : RECT{}, clip{};
        OLEINPLACEFRAMEINFO info{};
        info.cb = sizeof info;
        inPlace->GetWindowContext(frame_.ReleaseAndGetAddressOf(), &doc, &pos, &clip, &info);
        if (doc) doc->Release();
        RegisterWindowClass();
        window_ =
            CreateWindowExA(0, kWindowClass, "", WS_CHILD | WS_VISIBLE, pos.left, pos.top,
                            pos.right - pos.left, pos.bottom - pos.top, window, nullptr, nullptr, nullptr);
        if (!window_) return E_FAIL;
        SetPropA(window_, kControlProperty, this);
        drop_ = new DropTarget;
        RegisterDragDrop(window_, drop_);
        inPlaceSite_ = inPlace;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Update() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE IsUpToDate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* clsid) override {
        if (!clsid) return E_POINTER;
        *clsid = kClsid;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetUserType(DWORD, LPOLESTR* out) override {
        if (out) *out = nullptr;
        return OLE_S_USEREG;
    }
    HRESULT STDMETHODCALLTYPE SetExtent(DWORD, SIZEL* size) override {
        if (size) extent_ = *size;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetExtent(DWORD, SIZEL* size) override {
        if (!size) return E_POINTER;
        *size = extent_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Advise(IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA** out) override {
        if (out) *out = nullptr;
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD, DWORD* status) override {
        if (!status) return E_POINTER;
        *status = OLEMISC_SETCLIENTSITEFIRST | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_RECOMPOSEONRESIZE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IOleWindow and IOleInPlaceObject
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* out) override {
        if (!out) return E_POINTER;
        *out = window_;
        return window_ ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override {
        if (!window_) return S_OK;
        RevokeDragDrop(window_);
        drop_->Release();
        drop_ = nullptr;
        DestroyWindow(window_);
        window_ = nullptr;
        frame_.Reset();
        if (inPlaceSite_) inPlaceSite_->OnInPlaceDeactivate();
        inPlaceSite_.Reset();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE UIDeactivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT pos, LPCRECT) override {
        if (window_ && pos)
            MoveWindow(window_, pos->left, pos->top, pos->right - pos->left, pos->bottom - pos->top, TRUE);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ReactivateAndUndo() override { return E_NOTIMPL; }

    // IOleControl
    HRESULT STDMETHODCALLTYPE GetControlInfo(CONTROLINFO* info) override {
        if (!info) return E_POINTER;
        info->hAccel = nullptr;
        info->cAccel = 0;
        info->dwFlags = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnMnemonic(MSG*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnAmbientPropertyChange(DISPID id) override {
        Last().ambientChanges.push_back(id);
        Last().userMode = Ambient(DISPID_AMBIENT_USERMODE).boolVal != VARIANT_FALSE;
        Last().uiDead = Ambient(DISPID_AMBIENT_UIDEAD).boolVal != VARIANT_FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE FreezeEvents(BOOL freeze) override {
        frozen_ += freeze ? 1 : -1;
        return S_OK;
    }

    // IProvideClassInfo2
    HRESULT STDMETHODCALLTYPE GetClassInfo(ITypeInfo** out) override { return kEventTable.GetTypeInfo(out); }
    HRESULT STDMETHODCALLTYPE GetGUID(DWORD kind, GUID* guid) override {
        if (!guid) return E_POINTER;
        if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) return E_INVALIDARG;
        *guid = kEvents;
        return S_OK;
    }

    // IObjectSafety
    HRESULT STDMETHODCALLTYPE GetInterfaceSafetyOptions(REFIID, DWORD* supported, DWORD* enabled) override {
        if (!supported || !enabled) return E_POINTER;
        *supported = INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;
        *enabled = safety_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetInterfaceSafetyOptions(REFIID, DWORD mask, DWORD enabled) override {
        ++Last().safetyCalls;
        if (!g_safe && (enabled & mask)) return E_FAIL;
        safety_ = (safety_ & ~mask) | (enabled & mask);
        return S_OK;
    }

    // IPersistPropertyBag
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override { return GetUserClassID(clsid); }
    HRESULT STDMETHODCALLTYPE InitNew() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Load(IPropertyBag* bag, IErrorLog* log) override {
        if (!bag) return E_POINTER;
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_BSTR; // the type asked for, with no value yet
        v.bstrVal = nullptr;
        if (bag->Read(u"Caption", &v, log) == S_OK) put_Caption(v.bstrVal);
        VariantClear(&v);
        v.vt = VT_I4;
        v.lVal = 0;
        if (bag->Read(u"Count", &v, log) == S_OK) count_ = v.lVal;
        Last().count = count_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Save(IPropertyBag*, BOOL, BOOL) override { return E_NOTIMPL; }

    void Paint(HWND window) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT client{};
        GetClientRect(window, &client);
        HBRUSH blue = CreateSolidBrush(kBlue);
        FillRect(dc, &client, blue);
        DeleteObject(blue);
        HBRUSH yellow = CreateSolidBrush(kYellow);
        HGDIOBJ old = SelectObject(dc, yellow);
        Ellipse(dc, client.right / 4, client.bottom / 4, client.right * 3 / 4, client.bottom * 3 / 4);
        SelectObject(dc, old);
        DeleteObject(yellow);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, 0x00FFFFFF);
        std::string text(caption_.begin(), caption_.end());
        TextOutA(dc, 4, 4, text.c_str(), static_cast<int>(text.size()));
        EndPaint(window, &ps);
    }

private:
    ~Control() override { InPlaceDeactivate(); }

    static VARIANT Int(LONG value) {
        VARIANT v;
        v.vt = VT_I4;
        v.lVal = value;
        return v;
    }

    void Fire(DISPID id, std::vector<VARIANT> args) {
        if (frozen_ > 0) return;
        DISPPARAMS params{args.data(), nullptr, static_cast<UINT>(args.size()), 0};
        events_.Fire<IDispatch>([&](IDispatch* sink) {
            sink->Invoke(id, IID_NULL, 0x0400, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
        });
    }

    VARIANT Ambient(DISPID id) {
        VARIANT v;
        VariantInit(&v);
        ComPtr<IDispatch> ambient;
        if (site_ && SUCCEEDED(site_->QueryInterface(
                         IID_IDispatch, reinterpret_cast<void**>(ambient.ReleaseAndGetAddressOf())))) {
            DISPPARAMS none{nullptr, nullptr, 0, 0};
            ambient->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &v, nullptr, nullptr);
        }
        return v;
    }

    HRESULT Container(REFIID riid, void** ppv) {
        ComPtr<IOleContainer> container;
        HRESULT hr = site_->GetContainer(container.ReleaseAndGetAddressOf());
        return FAILED(hr) ? hr : container->QueryInterface(riid, ppv);
    }

    static HRESULT Property(IDispatch* d, const char16_t* member, ComPtr<IDispatch>* out) {
        LPOLESTR name = const_cast<LPOLESTR>(member);
        DISPID id = 0;
        HRESULT hr = d->GetIDsOfNames(IID_NULL, &name, 1, 0, &id);
        if (FAILED(hr)) return hr;
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        VARIANT v;
        VariantInit(&v);
        hr = d->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &v, nullptr, nullptr);
        if (FAILED(hr)) return hr;
        if (v.vt != VT_DISPATCH || !v.pdispVal) {
            VariantClear(&v);
            return E_NOINTERFACE;
        }
        *out = ComPtr<IDispatch>(v.pdispVal);
        VariantClear(&v);
        return S_OK;
    }

    static void RegisterWindowClass();

    platform::com::ConnectionPoint events_{static_cast<ITestControl*>(this), kEvents};
    ComPtr<IOleClientSite> site_;
    ComPtr<IOleInPlaceSite> inPlaceSite_;
    ComPtr<IOleInPlaceFrame> frame_;
    DropTarget* drop_ = nullptr;
    HWND window_ = nullptr;
    std::u16string caption_ = u"Hello";
    LONG count_ = 0;
    SIZEL extent_{};
    int frozen_ = 0;
    DWORD safety_ = 0;
};

using D = platform::com::DispatchOf<Control>;
constexpr platform::com::DispatchDefault kAddDefaults[] = {{VT_I4, 0}};
const platform::com::DispatchMember kControlMembers[] = {
    D::Get<&Control::get_Caption>(u"Caption", 1),
    D::Put<&Control::put_Caption>(u"Caption", 1),
    D::Method<&Control::Add>(u"Add", 2, platform::com::kDispatchResult).Optional(kAddDefaults),
    D::Method<&Control::Fail>(u"Fail", 3),
    D::Method<&Control::Click>(u"Click", 4),
    D::Method<&Control::Rename>(u"Rename", 5),
    D::Method<&Control::ShowModal>(u"ShowModal", 6),
    D::Method<&Control::Progress>(u"Progress", 7),
    D::Method<&Control::Navigate>(u"Navigate", 8),
    D::Get<&Control::get_Count>(u"Count", 9),
    D::Method<&Control::MayUse>(u"MayUse", 10, platform::com::kDispatchResult),
};
const platform::com::DispatchTable kControlTable(IID_ITestControl, u"ITestControl", kControlMembers);

LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        if (auto* control = static_cast<Control*>(GetPropA(window, kControlProperty))) {
            control->Paint(window);
            return 0;
        }
    }
    if (message == WM_ERASEBKGND) return 1;
    return DefWindowProcA(window, message, wParam, lParam);
}

void Control::RegisterWindowClass() {
    WNDCLASSA wc{}; // each time: classes are forgotten between tests
    wc.lpfnWndProc = ControlProc;
    wc.lpszClassName = kWindowClass;
    RegisterClassA(&wc);
}

class Factory final : public platform::com::StaticObject<IClassFactory> {
public:
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        auto* control = new Control;
        const HRESULT hr = control->QueryInterface(riid, ppv);
        control->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

} // namespace

Record& Last() {
    static Record record;
    return record;
}

void SetSafe(bool safe) {
    g_safe = safe;
}

DWORD Register() {
    static Factory factory;
    g_safe = true;
    const std::string key = std::string("AxTest.Control\\CLSID");
    RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, kClsidText,
                 static_cast<DWORD>(sizeof kClsidText - 1));
    DWORD cookie = 0;
    CoRegisterClassObject(kClsid, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
    return cookie;
}

void Revoke(DWORD cookie) {
    CoRevokeClassObject(cookie);
}

} // namespace axtest
